// The aim ray and auto-shoot, the aim-assist pull and its release, the markers and the crosshair.
#include "PlayerRange.h"

#include "game/player/AimAssistant.h"
#include "game/player/CrosshairController.h"
#include "kit/Layers.h"
#include "kit/NpcHealth.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/HitSignals.h"
#include "platform/ui/Image.h"

namespace player_test {
namespace {

// Loads the range with the AK 47 chosen and 300 cartridges stored, then keeps the rifle, the
// soldier and the crosshair's animator at hand. Auto-shoot and aim assist are off from the base
// constructor, so each test switches on just what it examines.
class AimTest : public PlayerRange {
 protected:
  void SetUp() override {
    // These go into the store before Load, because InitWeapon runs inside it and takes the rifle's
    // cartridges from there: 300 become a full clip of 30 and a reserve of 270.
    GC::SetintegerGameValue(GC::gameSelectedWeapon, 3);
    GC::SetintegerGameValue("AK 47 _ammo", 300);
    Load([this] { rifle = Weapon("rifle_AK_47"); rifle->InitWeapon(); });
    enemy = engine.Find("Enemy");
    crosshair = body->crosshairAnimator.Get();
  }
  // Counts shots as the cartridges missing from a full clip of 30, so it holds only until the
  // rifle reloads.
  int Fired() const { return 30 - rifle->bulletsLeft; }
  bool Aimed() const { return crosshair->GetBool("aimed"); }

