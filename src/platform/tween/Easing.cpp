#include "platform/tween/Easing.h"

#include <cmath>
#include <iterator>

namespace {
// The classic overshoot constant: about 10% past the end for the Back curves.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kPi = 3.14159265358979f;

float InOut(float t, float (*in)(float)) {
  // The "in" half on the way up, its mirror image on the way down.
  return t < 0.5f ? in(2 * t) * 0.5f : 1 - in(2 - 2 * t) * 0.5f;
}
float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Quart(float t) { return t * t * t * t; }
float Sine(float t) { return 1 - std::cos(t * kPi * 0.5f); }
float Back(float t) { return t * t * ((kBack + 1) * t - kBack); }
float BackInOutHalf(float t) { return t * t * ((kBackInOut + 1) * t - kBackInOut); }
}  // namespace

float Easing::Evaluate(EaseType type, float t) {
  if (!(t > 0)) t = 0;  // also catches NaN
  if (t > 1) t = 1;
  switch (type) {
    case EaseType::linear: return t;
    case EaseType::easeInQuad: return Quad(t);
    case EaseType::easeOutQuad: return 1 - Quad(1 - t);
    case EaseType::easeInOutQuad: return InOut(t, Quad);
    case EaseType::easeInCubic: return Cubic(t);
    case EaseType::easeOutCubic: return 1 - Cubic(1 - t);
    case EaseType::easeInOutCubic: return InOut(t, Cubic);
    case EaseType::easeInQuart: return Quart(t);
    case EaseType::easeOutQuart: return 1 - Quart(1 - t);
    case EaseType::easeInOutQuart: return InOut(t, Quart);
    case EaseType::easeInSine: return Sine(t);
    case EaseType::easeOutSine: return 1 - Sine(1 - t);
    case EaseType::easeInOutSine: return InOut(t, Sine);
    case EaseType::easeInBack: return Back(t);
    case EaseType::easeOutBack: return 1 - Back(1 - t);
    case EaseType::easeInOutBack: return InOut(t, BackInOutHalf);
  }
  return t;  // a number outside the enumeration moves evenly
}

const char* Easing::Name(EaseType type) {
  using Traits = FieldTraits<EaseType>;
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(std::size(Traits::names)) ? Traits::names[i] : "";
}
