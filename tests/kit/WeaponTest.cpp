// The player's weapons: hit-scan shots by layer mask, fire rate, clip and reserve, reloading, recoil,
// and the rack's slots and selection.
#include "KitRange.h"
#include "platform/core/Time.h"

namespace kit_test {
namespace {

// Sets the shared controls, runs frames or seconds of the engine, and then reads the weapon units,
// the rack, the targets and the hooks to see what followed. A table of layer pairs covers what a
// shot can hit or pass through. The other tests start from a rifle in hand with 30 cartridges
// loaded and 60 in reserve, and follow firing, reloading and switching. Timing matters throughout:
// a control acts only once a frame runs, and reloads and switches take a set time.
struct MaskCase {
  const char* name;
  int targetLayer;
  int blockerLayer;  // -1: nothing between the player and the target
  bool hit;
};

class ShotMaskTest : public KitRange, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ShotMaskTest, ShotHitsWhatTheBulletMaskHolds) {
  const MaskCase& c = GetParam();
  // The range's own target is switched off so that it cannot take or block the shot meant for the
  // box below.
  engine.Find("Target")->SetActive(false);
  SceneObject* target = Box("Aim", c.targetLayer, Vec3{0, 1.75f, 8}, Vec3{1, 1, 0.2f}, true);
  // The blocker stands half way and is twice as wide and high as the target, so a straight shot
  // cannot pass beside it.
  if (c.blockerLayer >= 0) Box("Between", c.blockerLayer, Vec3{0, 1.75f, 4}, Vec3{2, 2, 0.2f});

  WeaponUnit* rifle = rack->CurrentWeaponUnit();
  ASSERT_EQ(rifle, Unit("Rifle"));
  controls.fire = true;
  engine.RunFrames(1);
  controls.fire = false;

