// The shot effects: each lives its own time on the game clock (so a pause holds it), the rings keep
// only the newest, and drawing describes only what is still visible.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Effects.h"

namespace {

// Checks how long tracers, puffs and flashes last, how many are kept, and that none outlive their
// engine. Effects are made and counted through static calls, so the fixture supplies the running
// Engine they depend on. Tests add effects, then count them with Live, either now or at a chosen
// time.
class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() { engine.RunFrames(10); }
  Engine engine;
};

TEST_F(EffectsTest, EachKindFadesOnTheGameClockAndAPauseHoldsIt) {
  Effects::Tracer({0, 1, 0}, {0, 1, 20});
  Effects::Puff({0, 1, 20}, {0, 0, -1});
  Effects::Flash({0, 1, 0}, {0, 0, 1});
  const float now = Time::time();
  struct Case {
    float age;
    int tracers, puffs, flashes;
  };
  // Live is asked about other times without moving the clock. The ages bracket each end: flashes
  // between 0.045 and 0.055, tracers between 0.055 and 0.065, puffs between 0.39 and 0.41. Age -1
  // lies before the shots, when none count.
  for (const Case& c : {Case{0, 1, 1, 1}, Case{0.045f, 1, 1, 1}, Case{0.055f, 1, 1, 0}, Case{0.065f, 0, 1, 0},
                        Case{0.39f, 0, 1, 0}, Case{0.41f, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    const Effects::Counts live = Effects::Live(now + c.age);
    EXPECT_EQ(live.tracers, c.tracers) << c.age;
    EXPECT_EQ(live.puffs, c.puffs) << c.age;
    EXPECT_EQ(live.flashes, c.flashes) << c.age;
  }
  Time::SetTimeScale(0);
  engine.RunSeconds(1);
  EXPECT_EQ(Effects::Live().tracers, 1) << "paused, the tracer waits";
  Time::SetTimeScale(1);
  // Enough game time to end the tracer, yet too little to end the puff.
  engine.RunFrames(5);
  EXPECT_EQ(Effects::Live().tracers, 0);
  EXPECT_EQ(Effects::Live().puffs, 1);
}

TEST_F(EffectsTest, RingsKeepOnlyTheNewest) {
  // The end point starts at z = 1 because a tracer of no length would not be kept.
  for (int i = 0; i < Effects::kMaxTracers + 10; ++i) Effects::Tracer({0, 0, 0}, {0, 0, 1.0f + i});
  for (int i = 0; i < Effects::kMaxPuffs + 3; ++i) Effects::Puff({0, 0, 1.0f * i}, {0, 1, 0});
  for (int i = 0; i < Effects::kMaxFlashes * 2; ++i) Effects::Flash({0, 0, 0}, {0, 0, 1});
  Effects::Counts live = Effects::Live();
  EXPECT_EQ(live.tracers, Effects::kMaxTracers);
  EXPECT_EQ(live.puffs, Effects::kMaxPuffs);
  EXPECT_EQ(live.flashes, Effects::kMaxFlashes);
}

TEST(EffectsEngineTest, ANewEngineStartsWithNone) {
  {
    Engine first;
    Effects::Tracer({0, 0, 0}, {0, 0, 5});
    Effects::Puff({0, 0, 5}, {0, 1, 0});
    Effects::Flash({0, 0, 0}, {0, 0, 1});
    // Proves there was something to lose before the first engine goes.
    ASSERT_EQ(Effects::Live().tracers, 1);
  }
  Engine second;  // at the same game time the first engine's shots were made
  const Effects::Counts live = Effects::Live();
  EXPECT_EQ(live.tracers + live.puffs + live.flashes, 0);
}

TEST_F(EffectsTest, ATracerOfNoLengthIsNotKept) {
  Effects::Tracer({1, 2, 3}, {1, 2, 3});
  EXPECT_EQ(Effects::Live().tracers, 0);
}

}  // namespace
