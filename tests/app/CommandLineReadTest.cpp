// The command line read in the process: typed values, the options a recording carries and their
// way back from a tape, the generated help, and the `prefs` command's words.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsCommand.h"

namespace {
// Reads one command line as it is constructed and keeps everything that came of it. `done` stays
// empty when the run should go on; otherwise it is the exit code, 0 after help and 2 after a
// refusal.
struct Read {
  std::optional<int> done;
  Options options;
  std::ostringstream out, err;

  explicit Read(std::vector<std::string> words) {
    // The tests list only the words after the program's name, so the name goes in front here.
    words.insert(words.begin(), "skirmish");
    done = ReadCommandLine(words, options, out, err);
  }
};

// One line mixes both spellings, "--level 3" and "--mode=2", so each must give the same typed
// result.
TEST(CommandLineReadTest, ValuesAreReadWithTheirTypesAndTheGameOptionsAsTyped) {
  Read r({"--headless", "--level", "3", "--mode=2", "--weapon", "20", "--seed", "18446744073709551615", "--seconds", "0.5",
          "--screenshot-size", "2520x1080", "--autopilot=idle", "--touch", "--scene", "GamePlay0", "--level", "4"});
  ASSERT_EQ(r.done, std::nullopt) << r.err.str();
  const Options& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.game.level, 4) << "the last of an option given twice counts";
  EXPECT_EQ(o.game.mode, 2);
  EXPECT_EQ(o.game.weapon, 20);
  // This is 2^64 - 1, which a signed 64-bit integer cannot hold and a double would round.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.seconds, 0.5f);
  ASSERT_TRUE(o.screenshotSize);
  EXPECT_EQ(o.screenshotSize->width, 2520);
  EXPECT_EQ(o.screenshotSize->height, 1080);
  EXPECT_EQ(o.game.autopilot, "idle");
  EXPECT_TRUE(o.game.touch);
  EXPECT_FALSE(o.game.debugPanels);
  EXPECT_EQ(o.scene, "GamePlay0");
  EXPECT_FALSE(o.command);
  // A flag is carried with empty text, and the repeated --level leaves only its last value, 4.
  const std::map<std::string, std::string> carried = {{"level", "4"},   {"mode", "2"},       {"weapon", "20"},
                                                      {"touch", ""},    {"autopilot", "idle"}, {"screenshot-size", "2520x1080"}};
  EXPECT_EQ(o.carried, carried) << "a tape holds the game's options as typed, and no file names or seeds";

  // The word after --autopilot is another option, not its value. The game then sees "true", while
  // the carried text stays empty because nothing was typed.
  Read bare({"--autopilot", "--script", "road.script"});
  EXPECT_EQ(bare.options.game.autopilot, "true");
  EXPECT_EQ(bare.options.carried, (std::map<std::string, std::string>{{"autopilot", ""}, {"script", "road.script"}}));
}