  // Checked in every case, since a shot that is blocked or misses still costs its cartridge.
  EXPECT_EQ(rifle->bulletsLeft, 29) << "one cartridge fired";
  auto* shot = target->GetComponent<ShootingTarget>();
  EXPECT_EQ(shot->hits, c.hit ? 1 : 0);
  if (c.hit) {
    EXPECT_FLOAT_EQ(shot->lastHit.amount, rifle->damage);
    EXPECT_TRUE(shot->lastHit.byPlayer);
    EXPECT_EQ(shot->lastHit.attacker.Get(), player);
    // The box is centred at z = 8 and is 0.2 thick, so its near face is at 8 - 0.1 = 7.9.
    EXPECT_NEAR(shot->lastHit.point.z, 7.9f, 1e-3f) << "struck on the near face";
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, ShotMaskTest,
                         ::testing::Values(MaskCase{"HitZoneInTheOpen", Layers::HitZone, -1, true},
                                           MaskCase{"LevelTargetInTheOpen", Layers::Level, -1, true},
                                           MaskCase{"SoldierCapsuleIsNotShot", Layers::SoldierBody, -1, false},
                                           MaskCase{"ThroughThePlayersOwnLayer", Layers::HitZone, Layers::Player, true},
                                           MaskCase{"ThroughAnAimAssistMarker", Layers::HitZone, Layers::AimAssist, true},
                                           MaskCase{"StoppedByAWall", Layers::HitZone, Layers::Level, false},
                                           MaskCase{"StoppedByCover", Layers::HitZone, Layers::Cover, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitRange, HoldingFireFollowsTheFireRateEmptiesTheClipAndReloadsFromTheReserve) {
  WeaponUnit* rifle = Unit("Rifle");
  controls.fire = true;
  engine.RunFrames(1);
  EXPECT_GT(Look()->recoilY, 0.0f) << "each shot kicks the view up";
  // With the frame above this makes one second. Shots at 0, 0.1 and so on to 0.9 s are ten, which
  // leaves 30 - 10 = 20.
  engine.RunSeconds(1.0f - 1.0f / 60.0f);
  // One shot at once and one every 0.1 s after it.
  EXPECT_EQ(rifle->bulletsLeft, 20);
  // The tolerance is far below one frame, so a shot that came a frame early or late would fail
  // here.
  EXPECT_NEAR(rifle->shootStartTime, 57.0f / 60.0f, 1e-4f);

  engine.RunSeconds(2.1f);  // the rest of the clip; with the trigger still held the reload starts
  EXPECT_EQ(rifle->bulletsLeft, 0);
  EXPECT_TRUE(rifle->reloading);
  // The reserve is still whole while the reload runs. It drops only when the clip is filled, 60 -
  // 30 = 30 below.
  EXPECT_EQ(rifle->ammo, 60);
  controls.fire = false;
  engine.RunSeconds(1.6f);
  EXPECT_FALSE(rifle->reloading);
  EXPECT_EQ(rifle->bulletsLeft, 30);
  EXPECT_EQ(rifle->ammo, 30);

  engine.RunSeconds(3.0f);
  EXPECT_FLOAT_EQ(Look()->recoilY, 0.0f) << "the kick settles once the shooting stops";
  EXPECT_EQ(rifle->bulletsLeft, 30) << "nothing fires without the fire control";
}

TEST_F(KitRange, APausedGameFiresNoShot) {
  WeaponUnit* rifle = Unit("Rifle");
  Time::SetTimeScale(0);
  controls.fire = true;  // auto-shoot keeps the trigger down while the crosshair rests on a soldier
  engine.RunFrames(30);
  EXPECT_EQ(rifle->bulletsLeft, 30);
  EXPECT_FLOAT_EQ(Look()->recoilY, 0.0f);
  // The trigger is still held, so the very next frame must fire. The EXPECT checks above do not
  // end the test, so the time scale is put back even when one fails.
  Time::SetTimeScale(1);
  engine.RunFrames(1);
  EXPECT_EQ(rifle->bulletsLeft, 29) << "the trigger works again once the game goes on";
}

TEST_F(KitRange, AnEmptiedClipReloadsByItselfOnceTheTriggerIsLetGo) {
  WeaponUnit* rifle = Unit("Rifle");
  // One cartridge lets a single frame empty the clip.
  rifle->bulletsLeft = 1;
  controls.fire = true;
  engine.RunFrames(1);
  controls.fire = false;
  engine.RunFrames(1);
  EXPECT_TRUE(rifle->reloading);
  engine.RunSeconds(1.6f);
  EXPECT_EQ(rifle->bulletsLeft, 30);
  EXPECT_EQ(rifle->ammo, 30);
}

TEST_F(KitRange, AnEmptyWeaponWithoutReserveOnlyClicks) {
  WeaponUnit* rifle = Unit("Rifle");
  rifle->bulletsLeft = 0;
  rifle->ammo = 0;
  controls.fire = true;
  engine.RunSeconds(0.5f);
  EXPECT_FALSE(rifle->reloading);
  EXPECT_EQ(engine.Find("Target")->GetComponent<ShootingTarget>()->hits, 0);
}

TEST_F(KitRange, ReloadControlTopsUpAPartClip) {
  WeaponUnit* rifle = Unit("Rifle");
  rifle->bulletsLeft = 12;
  controls.reload = true;
  engine.RunFrames(1);
  EXPECT_TRUE(rifle->reloading);
  controls.fire = true;
  engine.RunSeconds(1.0f);
  EXPECT_EQ(rifle->bulletsLeft, 12) << "no shot while reloading";
  // Let go before the reload ends, or the full clip would lose a cartridge before it is counted.
  controls.fire = false;
  engine.RunSeconds(0.6f);
  EXPECT_EQ(rifle->bulletsLeft, 30);
  // Only the missing cartridges are taken: 30 - 12 = 18, and 60 - 18 = 42.
  EXPECT_EQ(rifle->ammo, 42);
}

TEST_F(KitRange, RackSlotsFollowTheCatalogueNumberPlusTwo) {
  ASSERT_EQ(rack->weaponOrder.size(), 5u) << "inactive units count too";
  EXPECT_EQ(rack->GetWeaponIndex(static_cast<GameWeapons>(1)), 3);
  EXPECT_EQ(rack->GetWeaponIndex(static_cast<GameWeapons>(2)), 4);
  // Adding two would give 1 here, so the slot comes from a search that stops at the first match.
  EXPECT_EQ(rack->GetWeaponIndex(static_cast<GameWeapons>(-1)), 0) << "the first unit with that key";
  // The count is one past the last slot, 4, so a caller must compare the result with the size
  // before using it as an index.
  EXPECT_EQ(rack->GetWeaponIndex(static_cast<GameWeapons>(7)), 5) << "a weapon the rack lacks gives the count";
}

TEST_F(KitRange, TheChosenSlotIsInHandBeforeTheFirstFrame) {
  // The stored choice was nothing (slot 2, not carried): the first carried weapon is drawn instead,
  // and the game hears of it during the scene's start.
  EXPECT_EQ(rack->firstWeapon, 2);
  EXPECT_EQ(rack->currentWeapon, 3);
  ASSERT_FALSE(hooks.weapons.empty());
  EXPECT_EQ(hooks.weapons.front(), Unit("Rifle"));
  EXPECT_TRUE(Unit("Rifle")->gameObject()->activeSelf());
  EXPECT_FALSE(Unit("Shotgun")->gameObject()->activeSelf());
}

TEST_F(KitRange, SelectionDrawsOnlyCarriedWeaponsAndReportsItsEnd) {
  hooks.weapons.clear();
  rack->SelectWeapon(4);  // the shotgun is not carried
  engine.RunSeconds(1.0f);
  EXPECT_EQ(rack->currentWeapon, 3);
  EXPECT_TRUE(hooks.weapons.empty());

  // Giving a weapon also starts drawing it, with no separate call to SelectWeapon.
  rack->GiveWeapon(4);
  EXPECT_TRUE(rack->switching);
  controls.fire = true;
  // At 0.3 s the shotgun is still being drawn. The whole switch takes 0.6 s, which the 0.4 s
  // further down completes.
  engine.RunSeconds(0.3f);  // the rifle goes away (0.2 s), the shotgun is drawn (0.4 s): no shot meanwhile
  EXPECT_EQ(Unit("Shotgun")->bulletsLeft, 8);
  EXPECT_EQ(Unit("Rifle")->bulletsLeft, 30);
  EXPECT_TRUE(hooks.weapons.empty()) << "reported at the end of the selection, not before";
  engine.RunSeconds(0.4f);
  EXPECT_FALSE(rack->switching);
  ASSERT_EQ(hooks.weapons.size(), 1u);
  EXPECT_EQ(hooks.weapons[0], Unit("Shotgun"));
  EXPECT_FALSE(Unit("Rifle")->gameObject()->activeSelf());
  engine.RunFrames(1);
  EXPECT_EQ(Unit("Shotgun")->bulletsLeft, 7);
  // At least one, because the number of pellets that strike is not fixed by this test.
  EXPECT_GE(engine.Find("Target")->GetComponent<ShootingTarget>()->hits, 1) << "pellets on the target";
}

TEST_F(KitRange, SwitchControlsCycleCarriedCatalogueWeapons) {
  Unit("Shotgun")->haveWeapon = true;
  controls.nextWeapon = true;
  // One second outlasts the 0.6 s switch, and the rack must stop at slot 4 after one press instead
  // of cycling on.
  engine.RunSeconds(1.0f);
  EXPECT_EQ(rack->currentWeapon, 4);
  controls.nextWeapon = true;
  engine.RunSeconds(1.0f);
  EXPECT_EQ(rack->currentWeapon, 3) << "wraps past the units that are no weapon";
  controls.weaponSlot = 4;
  engine.RunSeconds(1.0f);
  EXPECT_EQ(rack->currentWeapon, 4);
}

TEST_F(KitRange, OffhandThrowFiresWithoutChangingTheWeaponInHand) {
  WeaponUnit* shotgun = Unit("Shotgun");
  shotgun->haveWeapon = true;
  // The second argument makes this an offhand throw. No frame runs before the checks, so the
  // cartridge is spent within the call itself.
  rack->SelectWeapon(4, true);
  EXPECT_EQ(shotgun->bulletsLeft, 7);
  EXPECT_EQ(rack->currentWeapon, 3);
  EXPECT_FALSE(rack->switching);
}

TEST_F(KitRange, InitWeaponWithoutAStockMarksTheUnitCarried) {
  WeaponUnit* shotgun = Unit("Shotgun");
  shotgun->InitWeapon();
  EXPECT_TRUE(shotgun->haveWeapon);
  EXPECT_TRUE(shotgun->isInitializeStats);
  EXPECT_EQ(shotgun->bulletsLeft, 8) << "without the game's stock the template's cartridges stay";
}

}  // namespace
}  // namespace kit_test
