// The ledge-climb arming volume on the player's range.
#include "PlayerRange.h"

#include "game/player/EdgeClimbTriggerActivate.h"

namespace player_test {
namespace {

TEST_F(PlayerRange, WalkingIntoTheArmingVolumeEnablesTheClimbTrigger) {
  Load();
  SceneObject* climb = engine.CreateObject("Climb");
  climb->transform()->SetPosition(Vec3{0, 1, 8});
  auto* climbBox = climb->AddComponent<BoxCollider>();
  climbBox->isTrigger = true;
  // Starts disabled, so that only the arming volume can account for it being enabled at the end.
  climbBox->SetEnabled(false);
  SceneObject* arming = engine.CreateObject("Arming");
  arming->transform()->SetPosition(Vec3{0, 1, 4});
  auto* armingBox = arming->AddComponent<BoxCollider>();
  armingBox->isTrigger = true;
  armingBox->size = Vec3{4, 2, 1};
  arming->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = climbBox;
  engine.Find("Enemy")->SetActive(false);

  // The player stands at z 0, short of the arming box, which reaches from z 3.5 to 4.5. This first
  // check shows that loading the scene alone arms nothing.
  engine.RunSeconds(0.3f);
  EXPECT_FALSE(climbBox->enabled());
  controls.moveY = 1;
  engine.RunSeconds(1.5f);
  EXPECT_TRUE(climbBox->enabled());
}

}  // namespace
}  // namespace player_test
