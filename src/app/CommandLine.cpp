/*
 * Turns the program's words into an Options by registering every option on a CLI11 parser, whose
 * callbacks write straight into that Options. The prefs sub-command runs nothing while parsing; it
 * only leaves a function in options.command for the caller to run. Options that a recording
 * carries are registered by one shared function, used for both the real command line and a tape.
 * CarriedText turns the ones that were given into a map of name to text, and ReadCarriedOptions
 * turns such a map back into words and parses them under the same checks.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <ostream>

#include "app/GameOptions.h"
#include "platform/prefs/PrefsCommand.h"

namespace {

/// What every skirmish command line shares: a sub-command's words may be followed by the run's
/// options (`prefs list --data-dir DIR`), and an option given twice takes its last value.
void Configure(CLI::App& app) {
  // Must run before options and sub-commands are added, because CLI11 copies these settings into
  // each one as it is created.
  app.fallthrough();
  // With this, --seed 1 --seed 2 runs with seed 2; CLI11 would otherwise refuse the repeated
  // option.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.get_formatter()->column_width(30);
}

void AddRunOptions(CLI::App& app, Options& out) {
  app.add_flag("--headless", out.headless, "run without a window or sound");
  app.add_option("--scene", out.scene, "start in this scene (default: build position 0)")->type_name("NAME");
  // The type is spelled out because the plain 0 is an int and would clash with the 64-bit upper
  // limit when the compiler deduces it.
  AddWholeOption<uint64_t>(app, "seed", out.seed, 0, std::numeric_limits<uint64_t>::max(),
                           "seed of the random source, read exactly (default: from the clock)")
      ->type_name("N");
  // The upper limit, ten million, is below 2 to the 24th, so it stays exact when narrowed to
  // float.
  AddNumberOption(app, "seconds", out.seconds, 0, 1e7, "game seconds to run (headless default 60, 900 with --autopilot or --script)")
      ->type_name("S");
  app.add_option("--data-dir", out.dataDir, "saved data folder (default $XDG_DATA_HOME/skirmish)")->type_name("DIR");
  app.add_option("--assets", out.assets, "game data folder")->type_name("DIR");
  app.add_flag("--digest", out.digest, "print a hash of the final scene state");
  app.add_option("--screenshot", out.screenshot, "save a PNG picture after the run")->type_name("FILE");
  app.add_option("--record", out.record, "write the window session's input to FILE")->type_name("FILE");
  app.add_option("--replay", out.replay, "play a recorded session back headless (same --digest)")->type_name("FILE");
  app.add_flag("--check-scenes", out.checkScenes, "check every scene and template file, then exit");
  app.add_flag("--verbose", out.verbose, "print debug log lines");
}

/// "2520x1080": 1 to 16384 pixels each way.
CLI::Option* AddScreenSizeOption(CLI::App& app, std::optional<ScreenSize>& out) {
  auto read = [&out](const std::string& text) {
    // For "1280x720" the x is at index 4, so the width is read from "1280" and the height from
    // what follows index 4, "720".
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
      throw CLI::ValidationError("--screenshot-size needs WIDTHxHEIGHT (such as 1280x720), not \"" + text + "\"");
    std::string error;
    auto width = ParseWhole<int>(std::string_view(text).substr(0, x), 1, 16384, "the --screenshot-size width", &error);
    // The height is read only after a good width, so a bad width keeps its own message in error
    // and one test of height covers both.
    auto height = width ? ParseWhole<int>(std::string_view(text).substr(x + 1), 1, 16384, "the --screenshot-size height", &error)
                        : std::nullopt;
    if (!height) throw CLI::ValidationError(error);
    out = ScreenSize{*width, *height};
  };
  return app.add_option_function<std::string>("--screenshot-size", read,
                                               "the --screenshot picture's size (default 1280x720); the run lays its UI out for it")
      ->type_name("WxH");
}

/// The options a recording carries: the picture's size and the game's own.
std::vector<CLI::Option*> AddCarriedOptions(CLI::App& app, Options& out) {
  std::vector<CLI::Option*> carried = AddGameOptions(app, out.game);
  carried.push_back(AddScreenSizeOption(app, out.screenshotSize));
  return carried;
}

/// A carried option as it was typed: a flag given bare is "" (as tapes have always held it).
std::map<std::string, std::string> CarriedText(const std::vector<CLI::Option*>& carried) {
  std::map<std::string, std::string> text;
  for (const CLI::Option* o : carried) {
    // Options that were not given stay out of the map, so a replay leaves them at their defaults.
    if (o->count() == 0 || o->results().empty()) continue;
    const std::string name = o->get_single_name();
    // The last result is the one that took effect, since a repeated option takes its last value.
    const std::string& value = o->results().back();
    const bool bare = o->get_expected_max() == 0 && value == o->get_flag_value(name, "");
    text[name] = bare ? "" : value;
  }
  return text;
}

/// `prefs list`, `prefs get KEY`, `prefs set KEY int|float|string VALUE`: each puts what it will run
/// into `command`.
void AddPrefsCommand(CLI::App& app, std::function<int()>& command, std::ostream& out, std::ostream& err) {
  CLI::App* prefs = app.add_subcommand("prefs", "read or repair the saved preferences (with --data-dir)");
  // Zero is allowed here so that a bare prefs reaches the callback below and gets its message; two
  // at once are refused.
  prefs->require_subcommand(0, 1);
  prefs->footer(
      "Keys may contain spaces; quote them (weapon keys end in one: \"M4 \"). A value that starts with a\n"
      "dash goes after --: prefs set name string -- -x.\n"
      "Exit codes: 0 done, 1 no such key (get), 2 a value that does not fit its type or words that\n"
      "cannot be read (nothing is stored then), 3 the preferences file cannot be used.");
  prefs->callback([prefs] {
    if (prefs->get_subcommands().empty()) throw CLI::ValidationError("prefs needs list, get or set");
  });
  // Shared ownership keeps these strings alive after this function returns and after the parser is
  // destroyed, since the stored command reads them later. get and set can share them because only
  // one of the two can be chosen.
  auto words = std::make_shared<std::pair<std::string, std::string>>();  // the key, the value
  auto type = std::make_shared<PrefType>(PrefType::Int);

  CLI::App* list = prefs->add_subcommand("list", "one line per key: KEY<TAB>type<TAB>value, sorted by key");
  // The callback only stores the work, so the preferences are opened after the whole line,
  // including a --data-dir behind the sub-command, has been read.
  list->callback([&command, &out, &err] { command = [&out, &err] { return PrefsList(out, err); }; });

  CLI::App* get = prefs->add_subcommand("get", "print the value; nothing and exit code 1 when the key is missing");
  get->add_option("KEY", words->first, "the key")->required();
  get->callback([&command, &out, &err, words] { command = [&out, &err, words] { return PrefsGet(words->first, out, err); }; });

  CLI::App* set = prefs->add_subcommand("set", "store VALUE with that type, after checking it fits");
  set->add_option("KEY", words->first, "the key")->required();
  // The type is checked during parsing, so a word such as "double" is refused before any command
  // exists.
  set->add_option_function<std::string>(
         "TYPE",
         [type](const std::string& name) {
           auto named = PrefTypeNamed(name);
           if (!named) throw CLI::ValidationError("prefs set needs a type of int, float or string, not \"" + name + "\"");
           *type = *named;
         },
         "int, float or string")
      ->required()
      ->type_name("int|float|string");
  set->add_option("VALUE", words->second, "the value")->required();
  set->callback([&command, &err, words, type] {
    command = [&err, words, type] { return PrefsSet(words->first, *type, words->second, err); };
  });
}

/// "skirmish prefs set": the sub-command the command line went into, with the commands above it.
std::string ChosenName(const CLI::App& app) {
  // Follows the sub-commands that were actually parsed, one level at a time, and stops at the
  // deepest; with none it gives just the program's name.
  std::string name = app.get_name();
  for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().front();
    name += " " + at->get_name();
  }
  return name;
}

/// "Usage: skirmish prefs set [OPTIONS] KEY TYPE VALUE": CLI11's own, of the chosen sub-command.
std::string UsageLine(const CLI::App& app) {
  // CLI11 passes the help request on to the chosen sub-command, so asking the top parser is
  // enough.
  const std::string help = app.help();
  const size_t at = help.find("Usage:");
  // If no line break follows, the length becomes huge and substr cuts it at the end of the text.
  return at == std::string::npos ? "" : help.substr(at, help.find('\n', at) - at);
}

}  // namespace

CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, std::optional<float>& out, double lo, double hi,
                             const std::string& help) {
  const std::string flag = "--" + name;
  // The callback runs long after this function has returned, so it copies the flag and limits;
  // only out is a reference, and it must live until parsing is done.
  auto read = [&out, flag, lo, hi](const std::string& text) {
    std::string error;
    out = ParseNumber<float>(text, static_cast<float>(lo), static_cast<float>(hi), flag, &error);
    if (!out) throw CLI::ValidationError(error);
  };
  return app.add_option_function<std::string>(flag, read, help)->type_name("NUMBER");
}

// The parser is local, so everything needed later has to be copied out of it before returning.
std::optional<int> ReadCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out,
                                   std::ostream& err) {
  CLI::App app{"Skirmish, a first-person shooter: campaign missions, team deathmatch and the menu around them.",
               "skirmish"};
  Configure(app);
  AddRunOptions(app, options);
  const std::vector<CLI::Option*> carried = AddCarriedOptions(app, options);
  AddPrefsCommand(app, options.command, out, err);
  // CLI11 takes the words last first, without the program.
  std::vector<std::string> words(args.rbegin(), args.rend());
  // For skirmish --scene A the reversed list is A, --scene, skirmish, so dropping the last entry
  // removes the program. An empty list has nothing to drop.
  if (!words.empty()) words.pop_back();
  try {
    app.parse(words);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports a help request as an exception too, told apart from a real error by its exit
    // code of 0.
    if (e.get_exit_code() == 0) {  // --help: of the sub-command it follows, if any
      out << app.help();
      return 0;
    }
    err << "skirmish: " << e.what() << "\n" << UsageLine(app) << "\nRun " << ChosenName(app) << " --help for what it takes.\n";
    return 2;
  }
  // Read only after a successful parse and while the parser still exists, since it owns the
  // options these pointers refer to.
  options.carried = CarriedText(carried);
  return std::nullopt;
}

// Only the carried options are registered here, so a tape cannot set others such as --data-dir.
bool ReadCarriedOptions(const std::map<std::string, std::string>& carried, Options& options, std::string& error) {
  CLI::App app{"", "skirmish"};
  Configure(app);
  // Both are cleared first, so a value from the command line that the tape does not mention cannot
  // survive. They stay cleared or partly filled if this returns false.
  options.game = GameOptions{};
  options.screenshotSize.reset();
  const std::vector<CLI::Option*> known = AddCarriedOptions(app, options);
  std::vector<std::string> words;
  for (const auto& [name, text] : carried) {
    auto it = std::find_if(known.begin(), known.end(), [&](const CLI::Option* o) { return o->get_single_name() == name; });
    if (it == known.end()) {
      error = "this game has no option --" + name;
      return false;
    }
    // A bare flag goes back as --touch, anything else as one word such as --autopilot=idle. The
    // equals sign ties the value to its option even when it is empty or starts with a dash.
    words.push_back(text.empty() && (*it)->get_expected_max() == 0 ? "--" + name : "--" + name + "=" + text);
  }
  std::reverse(words.begin(), words.end());
  try {
    app.parse(words);
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  options.carried = carried;
  return true;
}
