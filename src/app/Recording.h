// A played session as a tape: what the player's devices fed between frames and the player's
// controls before each frame, with everything the run started from (seed, options, the store's
// values, the data folder's settings files). `--record FILE` writes one from a window;
// `--replay FILE --headless` plays it back so the run ends in the same state (same --digest).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct TapeEvent {
  enum class Kind { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, UiDown, UiMove, UiUp, ScreenSize };
  Kind kind = Kind::KeyDown;
  int code = 0;  // key, pointer button or UI pointer id
  Vec2 point{0, 0};
};

namespace Recording {

/// Adds a device event to the tape being recorded (nothing when none is).
void Note(const TapeEvent& event);

}  // namespace Recording
