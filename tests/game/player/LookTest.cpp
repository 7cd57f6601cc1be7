// The look controller: the angle clamp, inverted look, smoothing and the moment without it after
// the player was moved by force, recoil, and paused time.
#include "PlayerRange.h"

#include "platform/core/Time.h"
#include "platform/input/TouchControls.h"

namespace player_test {
namespace {

TEST(ClampAngle, TakesTheAngleModulo360KeepingItsSignThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // -725 loses two whole turns and stays -5 instead of becoming 355. 445 comes down to 85 and just
  // fits, while 100 has no turn to lose and is cut to 85. The last case shifts both limits by 3,
  // to -88 and 82, and leaves 10 as it is.
  const Case cases[] = {
      {370, -360, 360, 10},  {-400, -85, 85, -40}, {100, -85, 85, 85},   {-100, -85, 85, -85},
      {720, -360, 360, 0},   {-360, -360, 360, 0}, {45, -85, 85, 45},    {445, -85, 85, 85},
      {-725, -360, 360, -5}, {85, -85, 85, 85},    {10, -85 - 3, 85 - 3, 10},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
}

// Aim assist stays off by default, so the view answers to input and recoil alone. The rifle is
// initialised because the sight zoom test needs its zoom sensitivity.
class LookTest : public PlayerRange {
 protected:
  void SetUp() override {
    GC::SetintegerGameValue(GC::gameSelectedWeapon, 3);
    GC::SetintegerGameValue("AK 47 _ammo", 90);
    Load([this] { Weapon("rifle_AK_47")->InitWeapon(); });
  }
  /// One frame of look input.
  void Look(float x, float y) {
    // The values count for the one frame run here: tests let time run on afterwards without
    // clearing them and still expect a single turn.
    controls.lookX = x;
    controls.lookY = y;
    engine.RunFrames(1);
  }
};

TEST_F(LookTest, DraggingUpLooksUpUnlessTheLookIsInverted) {
  for (bool inverted : {false, true}) {
    look()->invertVerticalLook = inverted;
    // Drops the 15 degrees left by the first pass; the second that follows lets the smoothed view
    // settle back to 0 before the next drag.
    look()->rotationY = 0;
    engine.RunSeconds(1.0f);
    Look(0, 5);  // 15 degrees at sensitivity 3
    engine.RunSeconds(1.0f);
    EXPECT_NEAR(look()->rotationY, inverted ? -15.0f : 15.0f, 1e-4f);
    EXPECT_NEAR(CameraPitch(), inverted ? -15.0f : 15.0f, 0.05f) << (inverted ? "inverted" : "normal");
  }
}

TEST_F(LookTest, PitchStopsAtItsLimitsAndYawWraps) {
  // Asks for 100 * 3 = 300 degrees of pitch, which is cut to 85.
  Look(0, 100);
  EXPECT_FLOAT_EQ(look()->rotationY, 85);
  Look(130, 0);  // 390 degrees of yaw
  EXPECT_NEAR(look()->rotationX, 30, 1e-3f);
  EXPECT_NEAR(look()->horizontalDelta, 30, 1e-3f) << "the shortest way round, not -360";
}

TEST_F(LookTest, TheViewSmoothsExceptJustAfterAMoveByForce) {
  Look(10, 0);  // 30 degrees asked for
  EXPECT_NEAR(CameraYaw(), 30, 0.05f) << "the scene's first moment follows the input as is";
  engine.RunSeconds(0.1f);
  Look(10, 0);
  // One frame after the second drag the view has gone from 30 to 40.5 degrees, on its way to 60.
  EXPECT_NEAR(CameraYaw(), 30 + 30 * 0.35f, 0.1f) << "one frame covers smoothSpeed of the way";
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(CameraYaw(), 60, 0.05f);

  // Nothing is called on the look controller here; the changed position alone has to bring on the
  // moment without smoothing.
  player->transform()->SetPosition(Vec3{5, 0.95f, -5});  // a respawn, say
  engine.RunFrames(1);
  Look(10, 0);
  EXPECT_NEAR(CameraYaw(), 90, 0.05f) << "within 0.1 s the view follows the input at once";
  engine.RunSeconds(0.1f);
  Look(10, 0);
  EXPECT_NEAR(CameraYaw(), 90 + 30 * 0.35f, 0.1f) << "after 0.1 s smoothing resumes";
}

TEST_F(LookTest, NoAimAssistPullJustAfterAMoveByForce) {
  GC::SetintegerGameValue(GC::gameAimAsistKey, 1);
  SceneObject* point = engine.CreateObject("Point");
  point->transform()->SetPosition(Vec3{1.7f, 1.75f, 9});  // 10 degrees to the right
  // Its marker stands in the line of sight and could put the soldier's chest in place of the point
  // as target.
  engine.Find("Enemy")->SetActive(false);
  player->transform()->SetPosition(Vec3{0, 0.95f, -1});
  engine.RunFrames(1);
  look()->InitAimAssistTarget(point->transform());
  engine.RunFrames(3);
  EXPECT_NEAR(CameraYaw(), 0, 0.05f);
  engine.RunSeconds(0.2f);
  // The point lies atan2(1.7, 10) = 9.6 degrees to the right, and 0.65 of that is about 6.3. A
  // bound of 5 leaves room for a view that is still on its way.
  EXPECT_GT(CameraYaw(), 5) << "pulled once the moment has passed";
}

TEST_F(LookTest, RecoilKicksTheViewWithoutChangingTheAim) {
  look()->recoilY = 2;
  engine.RunSeconds(1.0f);  // the rack settles the kick while the view follows it
  EXPECT_FLOAT_EQ(look()->recoilY, 0);
  EXPECT_FLOAT_EQ(look()->rotationY, 0) << "recoil is an offset, the player's aim stays";
  look()->recoilY = 4;
  engine.RunFrames(1);
  EXPECT_NEAR(look()->inputY, look()->rotationY + look()->recoilY, 1e-4f);
  EXPECT_GT(CameraPitch(), 0.0f);

  look()->rotationY = 84;
  look()->recoilY = 3;
  Look(0, 0);
  // 84 + 3 = 87 would pass the limit, so the sum is held at 85 and the aim gives way to the kick,
  // not the other way round.
  EXPECT_NEAR(look()->inputY, 85, 1e-4f) << "aim plus kick never passes the pitch limit";
  EXPECT_LT(look()->rotationY, 84);

  look()->rotationY = 0;
  look()->recoilY = 3;
  // Here the drag, not the kick, brings the sum to 84 + 3 = 87. The aim then takes the whole range
  // up to 85 and the kick is dropped.
  Look(0, 28);  // a drag of 84 degrees would carry the kick past the limit
  EXPECT_FLOAT_EQ(look()->recoilY, 0) << "the kick became part of the aim";
  EXPECT_FLOAT_EQ(look()->rotationY, 85);
}

TEST_F(LookTest, PausedTimeLeavesTheViewAndReleasesThePointer) {
  Look(10, 0);
  engine.RunSeconds(1.0f);
  EXPECT_TRUE(TouchControls::pointerLocked());
  Vec3 before = body->mainCamera()->forward();
  Time::SetTimeScale(0);
  Look(20, 5);
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(TouchControls::pointerLocked());
  EXPECT_TRUE(TouchControls::pointerVisible());
  EXPECT_NEAR(Math::Distance(before, body->mainCamera()->forward()), 0.0f, 1e-6f) << "the view stays";
  // Still the 10 * 3 = 30 degrees from before the pause; the paused drag of 20 would have made it
  // 90.
  EXPECT_NEAR(look()->rotationX, 30, 1e-3f) << "input while paused is not kept";
  Time::SetTimeScale(1);
  engine.RunFrames(1);
  EXPECT_TRUE(TouchControls::pointerLocked());
  EXPECT_FALSE(TouchControls::pointerVisible());
}

TEST_F(LookTest, SensitivityFollowsTheStoreAndTheSightZoom) {
  // The zoom factor comes from the weapon in hand, so the rifle has to be drawn before the figures
  // below mean anything.
  ASSERT_EQ(body->CurrentWeapon(), Weapon("rifle_AK_47"));
  GC::SetFloatGameValue(GC::gameSensitivityKey, 6);
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(look()->sensitivity, 6) << "a changed setting applies at once";
  EXPECT_FLOAT_EQ(look()->sensitivityAmt, 6);
  controls.zoom = true;
  engine.RunFrames(2);
  // The zoom scales only sensitivityAmt, and releasing it brings the stored 6 back.
  EXPECT_FLOAT_EQ(look()->sensitivityAmt, 6 * Weapon("rifle_AK_47")->zoomSensitivity);
  controls.zoom = false;
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(look()->sensitivityAmt, 6);
}

}  // namespace
}  // namespace player_test
