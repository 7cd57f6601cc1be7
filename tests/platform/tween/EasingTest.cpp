// Each easing curve's value at the start, the middle and the end of a tween.
#include <gtest/gtest.h>

#include "platform/tween/Easing.h"

namespace {
struct CurveCase {
  EaseType type;
  float atHalf;
};

class EasingCurve : public ::testing::TestWithParam<CurveCase> {};

const CurveCase kCurves[] = {
    {EaseType::linear, 0.5f},
    {EaseType::easeInQuad, 0.25f},
    {EaseType::easeOutQuad, 0.75f},
    {EaseType::easeInOutQuad, 0.5f},
    {EaseType::easeInCubic, 0.125f},
    {EaseType::easeOutCubic, 0.875f},
    {EaseType::easeInOutCubic, 0.5f},
    {EaseType::easeInQuart, 0.0625f},
    {EaseType::easeOutQuart, 0.9375f},
    {EaseType::easeInOutQuart, 0.5f},
    {EaseType::easeInSine, 0.29289322f},
    {EaseType::easeOutSine, 0.70710678f},
    {EaseType::easeInOutSine, 0.5f},
    // The Back curves overshoot: below the start halfway in, past the end halfway out.
    {EaseType::easeInBack, -0.0876975f},
    {EaseType::easeOutBack, 1.0876975f},
    {EaseType::easeInOutBack, 0.5f},
};
}  // namespace

TEST_P(EasingCurve, StartsAtZeroPassesTheMiddleValueAndEndsAtOne) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(Easing::Evaluate(c.type, 0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(c.type, 0.5f), c.atHalf, 1e-5f);
  EXPECT_NEAR(Easing::Evaluate(c.type, 1.0f), 1.0f, 1e-6f);
  // Outside 0..1 the curve holds its end values instead of running off.
  EXPECT_NEAR(Easing::Evaluate(c.type, -3.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(c.type, 7.0f), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EasingCurve, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(Easing::Name(info.param.type)); });

TEST(Easing, InOutCurvesAreSymmetricAboutTheMiddle) {
  for (EaseType type : {EaseType::easeInOutQuad, EaseType::easeInOutCubic, EaseType::easeInOutBack}) {
    for (float t : {0.1f, 0.3f, 0.45f})
      EXPECT_NEAR(Easing::Evaluate(type, t) + Easing::Evaluate(type, 1 - t), 1.0f, 1e-5f) << Easing::Name(type) << " at " << t;
  }
}