// Goes the whole way round: words to options, the carried map out of those, and the map back into
// fresh options.
TEST(CommandLineReadTest, ATapesOptionsReadBackAsTheCommandLineGaveThem) {
  Read typed({"--level", "7", "--mode", "4", "--autopilot", "--debug-panels", "--screenshot-size", "640x480"});
  ASSERT_EQ(typed.done, std::nullopt) << typed.err.str();
  Options replay;
  replay.game.weapon = 9;  // given on the replay's own command line: the tape's options replace it
  std::string error;
  ASSERT_TRUE(ReadCarriedOptions(typed.options.carried, replay, error)) << error;
  EXPECT_EQ(replay.game.level, 7);
  EXPECT_EQ(replay.game.mode, 4);
  // The carried map names no weapon, so the 9 set above is cleared rather than kept.
  EXPECT_EQ(replay.game.weapon, std::nullopt);
  EXPECT_EQ(replay.game.autopilot, "true");
  EXPECT_TRUE(replay.game.debugPanels);
  ASSERT_TRUE(replay.screenshotSize);
  EXPECT_EQ(replay.screenshotSize->width, 640);
  EXPECT_EQ(replay.carried, typed.options.carried);

  struct Refused {
    std::map<std::string, std::string> carried;
    const char* says;
  };
  // Carried values pass the same range checks as typed ones. --help and --data-dir are options of
  // the command line but not of a tape, so they are refused just like the unknown --volume. "0x5"
  // splits at the x into width 0 and height 5, and the width is what gets named.
  for (const Refused& r : {Refused{{{"level", "99"}}, "--level needs a whole number from 1 to 20, not \"99\""},
                           Refused{{{"volume", "11"}}, "this game has no option --volume"},
                           Refused{{{"help", ""}}, "this game has no option --help"},
                           Refused{{{"data-dir", "/tmp"}}, "this game has no option --data-dir"},
                           Refused{{{"screenshot-size", "0x5"}}, "the --screenshot-size width needs a whole number from 1 to 16384, not \"0\""}}) {
    Options o;
    EXPECT_FALSE(ReadCarriedOptions(r.carried, o, error));
    // `error` is shared by all rows, so an exact match also shows that each refusal replaces the
    // text before it.
    EXPECT_EQ(error, r.says);
  }
}

TEST(CommandLineReadTest, RefusalsSayWhyAndHowToGetHelp) {
  struct Case {
    std::vector<std::string> words;
    const char* says;
    // How the usage line starts; for a mistake inside a command it is that command's own usage, as
    // in the last row.
    const char* usage;
  };
  // "big" has no x to split at and fails as a whole, while "640x16385" splits well and fails only
  // on its height, one above the limit.
  const Case cases[] = {
      {{"--seconds", "-1"}, "skirmish: --seconds needs a number from 0 to 10000000, not \"-1\"\n", "Usage: skirmish [OPTIONS]"},
      {{"--screenshot-size", "big"}, "--screenshot-size needs WIDTHxHEIGHT (such as 1280x720), not \"big\"", "Usage: skirmish"},
      {{"--screenshot-size", "640x16385"}, "the --screenshot-size height needs a whole number from 1 to 16384, not \"16385\"", "Usage: skirmish"},
      {{"--frobnicate"}, "--frobnicate", "Usage: skirmish"},
      {{"--scene"}, "--scene", "Usage: skirmish"},
      {{"play"}, "play", "Usage: skirmish"},
      {{"prefs", "set", "k", "bool", "1"}, "prefs set needs a type of int, float or string, not \"bool\"", "Usage: skirmish prefs set"},
  };
  for (const Case& c : cases) {
    Read r(c.words);
    SCOPED_TRACE(c.words[0]);
    EXPECT_EQ(r.done, 2);
    EXPECT_NE(r.err.str().find(c.says), std::string::npos) << r.err.str();
    EXPECT_NE(r.err.str().find(c.usage), std::string::npos) << r.err.str();
    EXPECT_NE(r.err.str().find(" --help for what it takes"), std::string::npos) << r.err.str();
    // Refusals go to the error stream alone, so a script reading the output never takes one for a
    // result.
    EXPECT_EQ(r.out.str(), "");
  }
}

TEST(CommandLineReadTest, HelpIsGeneratedForTheGameAndEachCommand) {
  Read top({"--help"});
  // Asking for help is no mistake: it ends with 0 and prints to the output stream.
  EXPECT_EQ(top.done, 0);
  for (const char* name : {"--headless", "--scene NAME", "--seed N", "--seconds S", "--data-dir DIR", "--screenshot-size WxH",
                           "--replay FILE", "--level 1..20", "--mode 1..5", "--weapon 1..20", "--autopilot", "--debug-panels",
                           "Game:", "prefs"})
    EXPECT_NE(top.out.str().find(name), std::string::npos) << name << "\n" << top.out.str();
  // Help wins over the KEY, TYPE and VALUE that are absent here, which would otherwise be refused.
  Read set({"prefs", "set", "--help"});
  EXPECT_EQ(set.done, 0);
  EXPECT_NE(set.out.str().find("Usage: skirmish prefs set [OPTIONS] KEY TYPE VALUE"), std::string::npos) << set.out.str();
  EXPECT_NE(set.out.str().find("int|float|string"), std::string::npos) << set.out.str();
}

