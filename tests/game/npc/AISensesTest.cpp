// What a soldier notices: the player's shots through walls within hearing range (never a silent
// weapon's), a calm soldier's blind back that a sprinting player gives away, and a companion that
// does not count an enemy as visible when the player stands in its line of fire.
#include "game/npc/NpcArena.h"

namespace npc_test {
namespace {

class AISensesTest : public NpcArena {};

TEST_F(AISensesTest, ShotsAreHeardThroughTheWallWithinListenRangeUnlessSilent) {
  struct Case {
    const char* what;
    float playerZ;     // the soldier stands at z = -5, the wall at z = 0
    bool silent;
    float shotAgo;     // seconds before the soldier's next look
    float landedAgo;   // seconds since the player last landed from a drop
    bool heard;
  };
  const Case cases[] = {
      {"a shot behind the wall", 5, false, 0, 100, true},
      {"a silent weapon", 5, true, 0, 100, false},
      {"beyond listenRange", 27, false, 0, 100, false},
      {"a shot more than 2 s old", 5, false, 2.5f, 100, false},
      {"right after landing from a drop", 5, false, 0, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadArena("Wall");
    MakePlayer({0, 0, c.playerZ});
    AI* soldier = Spawn("EnemySoldier", {0, 0, -5}, 180);
    Run(1.5f);
    ASSERT_EQ(player.rack->CurrentWeaponUnit(), player.rifle);
    ASSERT_FALSE(soldier->heardPlayer);
    player.rifle->silentShots = c.silent;
    player.rifle->shootStartTime = Time::time() - c.shotAgo;
    player.mover->dropTime = Time::time() - c.landedAgo;
    Run(0.4f);
    EXPECT_EQ(soldier->heardPlayer, c.heard);
    if (c.heard) {
      EXPECT_TRUE(TargetsPlayer(soldier));
      EXPECT_EQ(soldier->state(), SoldierState::AttackTarget);
      EXPECT_GT(soldier->timeout, Time::time() + 5.0f);
      const float before = Flat(Feet(soldier), player.Feet());
      Run(2.0f);
      EXPECT_LT(Flat(Feet(soldier), player.Feet()), before - 2.0f) << "runs towards the shot";
    } else {
      EXPECT_NE(soldier->state(), SoldierState::AttackTarget);
    }
  }
}

TEST_F(AISensesTest, CalmSoldierDoesNotSeeThePlayerBehindItUntilHeSprints) {
  LoadArena("OpenGround");
  MakePlayer({0, 0, -8});
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0});
  Run(2.0f);
  EXPECT_TRUE(TargetsPlayer(soldier)) << "the roster hands it the player";
  EXPECT_FALSE(soldier->targetVisible);
  EXPECT_TRUE(soldier->playerIsBehind);
  EXPECT_EQ(soldier->state(), SoldierState::StandWatch);

  player.mover->sprintActive = true;
  Run(0.4f);
  EXPECT_TRUE(soldier->targetVisible);
  EXPECT_FALSE(soldier->playerIsBehind);
  EXPECT_EQ(soldier->state(), SoldierState::AttackTarget) << soldier->DebugDump();
}

TEST_F(AISensesTest, PlayerInFrontOfACalmSoldierIsSeen) {
  LoadArena("OpenGround");
  MakePlayer({0, 0, 8});
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0});
  Run(2.0f);
  EXPECT_TRUE(soldier->targetVisible);
  EXPECT_TRUE(TargetsPlayer(soldier));
}

TEST_F(AISensesTest, CompanionDoesNotSeeItsEnemyThroughThePlayer) {
  LoadArena("OpenGround");
  MakePlayer({0, 0, 6});
  AI* companion = Spawn("CompanionSoldier", {0, 0, 0});
  // Facing away, it sees neither the player nor the companion behind it, and never shoots.
  AI* enemy = Spawn("EnemySoldier", {0, 0, 12});
  Run(2.5f);
  ASSERT_EQ(companion->TargetAIComponent.Get(), enemy);
  EXPECT_FALSE(companion->targetVisible);
  EXPECT_TRUE(companion->sightBlocked);

  player.PlaceFeet({3, 0, 6});
  Run(0.4f);
  EXPECT_TRUE(companion->targetVisible);
}

}  // namespace
}  // namespace npc_test
