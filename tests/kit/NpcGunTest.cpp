// The soldier's gun: one hit-scan shot per Fire towards the agent's aim point within its spread,
// hurting the first thing it strikes (another soldier's hit zone, the player's body; never its own
// soldier), a clip that empties and reloads with the reload pose, and the shortest interval between
// shots.
#include "kit/StandInSoldier.h"

#include "kit/PlayerBody.h"
#include "platform/physics/CharacterController.h"

namespace soldier_kit_test {
namespace {

class NpcGunTest : public SoldierKitTest {
 protected:
  NpcGunTest() {
    shooter = MakeSoldier("Shooter", {0, 0.9f, 0});
    victim = MakeSoldier("Victim", {0, 0.9f, 10}, 1);
    gun = shooter->gameObject()->GetComponent<NpcGun>();
    gun->damage = 7;
    // The aim is a fixed point, not a link to the victim, so tests with another target overwrite
    // it.
    shooter->aim = victim->transform()->position();
    engine.Step();
  }
  StandInAgent* shooter = nullptr;
  StandInAgent* victim = nullptr;
  NpcGun* gun = nullptr;
};

TEST_F(NpcGunTest, ShotGoesWithinTheSpreadAndHurtsWhatItStrikesFirst) {
  NpcHealth* health = victim->gameObject()->GetComponent<NpcHealth>();
  gun->spread = 0;
  ASSERT_TRUE(gun->Fire());
  const Vec3 eye = shooter->transform()->position() + Vec3(0, shooter->eye, 0);
  EXPECT_EQ(gun->lastShotOrigin, eye) << "from the eye when the gun has no muzzle";
  EXPECT_LT(Math::Angle(gun->lastShotDirection, shooter->aim - eye), 0.01f);
  ASSERT_TRUE(gun->lastShotStruck);
  EXPECT_EQ(gun->lastShotStruck->name, "Victim Body");
  // One hit of 7 from a full 100 leaves 93.
  EXPECT_FLOAT_EQ(health->hitPoints, 93);
  ASSERT_EQ(victim->damageBefore.size(), 1u);

  // A third soldier in the line of fire takes the shot instead.
  StandInAgent* between = MakeSoldier("Between", {0, 0.9f, 5}, 2);
  // Lets the interval since the first shot run out, or the gun would refuse the second.
  engine.RunSeconds(0.5f);
  gun->Fire();
  EXPECT_EQ(gun->lastShotStruck->name, "Between Body");
  // The aim point is still the victim's position, so its unchanged count shows that the shot
  // stopped at the soldier in between.
  EXPECT_EQ(victim->damageBefore.size(), 1u);
  EXPECT_EQ(between->damageBefore.size(), 1u);
}

TEST_F(NpcGunTest, ATargetSeenOverALowWallIsHitThoughTheMuzzleIsBelowTheTop) {
  const float eye = 0.9f + shooter->eye;
  engine.BeginConstruction();
  SceneObject* muzzle = engine.CreateObject("Muzzle");
  muzzle->transform()->SetParent(shooter->transform(), false);
  // The muzzle sits 0.3 below the eye and the wall's top only 0.1 below it, so a shot from the
  // muzzle would meet the wall while one from the eye clears it.
  muzzle->transform()->SetLocalPosition({0, shooter->eye - 0.3f, 0.6f});
  SceneObject* wall = engine.CreateObject("Low Wall");
  wall->SetLayer(Layers::Level);
  // Centred at half its own height, the wall stands on y = 0 and reaches up to eye - 0.1.
  wall->transform()->SetPosition({0, (eye - 0.1f) / 2, 3});
  auto* box = wall->AddComponent<BoxCollider>();
  box->size = {4, eye - 0.1f, 0.5f};
  box->isStatic = true;
  engine.EndConstruction();
  gun->muzzle = muzzle->transform();
  shooter->aim = victim->transform()->position() + Vec3(0, victim->eye, 0);
  gun->spread = 0;
  engine.Step();
  ASSERT_TRUE(gun->Fire());
  ASSERT_TRUE(gun->lastShotStruck);
  EXPECT_EQ(gun->lastShotStruck->name, "Victim Body") << "the shot leaves from the eye that saw the target";
}

TEST_F(NpcGunTest, SpreadScattersShotsWithinItsCone) {
  gun->spread = 3;
  // With no interval and the clip topped up before each shot, all 200 calls must fire, which the
  // ASSERT in the loop relies on.
  gun->fireInterval = 0;
  gun->ammo = -1;
  const Vec3 eye = shooter->transform()->position() + Vec3(0, shooter->eye, 0);
  float widest = 0;
  for (int i = 0; i < 200; ++i) {
    gun->bulletsLeft = gun->bulletsPerClip;
    ASSERT_TRUE(gun->Fire());
    widest = std::max(widest, Math::Angle(gun->lastShotDirection, shooter->aim - eye));
    engine.Step();
  }
  EXPECT_LE(widest, 3.0f + 1e-3f);
  // A gun that ignored its spread would pass the upper limit, so the widest of the 200 shots must
  // also go beyond half of it.
  EXPECT_GT(widest, 1.5f);
}

TEST_F(NpcGunTest, HurtsThePlayersBody) {
  engine.BeginConstruction();
  SceneObject* player = engine.CreateObject("Player");
  player->SetLayer(Layers::Player);
  player->transform()->SetPosition({6, 0.95f, 0});
  player->AddComponent<CharacterController>()->height = 1.9f;
  PlayerBody* body = player->AddComponent<PlayerBody>();
  engine.EndConstruction();
  // A quarter of the 1.9 height above the centre, so the aim point is 1.425 up, well inside the
  // capsule.
  shooter->aim = player->transform()->position() + Vec3(0, 0.475f, 0);
  gun->spread = 0;
  ASSERT_TRUE(gun->Fire());
  EXPECT_EQ(gun->lastShotStruck.Get(), player);
  EXPECT_FLOAT_EQ(body->hitPoints, body->maxHitPoints - 7);
}

TEST_F(NpcGunTest, NeverHitsItsOwnSoldier) {
  // Aiming at a point inside its own body, past which there is nothing.
  shooter->aim = shooter->transform()->position() + Vec3(0, -0.5f, 0.1f);
  gun->spread = 0;
  gun->Fire();
  // damageBefore gains an entry for each hit reported to the agent, so an empty list means that
  // the shot passed through its own hit zones.
  EXPECT_TRUE(shooter->damageBefore.empty());
}

TEST_F(NpcGunTest, EmptyClipReloadsWithTheReloadPoseThenFiresAgain) {
  gun->bulletsPerClip = 3;
  gun->bulletsLeft = 3;
  gun->ammo = 4;
  gun->reloadTime = 1;
  Animator* animator = shooter->gameObject()->GetComponent<Animator>();
  int shots = 0;
  // Calls come 0.2 s apart. Those at 0, 0.2 and 0.4 s empty the clip, the reload that starts with
  // the third shot refuses the next four, and those at 1.4, 1.6 and 1.8 s fire again.
  for (int i = 0; i < 10; ++i) {
    shots += gun->Fire() ? 1 : 0;
    engine.RunSeconds(0.2f);
  }
  // 3 shots, a reload of 1 s, 3 more, then the last cartridge of the reserve after another reload.
  EXPECT_EQ(shots, 6);
  // The sixth shot began a second reload only 0.2 s ago, so the animator is still in the reload
  // pose.
  EXPECT_EQ(animator->GetInteger("AnimState"), 4);
  engine.RunSeconds(1.2f);
  // The first reload took 3 of the 4 spare cartridges, so the second finds just 1 for a clip of 3.
  EXPECT_EQ(gun->bulletsLeft, 1);
  EXPECT_EQ(gun->ammo, 0);
  EXPECT_TRUE(gun->Fire());
  // Twice the reload time, so a reload still pending would have ended before the gun is tried
  // again.
  engine.RunSeconds(2);
  EXPECT_FALSE(gun->Fire()) << "clip and reserve are empty";
  EXPECT_FALSE(gun->reloading);
}

TEST_F(NpcGunTest, KeepsItsFireIntervalAndStaysSilentWhenSwitchedOff) {
  gun->fireInterval = 0.5f;
  EXPECT_TRUE(gun->Fire());
  EXPECT_FALSE(gun->Fire());
  engine.RunSeconds(0.3f);
  EXPECT_FALSE(gun->Fire());
  // Now 0.6 s after the first shot, past the 0.5 s interval. The refused calls in between did not
  // start the wait again.
  engine.RunSeconds(0.3f);
  EXPECT_TRUE(gun->Fire());
  gun->SetEnabled(false);
  // Far longer than the interval, so the refusal that follows can only come from the gun being
  // switched off.
  engine.RunSeconds(1);
  EXPECT_FALSE(gun->Fire());
  // Refused calls are not counted, only the two that fired.
  EXPECT_EQ(gun->shotsFired, 2);
}

}  // namespace
}  // namespace soldier_kit_test