// The engine is a member, so it already exists when SetUp puts an empty in-memory store in place.
class PrefsWordsTest : public testing::Test {
 protected:
  void SetUp() override { Prefs::SetCurrent(Prefs::OpenInMemory()); }
  Engine engine;  // holds the store the commands work on, as the command line's own engine does
};

TEST_F(PrefsWordsTest, EachCommandTakesItsWordsOrIsRefusedBeforeTouchingTheStore) {
  struct Case {
    std::vector<std::string> words;
    int exitCode;
    std::string stored;  // "type value" of key "k" afterwards, "" when nothing is there
    const char* says;    // part of stderr, "" for nothing
  };
  // Negative numbers pass as values without any help, but "-x" looks like an option and needs "--"
  // before it.
  const Case cases[] = {
      {{"set", "k", "int", "500"}, 0, "int 500", ""},
      {{"set", "k", "int", "-1"}, 0, "int -1", ""},
      {{"set", "k", "float", "-0.25"}, 0, "float -0.25", ""},
      {{"set", "k", "string", "--", "-x"}, 0, "string -x", ""},
      {{"set", "k", "int", "12x"}, 2, "", "prefs set: an int needs a whole number"},
      {{"set", "k", "long", "1"}, 2, "", "needs a type of int, float or string, not \"long\""},
      {{"set", "k", "int"}, 2, "", "VALUE is required"},
      {{"set", "k", "int", "1", "2"}, 2, "", "not expected: 2"},
      {{"get"}, 2, "", "KEY is required"},
      {{"list", "all"}, 2, "", "not expected: all"},
      {{"remove", "k"}, 2, "", "remove"},
      {{}, 2, "", "prefs needs list, get or set"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"prefs"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::string shown;
    // Brackets show where each word begins and ends in a failure message.
    for (const auto& w : words) shown += "[" + w + "]";
    SCOPED_TRACE(shown);
    // Each row starts from an empty store, so a "k" set by an earlier row cannot pass for this
    // one's result.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Read r(words);
    // A refusal while reading gives its code in `done`; otherwise the command runs and returns its
    // own. With neither, -1 matches no row and fails the check.
    const int code = r.done ? *r.done : r.options.command ? r.options.command() : -1;
    EXPECT_EQ(code, c.exitCode);
    auto entry = Prefs::Current().Find("k");
    EXPECT_EQ(entry ? std::string(PrefTypeName(entry->type)) + " " + entry->value : "", c.stored);
    EXPECT_NE(r.err.str().find(c.says), std::string::npos) << r.err.str();
    // Searching for "" succeeds in any text, so the check above proves nothing for these rows; the
    // error stream must be compared with empty here.
    if (!*c.says) {
      EXPECT_EQ(r.err.str(), "");
    }
  }
}

TEST_F(PrefsWordsTest, TheRunsOptionsMayFollowTheCommand) {
  // The key ends in a space, which has to survive the reading of the words.
  Prefs::Current().SetInt("M4 ", 1);
  Read r({"prefs", "get", "M4 ", "--data-dir", "/nowhere"});
  // A command that reads well leaves `done` empty; it is up to the caller to run `options.command`
  // for the exit code.
  ASSERT_EQ(r.done, std::nullopt) << r.err.str();
  EXPECT_EQ(r.options.dataDir, "/nowhere");
  ASSERT_TRUE(r.options.command);
  EXPECT_EQ(r.options.command(), 0);
  EXPECT_EQ(r.out.str(), "1\n");
  // Without the trailing space this is another key, so the lookup must not trim or match by
  // prefix.
  Read missing({"prefs", "get", "M4"});
  EXPECT_EQ(missing.options.command(), PrefsExit::kMissing);
}
}  // namespace
