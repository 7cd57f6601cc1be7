// Plays a timed list of actions as a player would: press a button at an object path, set a
// slider, hold or release an input, move the look. `skirmish --script FILE` runs one, headless or
// in a window, so a whole road through the game is played without a person (tests and CI do).
//
// File format, one action per line, times in seconds since the run started (real steps, so a
// paused game still takes presses; a press or slider that comes due under a full-screen ad lands on
// the ad and is dropped); '#' starts a comment; paths with spaces go in double quotes:
//
//   3.0  press   "UI Root/MainMenu/btn_Play"
//   5.5  slider  HUD/sldrSenstivity 4.5
//   8.0  hold    fire
//   9.0  release fire
//   9.0  look    12 -3
//   20   expect  scene GamePlay0
//   30   quit
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

struct ScriptAction {
  double time = 0;
  std::string verb;
  std::vector<std::string> args;
  /// The slider's value, or the look's x and y moves, read when the script was parsed.
  float numbers[2] = {0, 0};
  int line = 0;
};

class ScriptRunner : public EngineSystem {
 public:
  /// Parses a script; nullopt with `error` ("file:line: reason") when it is malformed.
  static std::optional<std::vector<ScriptAction>> Parse(const std::string& text, const std::string& file, std::string& error);
  /// Reads a script file: a folder, a device, an endless stream or a file over `kMaxScriptBytes`
  /// is refused with `error`.
  static std::optional<std::vector<ScriptAction>> Load(const std::string& path, std::string& error);
  static constexpr size_t kMaxScriptBytes = 1 << 20;

  /// Runs `actions` from now on.
  void Run(std::vector<ScriptAction> actions, std::string file);
  int Order() const override { return 4; }  // before the kit hands the controls out
  void ReadInput() override;

  /// An action that could not be carried out (a path naming no button, ...): the run should end
  /// with this message and a non-zero exit.
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  bool finished() const { return next_ >= actions_.size(); }

  /// Holds or releases a control by its name in the controls table ("fire", "sprint", "forward",
  /// ...); a press control ("jump", "reload", ...) is pressed by "hold". False for an unknown name.
  static bool SetControl(const std::string& name, bool held);

 private:
  void Fail(const ScriptAction& a, const std::string& reason);
  void Apply(const ScriptAction& a);
  std::vector<ScriptAction> actions_;
  std::string file_;
  size_t next_ = 0;
  double start_ = 0;
  std::string error_;
};
