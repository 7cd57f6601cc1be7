// Easing curves by name: how a tween's progress (0..1 of its time) maps to progress along its path.
// "In" curves start slowly, "Out" curves end slowly; the Back curves overshoot (below 0 on the way
// in, above 1 on the way out), which is what makes a popup bounce into place.
#pragma once

#include "platform/ui/NamedEnum.h"

enum class EaseType {
  linear = 0,
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInQuart,
  easeOutQuart,
  easeInOutQuart,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInBack,
  easeOutBack,
  easeInOutBack,
};
SK_NAMED_ENUM(EaseType, "linear", "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic",
              "easeOutCubic", "easeInOutCubic", "easeInQuart", "easeOutQuart", "easeInOutQuart",
              "easeInSine", "easeOutSine", "easeInOutSine", "easeInBack", "easeOutBack", "easeInOutBack");

namespace Easing {
/// The curve's value at `t`, which is clamped to 0..1 first. Every curve gives 0 at 0 and 1 at 1.
float Evaluate(EaseType type, float t);
/// The scene-file name of a curve ("easeOutBack"); "" for a number outside the enumeration.
const char* Name(EaseType type);
}  // namespace Easing
