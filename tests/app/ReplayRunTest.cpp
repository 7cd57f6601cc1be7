// --record and --replay through the executable: a window session (offscreen) recorded from a fresh
// data folder replays headless to the same digest, in a data folder of its own; the player's own
// store is never written by a replay, and the command line refuses what cannot work.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
class ReplayRunTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return folder.File(name); }
  TestFolder folder{"sk-replay"};
};
}  // namespace

TEST_F(ReplayRunTest, AWindowSessionReplaysHeadlessToTheSameDigest) {
  std::ofstream(Path("road.script")) << "1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n"
                                        "4.5 press \"UI Root/MainMenu/btn_Play\"\n";
  // A player who has played before: the replay must start from this store, not from a fresh install.
  ASSERT_EQ(Skirmish("--headless --seconds 1 --data-dir " + Path("player")).exitCode, 0);
  ASSERT_EQ(Skirmish("prefs set coin int 1234 --data-dir " + Path("player")).exitCode, 0);
  RunResult played = Skirmish("--record " + Path("s.tape") + " --script " + Path("road.script") +
                              " --seconds 6 --seed 5 --digest --data-dir " + Path("player"));
  if (played.exitCode != 0 && played.out.find("GL context") != std::string::npos) GTEST_SKIP() << "no GL context";
  ASSERT_EQ(played.exitCode, 0) << played.out;
  std::string digest = LineOf(played.out, "digest=");
  ASSERT_FALSE(digest.empty()) << played.out;

  const std::string storeAfterSession = Skirmish("prefs list --data-dir " + Path("player")).out;
  EXPECT_NE(storeAfterSession.find("1234"), std::string::npos) << storeAfterSession;
  RunResult replayed = Skirmish("--replay " + Path("s.tape") + " --headless --digest");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  EXPECT_EQ(LineOf(replayed.out, "digest="), digest) << replayed.out;
  EXPECT_NE(LineOf(replayed.out, "scene=Main seconds=6.00 frames=360 seed=5"), "") << replayed.out;

  // Replaying into a folder that holds a player's data would overwrite it: refused.
  RunResult refused = Skirmish("--replay " + Path("s.tape") + " --data-dir " + Path("player"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.out.find("needs an empty --data-dir"), std::string::npos) << refused.out;
  EXPECT_EQ(Skirmish("prefs list --data-dir " + Path("player")).out, storeAfterSession) << "a replay wrote the player's store";
}

TEST_F(ReplayRunTest, TheCommandLineRefusesWhatCannotWork) {
  std::ofstream(Path("junk.tape")) << "not a tape\n";
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--headless --record " + Path("x.tape"), "nothing to record"},
      {"--replay " + Path("junk.tape"), "junk.tape:1: not a JSON line"},
      {"--replay " + Path("missing.tape"), "cannot be read"},
      {"--replay " + Path("junk.tape") + " --record " + Path("y.tape"), "cannot be used together"},
  };
  for (const Case& c : cases) {
    RunResult r = Skirmish(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}
