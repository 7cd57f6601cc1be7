// A played session as a tape: what the player's devices fed between frames and the player's
// controls before each frame, with everything the run started from (seed, scene, game options,
// the store's values, the data folder's settings files). `--record FILE` writes one from a
// window; `--replay FILE --headless` plays it back so the run ends in the same state (the same
// --digest).
//
// The tape is JSON lines: a header, then one line per event, then an end line with the number of
// frames. Every line is flushed when its frame has been stepped, so a session that was killed
// still leaves a tape that replays up to its last whole line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/InputState.h"
#include "platform/core/Math.h"
#include "platform/prefs/Prefs.h"

struct TapeEvent {
  enum class Kind { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, UiDown, UiMove, UiUp, ScreenSize, Controls };
  Kind kind = Kind::KeyDown;
  int code = 0;  // key, pointer button or UI pointer id
  Vec2 point{0, 0};
  InputControls controls{};  // Controls: the player's controls as the sources left them
};

/// What a run starts from.
struct TapeStart {
  uint64_t seed = 0;
  std::string scene;  // a name from the build list, never a path; empty: the build list's first scene
  std::map<std::string, std::string> options;  // the game's own options (--level, --mode, ...), no file names
  std::string script;  // the text of the --script the session played, carried so a replay reads no file
  Vec2 screen{1280, 720};
  std::vector<PrefEntry> prefs;
  std::map<std::string, std::string> files;  // settings files of the data folder, by name
};

struct Tape {
  TapeStart start;
  struct Entry {
    int64_t frame = 0;  // frame count before the step the event precedes
    TapeEvent event;
  };
  std::vector<Entry> entries;
  int64_t frames = 0;
  /// False when the end line is missing (the session was cut short).
  bool complete = false;
};

namespace Recording {

/// The data folder's files that change how a run plays (besides the store).
const std::vector<std::string>& SettingsFiles();

/// What the run about to start begins from: the store's values and the settings files of the
/// data folder as they are now. Call before the engine touches the store.
TapeStart Snapshot(uint64_t seed, const std::string& scene, const std::map<std::string, std::string>& options);

/// Starts writing a tape (the header now). False, with `error`, when the file cannot be written.
bool Begin(const std::string& file, const TapeStart& start, std::string& error);
bool Active();
/// Adds a device event to the tape being recorded (nothing when none is).
void Note(const TapeEvent& event);
/// Call just before each engine step: notes the player's controls if the sources changed them
/// since the last step.
void BeforeStep();
/// Call just after each engine step: the step's lines reach the file.
void AfterStep();
/// Writes the end line and closes the tape.
void End();

/// Longest session a tape may hold (12 hours at 60 frames a second), and the largest tape file.
constexpr int64_t kMaxFrames = 60LL * 60 * 60 * 12;
constexpr size_t kMaxTapeBytes = size_t(256) << 20;

/// Reads a tape file. Nothing, with `error` ("FILE:LINE: reason"), when it is not one, or when the
/// file is a folder, a device or larger than `kMaxTapeBytes`.
std::optional<Tape> Load(const std::string& file, std::string& error);
/// Reads a tape's text; `name` stands for the file in messages.
std::optional<Tape> Read(std::istream& in, const std::string& name, std::string& error);
/// Writes the tape's store values and settings files into `folder` (the replay's data folder).
bool PrepareDataFolder(const TapeStart& start, const std::string& folder, std::string& error);

/// Plays a tape's events back into the game, frame by frame.
class Player {
 public:
  explicit Player(const Tape& tape) : tape_(tape) {}
  /// Call just before each engine step: passes on what was fed before this frame.
  void BeforeStep();
  int64_t frames() const { return tape_.frames; }

 private:
  const Tape& tape_;
  size_t next_ = 0;
};

}  // namespace Recording
