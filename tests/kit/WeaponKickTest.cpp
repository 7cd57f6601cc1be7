// The weapon in the player's hands: every shot kicks the drawn model back and up and shows a flash,
// a tracer and, on a wall, a puff; the kick settles in about a tenth of a second; walking sways it.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/KitRange.h"
#include "kit/WeaponKick.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshRenderer.h"

namespace kit_test {
namespace {

// Drives a WeaponKick through the same controls as play and measures the drawn model's local pose.
// The model is a child of the rifle, so its local position and rotation show the kick and sway
// apart from the player's own movement. One test fires at a wall and follows the kick until it has
// gone, and the other compares the sideways travel of the model at rest and while walking.
class WeaponKickTest : public KitRange {
 protected:
  WeaponKickTest() {
    rifle = Unit("Rifle");
    kick = rack->gameObject()->AddComponent<WeaponKick>();
    SceneObject* model = engine.CreateObject("Model");
    model->transform()->SetParent(rifle->transform(), false);
    model->transform()->SetLocalPosition({0.22f, -0.2f, 0.45f});
    drawn = model->AddComponent<MeshRenderer>();
    drawn->size = {0.07f, 0.12f, 0.6f};
    engine.RunFrames(2);
  }

  WeaponUnit* rifle = nullptr;
  WeaponKick* kick = nullptr;
  MeshRenderer* drawn = nullptr;
};

TEST_F(WeaponKickTest, AShotKicksTheModelBackAndUpAndItSettlesInATenthOfASecond) {
  ASSERT_EQ(rack->CurrentWeaponUnit(), rifle);
  // Read before the shot, because the later checks measure the kick and the return against this
  // pose.
  const Vec3 rest = drawn->transform()->localPosition();
  Box("Wall", Layers::Level, {0, 1.75f, 6}, {4, 4, 0.2f});
  controls.fire = true;
  engine.RunFrames(1);
  controls.fire = false;
  EXPECT_EQ(rifle->bulletsLeft, rifle->bulletsPerClip - 1);
  EXPECT_LT(drawn->transform()->localPosition().z, rest.z - 0.03f) << "back";
  // Turning the forward axis by the model's rotation gives a positive y when the muzzle points up.
  EXPECT_GT((drawn->transform()->localRotation() * Math::Forward).y, 0.05f) << "and up";
  const Effects::Counts live = Effects::Live();
  EXPECT_EQ(live.flashes, 1);
  EXPECT_EQ(live.tracers, 1);
  EXPECT_EQ(live.puffs, 1) << "the shot struck the wall";

  engine.RunSeconds(0.05f);
  EXPECT_GT(kick->KickAmount(), 0.0f);
  EXPECT_LT(kick->KickAmount(), 0.5f) << "most of the kick is gone by half way";
  // With the 0.05 s above, this comes to 0.11 s after the shot's frame, just past the tenth of a
  // second in which the kick must end.
  engine.RunSeconds(0.06f);
  EXPECT_FLOAT_EQ(kick->KickAmount(), 0);
  EXPECT_NEAR(Math::Distance(drawn->transform()->localPosition(), rest), 0, 1e-5f);
  EXPECT_NEAR(Math::Angle(drawn->transform()->localRotation(), Math::Identity), 0, 0.01f);
  EXPECT_EQ(Effects::Live().tracers, 0) << "the tracer has faded";
}

TEST_F(WeaponKickTest, WalkingSwaysTheModelAndStandingStillDoesNot) {
  // Gives the distance between the leftmost and rightmost x over the frames it runs. The huge
  // starting values are replaced by the first frame's reading.
  auto range = [&](int frames) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < frames; ++i) {
      engine.RunFrames(1);
      lo = std::min(lo, drawn->transform()->localPosition().x);
      hi = std::max(hi, drawn->transform()->localPosition().x);
    }
    return hi - lo;
  };
  EXPECT_LT(range(60), 1e-4f);
  controls.moveY = 1;
  // Half a second of walking goes by before measuring, so the range is taken with the sway under
  // way.
  engine.RunSeconds(0.5f);
  EXPECT_GT(range(60), 0.005f);
  controls.moveY = 0;
}

}  // namespace
}  // namespace kit_test
