// The command line of skirmish, and the points where other layers extend the app (sub-commands,
// scene checks, hooks around the run, the window loop).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Engine;

struct Options {
  bool headless = false;
  bool digest = false;
  bool checkScenes = false;
  bool help = false;
  bool verbose = false;
  std::string scene;
  std::optional<uint64_t> seed;
  std::optional<float> seconds;
  std::string dataDir;
  std::string assets;
  std::string screenshot;
  /// --record FILE: the window session's input is written to FILE.
  std::string record;
  /// --replay FILE: a recorded session played back headless.
  std::string replay;
  /// Options that only some layers read ("--level" -> "3"); registered through AppOption.
  std::map<std::string, std::string> extra;
  /// A script's text to play instead of a --script file (a replayed tape carries it so), and the
  /// name its messages use.
  std::string scriptText, scriptName;
  /// A sub-command and its arguments ("prefs list").
  std::vector<std::string> subcommand;
};

bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

struct Subcommand {
  std::string name;
  std::function<int(const std::vector<std::string>& args)> run;
};
std::vector<Subcommand>& Subcommands();

struct AppHook {
  std::function<void(const Options&)> beforeScene = [](const Options&) {};
  std::function<void(const Options&)> afterRun = [](const Options&) {};
};
std::vector<AppHook>& AppHooks();

/// Options of the form --name VALUE or --name=VALUE that layers add (e.g. --level).
struct AppOption {
  std::string name;
  bool takesValue = true;
  std::string help;
  /// Why a value is refused ("" when it is fine); the command line is refused before anything runs.
  std::function<std::string(const std::string& value)> refuse;
};
std::vector<AppOption>& ExtraOptions();

bool WindowAvailable();
struct TapeStart;
/// `record`: what the session starts from, when it is to be recorded (--record).
int RunWindow(const Options& opt, Engine& engine, TapeStart* record);
