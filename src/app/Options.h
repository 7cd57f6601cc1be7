// What a run of skirmish starts from, as the command line (app/CommandLine.h) read it, and the
// window loop that runs one in a window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class Engine;

/// The options that set up a game as the menus would and play it without a person; a recording
/// carries them (app/GameOptions.cpp reads and applies them).
struct GameOptions {
  std::optional<int> level, mode, weapon;
  /// --autopilot: "true" given bare, else the text after "=" ("idle" stands still); empty when absent.
  std::string autopilot;
  /// --script FILE.
  std::string script;
  bool touch = false;
  bool debugPanels = false;
  /// --dump-soldiers: every soldier's state is printed after the run's report.
  bool dumpSoldiers = false;
};

struct ScreenSize {
  int width = 1280;
  int height = 720;
};

struct Options {
  bool headless = false;
  bool digest = false;
  bool checkScenes = false;
  bool verbose = false;
  std::string scene;
  std::optional<uint64_t> seed;
  std::optional<float> seconds;
  std::string dataDir;
  std::string assets;
  std::string screenshot;
  /// --screenshot-size WxH: the picture's size, and the size the run lays its UI out for.
  std::optional<ScreenSize> screenshotSize;
  /// --record FILE: the window session's input is written to FILE.
  std::string record;
  /// --replay FILE: a recorded session played back headless.
  std::string replay;
  GameOptions game;
  /// The options a recording carries, as they were typed, by name without the dashes ("level" ->
  /// "3"; a flag given bare -> ""): --screenshot-size and the game options.
  std::map<std::string, std::string> carried;
  /// A script's text to play instead of a --script file (a replayed tape carries it so), and the
  /// name its messages use.
  std::string scriptText, scriptName;
  /// A sub-command chosen on the command line (`prefs ...`): run instead of the game, once the
  /// data folder is set; it returns the exit code.
  std::function<int()> command;
};

bool WindowAvailable();
struct TapeStart;
/// `record`: what the session starts from, when it is to be recorded (--record).
int RunWindow(const Options& opt, Engine& engine, TapeStart* record);