  WeaponUnit* rifle = nullptr;
  SceneObject* enemy = nullptr;
  Animator* crosshair = nullptr;
};

TEST_F(AimTest, AutoShootFiresOnAnEnemyBodyPartButNeverOnACompanion) {
  GC::SetintegerGameValue(GC::gameAutoShootKey, 1);
  engine.RunSeconds(0.5f);
  EXPECT_TRUE(Aimed());
  EXPECT_GT(Fired(), 0) << "fires without the fire control";
  EXPECT_TRUE(body->input()->fireHold);

  int before = Fired();
  enemy->GetComponent<StubSoldier>()->companion = true;
  // Cleared by hand, as the flag is still true from the enemy; the check below then shows that the
  // aim ray does not set it again on a companion.
  crosshair->SetBool("aimed", false);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(Fired(), before) << "a companion is never shot by auto-shoot";
  EXPECT_FALSE(Aimed());
}

TEST_F(AimTest, AHitOnAnEnemyMarksTheCrosshairAndOnACompanionDoesNot) {
  controls.fire = true;
  engine.RunFrames(2);
  controls.fire = false;
  ASSERT_GT(Fired(), 0);
  EXPECT_EQ(HitSignals::Live().markers, 1);

  enemy->GetComponent<StubSoldier>()->companion = true;
  // Nothing here resets the marker count, so the 0 expected below also needs the first shot's
  // marker to be gone; the wait allows for that.
  engine.RunSeconds(0.5f);
  controls.fire = true;
  engine.RunFrames(2);
  controls.fire = false;
  EXPECT_EQ(HitSignals::Live().markers, 0);

  enemy->SetActive(false);  // the shot meets the backdrop
  engine.RunSeconds(0.5f);
  controls.fire = true;
  engine.RunFrames(2);
  controls.fire = false;
  EXPECT_EQ(HitSignals::Live().markers, 0);
}

TEST_F(AimTest, EmptySkyReleasesTheFireControlEvenWhileHeld) {
  GC::SetintegerGameValue(GC::gameAutoShootKey, 1);
  enemy->SetActive(false);
  // The soldier and the wall both have to go, or the aim ray would still meet something.
  engine.Find("Backdrop")->SetActive(false);
  // Set by hand so that the false expected below shows the flag being cleared, not merely never
  // set.
  crosshair->SetBool("aimed", true);
  controls.fire = true;
  engine.RunSeconds(0.5f);
  EXPECT_EQ(Fired(), 0);
  EXPECT_FALSE(body->input()->fireHold);
  EXPECT_FALSE(Aimed());

  // The fire control is still held from above; only the setting changes, so the shots that follow
  // come from that alone.
  GC::SetintegerGameValue(GC::gameAutoShootKey, 0);
  engine.RunSeconds(0.2f);
  EXPECT_GT(Fired(), 0) << "without auto-shoot the held control fires into the sky";
}

TEST_F(AimTest, WithoutAutoShootTheCrosshairMarksEveryBodyPartAndOnlyTheControlFires) {
  engine.RunSeconds(0.5f);
  EXPECT_TRUE(Aimed());
  EXPECT_EQ(Fired(), 0);
  enemy->GetComponent<StubSoldier>()->companion = true;
  engine.RunFrames(2);
  EXPECT_TRUE(Aimed()) << "a companion's body part marks the crosshair too";

  // Another layer keeps the crosshair as it was: the backdrop behind a moved enemy.
  enemy->transform()->SetPosition(Vec3{8, 0, 10});
  engine.RunFrames(2);
  // True from the earlier frames: a ray that meets the wall does not clear the flag, while one
  // into empty sky does.
  EXPECT_TRUE(Aimed());
}

// Turns the setting on and moves the soldier off the centre line. Straight ahead, the pull would
// be 0 degrees and could not be told from no pull at all.
class AimAssistTest : public AimTest {
 protected:
  void SetUp() override {
    AimTest::SetUp();
    GC::SetintegerGameValue(GC::gameAimAsistKey, 1);
    // The soldier stands a little to the right: its marker still touches the line of sight.
    enemy->transform()->SetPosition(Vec3{0.5f, 0, 10});
  }
  SceneObject* marker() const { return engine.FindPath("Enemy/AimAssist"); }
  // Gives the yaw at which the pulled view settles. The chest lies atan2(0.5, 10) = 2.86 degrees
  // to the right and the view covers 0.65 of that, about 1.86 degrees. The tolerance of 0.2 used
  // with it tells this apart from both 0 and the full 2.86.
  float Pulled() const { return 0.65f * std::atan2(0.5f, 10.0f) * Math::Rad2Deg; }
};

TEST_F(AimAssistTest, TouchingAMarkerPullsTheViewUntilTheSoldierDies) {
  engine.RunSeconds(0.5f);
  EXPECT_EQ(look()->target.Get(), engine.FindPath("Enemy/Chest")->transform());
  EXPECT_NEAR(CameraYaw(), Pulled(), 0.2f) << "held at 0.35 of the way back to the player's aim";
  EXPECT_FLOAT_EQ(look()->rotationX, 0) << "the player's own aim is untouched";

  // The setting off: the target stays held but does not pull; on again, the pull resumes.
  GC::SetintegerGameValue(GC::gameAimAsistKey, 0);
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(CameraYaw(), 0, 0.05f);
  EXPECT_TRUE(look()->target);
  GC::SetintegerGameValue(GC::gameAimAsistKey, 1);
  engine.RunSeconds(0.5f);
  EXPECT_NEAR(CameraYaw(), Pulled(), 0.2f);

  marker()->SetActive(false);  // the soldier died: its marker is hidden
  // Checked without running a frame: hiding the marker has to release the target at once.
  EXPECT_FALSE(look()->target);
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(CameraYaw(), 0, 0.05f) << "back to the player's aim";
}

TEST_F(AimAssistTest, AnAimRayIntoNothingReleasesTheTarget) {
  engine.RunSeconds(0.5f);
  ASSERT_TRUE(look()->target);
  // Sensitivity 3 turns 20 into 60 degrees. The value counts for one frame only, or the second
  // that follows would carry the pitch on to its limit of 85.
  controls.lookY = 20;  // 60 degrees up: even held back by the pull, the ray clears the backdrop
  engine.RunFrames(1);
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(look()->target);
  EXPECT_NEAR(CameraPitch(), 60, 0.1f);
}

TEST_F(AimAssistTest, ALookAwayTurnsTheViewAndLetsGoOfTheTarget) {
  engine.RunSeconds(0.5f);
  ASSERT_TRUE(look()->target);
  controls.lookX = 30;  // 90 degrees to the right; the backdrop still meets the aim ray on the way
  engine.RunFrames(1);
  controls.lookX = 0;
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(look()->target);
  // A pull still at work would hold the view back towards the soldier, so reaching 90 also shows
  // that it has ended.
  EXPECT_NEAR(CameraYaw(), 90, 0.1f) << "the player's look input turns the view all the way";
}

TEST_F(AimAssistTest, ATargetBehindCoverStopsPulling) {
  engine.RunSeconds(0.5f);
  ASSERT_TRUE(look()->target);
  SceneObject* crate = engine.CreateObject("Crate");
  crate->SetLayer(Layers::Cover);
  // Halfway to the soldier, the box spans x -2 to 2 and height 0 to 3, which hides the chest from
  // the player's eye.
  crate->transform()->SetPosition(Vec3{0, 1.5f, 5});
  auto* box = crate->AddComponent<BoxCollider>();
  box->size = {4, 3, 0.5f};
  box->isStatic = true;
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(look()->target);
  EXPECT_NEAR(CameraYaw(), 0, 0.05f) << "the view is back on the player's own aim";
}

TEST_F(AimAssistTest, ADestroyedTargetPullsNothing) {
  engine.RunSeconds(0.5f);
  // The chest is the held target itself, so this leaves the look controller holding something
  // destroyed, unlike the hidden marker above.
  Destroy(engine.FindPath("Enemy/Chest"));
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(CameraYaw(), 0, 0.05f);
}

TEST_F(AimAssistTest, AnExitMarkerEndsTheAssistOnlyOnItsFirstTouch) {
  engine.RunSeconds(0.5f);
  ASSERT_TRUE(look()->target);
  auto* exit = marker()->GetComponent<AimAssistantExit>();
  exit->ExitAimassist();
  EXPECT_FALSE(look()->target);
  EXPECT_TRUE(exit->isExit);
  // Puts the target back by hand; the same marker has already set isExit, so its second call must
  // leave the target alone.
  look()->InitAimAssistTarget(engine.FindPath("Enemy/Chest")->transform());
  exit->ExitAimassist();
  EXPECT_TRUE(look()->target) << "a marker ends the assist once";
}

TEST_F(AimTest, AimAssistComponentTurnsOnTheSettingAndFacesItsTarget) {
  SceneObject* turret = engine.CreateObject("Turret");
  auto* assist = turret->AddComponent<AimAssist>();
  assist->target = engine.FindPath("Enemy/Chest")->transform();
  assist->isAimAssist = true;
  // Level with the chest and 10 m to its right, so facing it means looking exactly along negative
  // x.
  turret->transform()->SetPosition(Vec3{10, 1.75f, 10});
  engine.RunFrames(1);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameAimAsistKey), 1);
  EXPECT_NEAR(turret->transform()->forward().x, -1, 1e-4f);
}

TEST_F(AimTest, CrosshairTakesTheAimedColourWhileOnABodyPart) {
  auto* controller = engine.FindPath("Player/HUD Crosshair/Crosshair")->GetComponent<CrosshairController>();
  ASSERT_FALSE(controller->imgsCrossHair.empty());
  Image* line = controller->imgsCrossHair[0].Get();
  engine.RunFrames(2);
  EXPECT_EQ(line->color, controller->aimedColor);
  enemy->SetActive(false);
  // With the wall left standing the crosshair would keep its aimed state, so it is taken away
  // along with the soldier.
  engine.Find("Backdrop")->SetActive(false);
  engine.RunFrames(2);
  EXPECT_EQ(line->color, controller->normalcolor);
  controller->SetStatus(false);
  EXPECT_FALSE(line->enabled());
}

}  // namespace
}  // namespace player_test
