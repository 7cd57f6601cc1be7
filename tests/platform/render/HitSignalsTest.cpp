// Where the hit came from: the edge marker's place for a shooter in each direction, each signal's
// life on the game clock, and a hit with no known source showing only the flash.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/HitSignals.h"

namespace {

// Checks where the edge marker is placed and how long hurt sources, flashes and hit markers last.
// EdgePoint is tested on plain values, while the other tests raise signals through static calls
// and count them with Live, which needs the fixture's Engine for its clock.
class HitSignalsTest : public ::testing::Test {
 protected:
  HitSignalsTest() { engine.RunFrames(10); }
  Engine engine;
};

TEST_F(HitSignalsTest, TheEdgeMarkerSitsOnTheSideTheShooterIsOn) {
  const Vec2 screen{1280, 720};
  const Vec3 eye{0, 1.7f, 0};
  struct Case {
    const char* name;
    float cameraYaw;
    Vec3 shooter;
    Vec2 expected;
  };
  // Expected points lie 563.2 across (0.44 of 1280) or 259.2 up or down (0.36 of 720) from the
  // centre (640, 360), so ahead gives y = 360 - 259.2 = 100.8. Shooter heights vary without
  // shifting the marker.
  const Case cases[] = {
      {"ahead", 0, {0, 1, 20}, {640, 100.8f}},
      {"right", 0, {20, 1, 0}, {640 + 563.2f, 360}},
      {"behind", 0, {0, 5, -20}, {640, 619.2f}},
      {"left", 0, {-20, 1, 0}, {640 - 563.2f, 360}},
      {"ahead in the world, the player turned right", 90, {0, 1, 20}, {640 - 563.2f, 360}},
  };
  for (const Case& c : cases) {
    Vec2 at = HitSignals::EdgePoint(eye, Math::Euler(0, c.cameraYaw, 0), c.shooter, screen);
    EXPECT_NEAR(at.x, c.expected.x, 0.5f) << c.name;
    EXPECT_NEAR(at.y, c.expected.y, 0.5f) << c.name;
  }
}

TEST_F(HitSignalsTest, EachSignalFadesOnTheGameClock) {
  HitSignals::PlayerHurt({0, 1, 10});
  HitSignals::HitConfirmed();
  const float now = Time::time();
  struct Case {
    float age;
    int sources, flashes, markers;
  };
  // The ages bracket each end: markers between 0.2 and 0.25, flashes between 0.25 and 0.35,
  // sources between 1.1 and 1.3.
  for (const Case& c : {Case{0, 1, 1, 1}, Case{0.2f, 1, 1, 1}, Case{0.25f, 1, 1, 0}, Case{0.35f, 1, 0, 0},
                        Case{1.1f, 1, 0, 0}, Case{1.3f, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    const HitSignals::Counts live = HitSignals::Live(now + c.age);
    EXPECT_EQ(live.sources, c.sources) << c.age;
    EXPECT_EQ(live.flashes, c.flashes) << c.age;
    EXPECT_EQ(live.markers, c.markers) << c.age;
  }
  for (int i = 0; i < HitSignals::kMaxSources + 3; ++i) HitSignals::PlayerHurt({1.0f * i, 1, 10});
  EXPECT_EQ(HitSignals::Live().sources, HitSignals::kMaxSources) << "only the newest are kept";
}

TEST_F(HitSignalsTest, AHitFromNowhereOnlyFlashes) {
  // The false argument makes the position count for nothing, so no source is recorded.
  HitSignals::PlayerHurt({0, 0, 0}, false);
  const HitSignals::Counts live = HitSignals::Live();
  EXPECT_EQ(live.flashes, 1);
  EXPECT_EQ(live.sources, 0);
}

}  // namespace
