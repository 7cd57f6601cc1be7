// The player's body and what hangs off it: the frame's controls, hits, invulnerability and the one
// death report, the use action, the sight zoom and the screen fade.
#include "KitRange.h"
#include "kit/ScreenFade.h"
#include "kit/SightZoom.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/render/HitSignals.h"

namespace kit_test {
namespace {

// Plays the player of the shared KitRange scene by setting controls, letting the engine run for
// some frames or seconds, and reading back the input state, body, look controller, camera rig or
// screen fade. Damage goes straight in through ApplyDamage, and the counters in hooks tell how
// often a death or the end of a fade-out was reported. The use control must be cleared for a frame
// before it can count as a new press.
TEST_F(KitRange, PressesLastOneFrameWhileHeldControlsAndDeltasAreTheFrames) {
  InputState* input = body->input();
  // Jump, look and weapon slot are set once and not cleared here, so the second frame shows which
  // values the first one used up.
  controls.jump = true;
  controls.fire = true;
  controls.lookX = 3;
  controls.weaponSlot = 4;
  engine.RunFrames(1);
  EXPECT_TRUE(input->jumpPress);
  EXPECT_TRUE(input->fireHold);
  EXPECT_FLOAT_EQ(input->lookX, 3);
  EXPECT_EQ(input->selectWeapon, 4);
  engine.RunFrames(1);
  EXPECT_FALSE(input->jumpPress) << "a press is taken by one frame";
  EXPECT_TRUE(input->fireHold) << "a held control stays until the source lets go";
  EXPECT_FLOAT_EQ(input->lookX, 0) << "look deltas belong to the frame they came in";
  // A frame without a weapon choice reads -1.
  EXPECT_EQ(input->selectWeapon, -1);

  controls.use = true;
  engine.RunFrames(1);
  EXPECT_TRUE(input->usePress);
  engine.RunFrames(1);
  EXPECT_TRUE(input->useHold);
  EXPECT_FALSE(input->usePress) << "holding the use control uses once";
}

TEST_F(KitRange, HitsHurtUntilDeathWhichIsReportedOnce) {
  DamageInfo hit;
  hit.amount = 30;
  body->ApplyDamage(hit);
  EXPECT_FLOAT_EQ(body->hitPoints, 70);
  body->invulnerable = true;
  body->ApplyDamage(hit);
  EXPECT_FLOAT_EQ(body->hitPoints, 70) << "invulnerable";
  body->invulnerable = false;

  // More than the 70 points left, so this hit kills.
  hit.amount = 80;
  body->ApplyDamage(hit);
  EXPECT_TRUE(body->IsDead());
  EXPECT_EQ(hooks.deaths, 1);
  EXPECT_FALSE(Look()->enabled()) << "the view stops turning with the player down";
  body->ApplyDamage(hit);
  engine.RunFrames(5);
  EXPECT_EQ(hooks.deaths, 1) << "a dead body takes no more hits";

  body->hitPoints = 25;  // a medical kit on a dead body does not bring it back
  engine.RunFrames(1);
  EXPECT_TRUE(body->IsDead());

  body->hitPoints = 100;  // a respawn restores full health
  // The body answers a written hitPoints value when a frame runs, so the check comes after one.
  engine.RunFrames(1);
  EXPECT_FALSE(body->IsDead());
  // The hit still carries 80: the first leaves 20 of 100 and the second ends this life.
  body->ApplyDamage(hit);
  body->ApplyDamage(hit);
  EXPECT_EQ(hooks.deaths, 2) << "every life ends with one report";
}

TEST_F(KitRange, AHitShowsWhereItCameFromOnlyWhenItHurts) {
  DamageInfo hit;
  hit.amount = 10;
  hit.attacker = player;  // any object: the hit has a shooter
  hit.attackerPosition = {5, 1, 5};
  body->invulnerable = true;
  body->ApplyDamage(hit);
  EXPECT_EQ(HitSignals::Live().flashes, 0) << "a hit that does nothing shows nothing";
  body->invulnerable = false;
  body->ApplyDamage(hit);
  EXPECT_EQ(HitSignals::Live().flashes, 1);
  EXPECT_EQ(HitSignals::Live().sources, 1);
}

TEST_F(KitRange, DeadPlayerNeitherShootsNorMoves) {
  DamageInfo hit;
  hit.amount = 500;
  body->ApplyDamage(hit);
  // Taken after the death, so any distance found below was covered by a dead player.
  Vec3 before = player->transform()->position();
  controls.fire = true;
  controls.moveY = 1;
  engine.RunSeconds(0.5f);
  EXPECT_EQ(Unit("Rifle")->bulletsLeft, 30);
  EXPECT_NEAR(Math::Distance(before, player->transform()->position()), 0.0f, 1e-3f);
}

// Counts its calls, which tells one use per press from one use per frame.
struct Usable : Behaviour, PlayerUsable {
  int uses = 0;
  void UsedByPlayer(PlayerBody&) override { ++uses; }
};

TEST_F(KitRange, UseReachesAUsableSoldierPartWithinReachOnly) {
  // With the range's own target switched off, it cannot be what the use action meets.
  engine.Find("Target")->SetActive(false);
  SceneObject* soldier = engine.CreateObject("Soldier");
  // The usable sits on the soldier while the collider is on its child, so a use that meets the
  // chest must find its way to the parent.
  auto* usable = soldier->AddComponent<Usable>();
  SceneObject* chest = Box("Chest", Layers::HitZone, Vec3{0, 1.75f, 2}, Vec3{0.6f, 0.6f, 0.3f});
  chest->transform()->SetParent(soldier->transform());

  controls.use = true;
  engine.RunFrames(10);
  EXPECT_EQ(usable->uses, 1) << "one use per press";
  controls.use = false;
  // A frame with the control released makes the next use a fresh press; without it the count would
  // stay at 1 whatever the distance.
  engine.RunFrames(1);

  chest->transform()->SetPosition(Vec3{0, 1.75f, 5});  // beyond reach
  controls.use = true;
  engine.RunFrames(1);
  EXPECT_EQ(usable->uses, 1);
  controls.use = false;
  engine.RunFrames(1);

  chest->transform()->SetPosition(Vec3{0, 1.75f, 2});
  // Back at the distance that worked before, so only the layer can explain a refused use.
  chest->SetLayer(Layers::Cover);  // in reach, but not a soldier's body part
  controls.use = true;
  engine.RunFrames(1);
  EXPECT_EQ(usable->uses, 1);
}

TEST_F(KitRange, SightZoomLowersSensitivityAndNarrowsTheView) {
  LookController* look = Look();
  CameraRig* rig = body->cameraRig();
  // The rifle's factor is 0.5 here: 4 becomes 2 under zoom and returns to 4 on release.
  look->sensitivity = 4;
  controls.zoom = true;
  engine.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(look->sensitivityAmt, 2.0f) << "sensitivity x the rifle's zoom factor";
  EXPECT_FLOAT_EQ(rig->fieldOfView, Unit("Rifle")->zoomFOV);
  controls.zoom = false;
  engine.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(look->sensitivityAmt, 4.0f);
  EXPECT_FLOAT_EQ(rig->fieldOfView, rig->baseFieldOfView);
}

class FadeTest : public KitRange {
 protected:
  ScreenFade* fade() { return body->screenFade.Get(); }
  float Alpha() { return fade()->alpha; }
};

TEST_F(FadeTest, FadeOutRisesLinearlyReportsOnceAtBlackAndHidesASecondLater) {
  body->FadeOut(2.0f);
  EXPECT_TRUE(fade()->gameObject()->activeSelf()) << "a hidden fade shows itself";
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
  EXPECT_EQ(hooks.fadeOutsEnded, 0);
  // 1.95 s in all, just short of the end; the next 0.1 s crosses 2.0.
  engine.RunSeconds(0.95f);
  EXPECT_EQ(hooks.fadeOutsEnded, 0);
  engine.RunSeconds(0.1f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(hooks.fadeOutsEnded, 1);
  // About 2.95 s in, under a second since black, so the fade still shows; 0.2 s more takes it past
  // the hiding time.
  engine.RunSeconds(0.9f);
  EXPECT_TRUE(fade()->gameObject()->activeSelf());
  engine.RunSeconds(0.2f);
  EXPECT_FALSE(fade()->gameObject()->activeSelf());
  EXPECT_EQ(hooks.fadeOutsEnded, 1);
}

TEST_F(FadeTest, PausedGameTimeHoldsAFade) {
  body->FadeOut(2.0f);
  engine.RunSeconds(1.0f);
  float held = Alpha();
  Time::SetTimeScale(0);
  engine.RunSeconds(5.0f);
  EXPECT_FLOAT_EQ(Alpha(), held);
  EXPECT_EQ(hooks.fadeOutsEnded, 0);
  // The scale is set through a static call, so it has to be put back; the fade then goes on from
  // its held second and passes 2.0 s.
  Time::SetTimeScale(1);
  engine.RunSeconds(1.1f);
  EXPECT_EQ(hooks.fadeOutsEnded, 1);
}

TEST_F(FadeTest, ANewFadeOutStopsTheRunningOneAndFadeInCallsNobody) {
  body->FadeOut(2.0f);
  engine.RunSeconds(1.5f);
  body->FadeOut(2.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "starts again from clear";
  // Long enough for both fades to have ended, so a single report means the first one was dropped.
  engine.RunSeconds(2.1f);
  EXPECT_EQ(hooks.fadeOutsEnded, 1) << "the stopped fade never reports";

  ScreenFade* own = fade();
  own->Fade(Color{0, 0, 0, 1}, 1.0f, FadeDirection::In);
  engine.RunSeconds(1.5f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(hooks.fadeOutsEnded, 1);
}

TEST_F(KitRange, DeathClearsTheCrosshairsAim) {
  auto* crosshair = body->crosshairAnimator.Get();
  // Set by hand, so that a false afterwards can only come from the death.
  crosshair->SetBool("aimed", true);
  DamageInfo hit;
  hit.amount = 500;
  body->ApplyDamage(hit);
  EXPECT_FALSE(crosshair->GetBool("aimed"));
}

}  // namespace
}  // namespace kit_test
