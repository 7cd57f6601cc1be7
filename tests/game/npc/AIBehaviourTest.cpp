// What a soldier does over time: patrols back and forth (or once), watches a lone post, chases a
// target it sees, stops, turns and shoots within range, searches for 6 s after losing sight, widens
// its range after a hit, hunts without giving up, fights soldiers of the other side, and, as a
// companion, keeps up with the player.
#include "game/npc/NpcArena.h"

#include "kit/WaypointSet.h"

namespace npc_test {
namespace {

// Each test loads an arena, spawns soldiers in it, with a player where one is needed, and steps
// the engine while it reads the agent's public fields. Spawn hands the soldier to a callback that
// sets its orders, such as a waypoint group or hunting. Since behaviour takes time, checks come
// after Run for a fixed stretch, after RunUntil for a condition with a time limit, or inside a
// frame loop when the exact moment matters. Loops count 60 frames to a second, and distances are
// flat ones between feet.
class AIBehaviourTest : public NpcArena {
 protected:
  /// Names of the waypoints the soldier reached, in order, over `seconds`.
  std::vector<std::string> PatrolFor(AI* soldier, float seconds) {
    // A waypoint counts as reached when curWayPoint moves off it. One the soldier is still heading
    // for, or where its patrol ended with the pointer unchanged, is therefore not in the list.
    std::vector<std::string> reached;
    Transform* current = soldier->curWayPoint.Get();
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      engine.Step();
      Transform* now = soldier->curWayPoint.Get();
      if (now != current) {
        // A null pointer before the first waypoint is chosen is no arrival, so it adds nothing.
        if (current) reached.push_back(current->gameObject()->name);
        current = now;
      }
    }
    return reached;
  }
};

TEST_F(AIBehaviourTest, PatrolGoesBackAndForthAlongTheRoute) {
  LoadArena("OpenGround");
  WaypointSet* route = engine.Find("Route")->GetComponent<WaypointSet>();
  AI* soldier = Spawn("EnemySoldier", {-17, 0, 20}, 90, [&](AI& ai) {
    ai.waypointGroup = route;
    ai.walkOnPatrol = false;
  });
  const std::vector<std::string> reached = PatrolFor(soldier, 18);
  // Must stop the test here if the list is short, because the next check reads up to begin() + 5.
  ASSERT_GE(reached.size(), 5u) << soldier->DebugDump();
  EXPECT_EQ(std::vector<std::string>(reached.begin(), reached.begin() + 5),
            (std::vector<std::string>{"A", "B", "C", "B", "A"}));
  EXPECT_EQ(soldier->state(), SoldierState::Patrol);
}

TEST_F(AIBehaviourTest, PatrolOnceStopsAndWatchesAtTheLastWaypoint) {
  LoadArena("OpenGround");
  WaypointSet* route = engine.Find("Route")->GetComponent<WaypointSet>();
  AI* soldier = Spawn("EnemySoldier", {-17, 0, 20}, 90, [&](AI& ai) {
    ai.waypointGroup = route;
    ai.walkOnPatrol = false;
    ai.patrolOnce = true;
  });
  // C is missing although the soldier ends there: the pointer stays on C, and PatrolFor lists a
  // waypoint only once the pointer leaves it.
  EXPECT_EQ(PatrolFor(soldier, 14), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(soldier->state(), SoldierState::StandWatch);
  const Vec3 c = engine.FindPath("Route/C")->transform()->position();
  // The watch post is the waypoint's exact position, not the place where the feet came to rest,
  // hence the exact match here and the 2.5 unit tolerance below.
  EXPECT_EQ(soldier->startPosition, c);
  Run(5);
  EXPECT_LT(Flat(Feet(soldier), c), 2.5f);
}

TEST_F(AIBehaviourTest, SingleWaypointPatrolEndsOnArrivalAndWatchesThere) {
  LoadArena("OpenGround");
  WaypointSet* post = engine.Find("Lone Post")->GetComponent<WaypointSet>();
  AI* soldier = Spawn("EnemySoldier", {-20, 0, -20}, 0, [&](AI& ai) { ai.waypointGroup = post; });
  Run(0.5f);
  EXPECT_EQ(soldier->state(), SoldierState::Patrol);
  const Vec3 p = post->wayPoints[0]->position();
  ASSERT_TRUE(RunUntil([&] { return soldier->state() == SoldierState::StandWatch; }, 10));
  EXPECT_LT(Flat(Feet(soldier), p), 2.5f);
  EXPECT_EQ(soldier->startPosition, p);
  Run(4);
  EXPECT_LT(Flat(Feet(soldier), p), 2.5f);
}

TEST_F(AIBehaviourTest, ChasesFromAfarWithoutShootingThenStopsTurnsAndShoots) {
  LoadArena("OpenGround");
  // Off the soldier's axis: a turn towards a point straight along an axis ends at once.
  MakePlayer({1, 0, 20});
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0}, 90);
  NpcGun* gun = soldier->NpcGunComponent.Get();
  NavMeshAgent* nav = soldier->gameObject()->GetComponent<NavMeshAgent>();
  // Distances are never negative, so -1 marks an event that has not happened, and the range checks
  // after the loop fail on it.
  float stoppedAt = -1;
  float firstShotAt = -1;
  bool moved = false;
  for (int frame = 0; frame < 8 * 60 && firstShotAt < 0; ++frame) {
    engine.Step();
    const float d = Flat(Feet(soldier), player.Feet());
    // The agent's speed may also be 0 before the chase begins. The soldier starts about 20.02
    // units away, so a stop counts only once it has come nearer than 19.
    moved = moved || d < 19;
    if (stoppedAt < 0 && moved && nav->speed == 0) stoppedAt = d;
    if (gun->shotsFired > 0) firstShotAt = d;
    // Asked every frame, so a single early shot fails at the distance where it was fired.
    if (d > 15) {
      ASSERT_EQ(gun->shotsFired, 0) << "shot from " << d;
    }
  }
  ASSERT_GT(firstShotAt, 0) << soldier->DebugDump();
  EXPECT_GT(stoppedAt, 12.0f);
  EXPECT_LE(stoppedAt, 15.0f);
  EXPECT_NEAR(firstShotAt, stoppedAt, 0.3f) << "it stands while it turns and shoots";
}

TEST_F(AIBehaviourTest, WithinShootRangeItTurnsOnTheSpotAndShootsOnceItFacesTheTarget) {
  LoadArena("OpenGround");
  // About 14.04 units away, within the 15 at which a chase ends, so the soldier has no reason to
  // leave its place.
  MakePlayer({1, 0, 14});
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0}, 90);
  const Vec3 start = Feet(soldier);
  NpcGun* gun = soldier->NpcGunComponent.Get();
  ASSERT_TRUE(RunUntil([&] { return gun->shotsFired > 0; }, 5)) << soldier->DebugDump();
  Vec3 aim = soldier->lastVisibleTargetPosition - soldier->transform()->position();
  // Drops the height difference so that the angle measures only the turn on the ground.
  aim.y = 0;
  EXPECT_LT(Math::Angle(soldier->transform()->forward(), aim), 3.5f);
  EXPECT_LT(Flat(Feet(soldier), start), 0.5f);
  EXPECT_EQ(soldier->AnimatorComponent->TriggerCount("Attack"), 1);
}

TEST_F(AIBehaviourTest, GivesUpSixSecondsAfterLosingSight) {
  LoadArena("Wall");
  MakePlayer({0, 0, -3});
  AI* soldier = Spawn("EnemySoldier", {0, 0, -10});
  ASSERT_TRUE(RunUntil([&] { return soldier->targetVisible; }, 3));
  Run(1);
  player.PlaceFeet({0, 0, 6});  // behind the wall, out of reach
  // Every sighting sets the search time to 6 s ahead; the last one before the player vanished counts.
  float searchUntil = soldier->timeout;
  const float vanished = Time::time();
  while (soldier->target && Time::time() < vanished + 10) {
    // Read before the step, so it keeps the search time that was in force going into the step that
    // drops the target.
    searchUntil = soldier->timeout;
    engine.Step();
    if (soldier->target) {
      EXPECT_TRUE(TargetsPlayer(soldier));
    }
  }
  const float gaveUp = Time::time();
  EXPECT_GE(gaveUp, searchUntil);
  EXPECT_LE(gaveUp, searchUntil + 0.35f);
  // The bound is 4.5 s and not 6 because the 6 s run from the last sighting, which may lie
  // somewhat before the player vanished.
  EXPECT_GT(gaveUp, vanished + 4.5f);
  EXPECT_GT(Feet(soldier).z, -3.0f) << "it ran towards where the player was";
  EXPECT_EQ(soldier->state(), SoldierState::StandWatch);
  EXPECT_EQ(soldier->stateReason(), "attack over: lost sight for 6 s");
}

TEST_F(AIBehaviourTest, HitWidensTheRangeSixFoldForSixSeconds) {
  LoadArena("OpenGround");
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0});
  Run(1.5f);
  EXPECT_EQ(soldier->attackRangeAmt, 30);
  // The hit carries only an amount and there is no player, so the range has to widen without
  // anyone to blame for it.
  DamageInfo hit;
  hit.amount = 1;
  soldier->NpcHealthComponent->TakeHit(hit);
  const float hitAt = Time::time();
  Run(0.4f);
  // Six times the usual 30.
  EXPECT_EQ(soldier->attackRangeAmt, 180);
  ASSERT_TRUE(RunUntil([&] { return soldier->attackRangeAmt == 30; }, 8));
  EXPECT_GE(Time::time(), hitAt + 6.0f);
  EXPECT_LE(Time::time(), hitAt + 6.4f);
}

TEST_F(AIBehaviourTest, HitSoldierPicksUpAPlayerBeyondItsUsualRange) {
  LoadArena("OpenGround");
  MakePlayer({0, 0, 36});
  // From z -14 to z 36 is 50 units: outside the usual range of 30, inside the 180 that follows a
  // hit. The hit below names no attacker, so the soldier has to find the player by itself.
  AI* soldier = Spawn("EnemySoldier", {0, 0, -14});
  Run(2);
  EXPECT_FALSE(soldier->target) << "50 units is beyond the range of 30";
  DamageInfo hit;
  hit.amount = 1;
  soldier->NpcHealthComponent->TakeHit(hit);
  EXPECT_TRUE(RunUntil([&] { return soldier->targetVisible && TargetsPlayer(soldier); }, 1));
}

TEST_F(AIBehaviourTest, HunterNeverGivesUp) {
  LoadArena("Wall");
  MakePlayer({0, 0, 20});
  AI* hunter = Spawn("EnemySoldier", {0, 0, -20}, 0, [](AI& ai) { ai.huntPlayer = true; });
  // More than three times the 6 s after which an ordinary soldier gives up.
  Run(20);
  EXPECT_TRUE(TargetsPlayer(hunter));
  EXPECT_TRUE(hunter->IsRoutineRunning("AttackTarget"));
  EXPECT_GT(Feet(hunter).z, -2.5f) << "it ran up to the wall between them";
}

TEST_F(AIBehaviourTest, SoldiersOfOppositeSidesFightItOutDownTheCorridor) {
  LoadArena("Corridor");
  MakePlayer({4.5f, 0, -33});  // outside the corridor's walls, out of everyone's way
  AI* companion = Spawn("CompanionSoldier", {0, 0, -12});
  // The two start about 24 units apart, so ending within 15.5 proves that they moved towards each
  // other.
  AI* enemy = Spawn("EnemySoldier", {0.5f, 0, 12}, 180);
  enemy->NpcHealthComponent->hitPoints = 24;
  // Either death ends the wait, so that a lost fight fails at the next check instead of using up
  // the 90 s.
  ASSERT_TRUE(RunUntil([&] { return enemy->die || companion->die; }, 90)) << companion->DebugDump() << enemy->DebugDump();
  EXPECT_TRUE(enemy->die) << "three hits of the companion's 8 beat twenty of the enemy's 5";
  EXPECT_EQ(enemy->NpcHealthComponent->killingHit().attacker.Get(), companion->gameObject());
  EXPECT_LT(Flat(Feet(companion), Feet(enemy)), 15.5f) << "they closed in to shooting range";
  EXPECT_EQ(mission.kills, 1);
  Run(2);  // the shot that killed it runs to its end first
  EXPECT_FALSE(companion->TargetAIComponent) << "the dead enemy is dropped";
  EXPECT_EQ(companion->state(), SoldierState::StandWatch);
  Run(5);
  EXPECT_FALSE(companion->target) << "and so is its body once removed";
}

TEST_F(AIBehaviourTest, CompanionRunsFarWalksNearAfterTwoSecondsAndStopsClose) {
  LoadArena("OpenGround");
  MakePlayer({0, 0, 14});
  AI* companion = Spawn("CompanionSoldier", {0, 0, 0});
  companion->SetPlayerCampanionStat();
  Run(1.5f);
  // AnimState goes with the speed: 2 while running, 1 while walking, 0 while standing.
  EXPECT_EQ(companion->speedAmt, companion->runSpeed);
  EXPECT_EQ(companion->AnimatorComponent->GetInteger("AnimState"), 2);

  // The player keeps 4 units ahead: between 2.5 and 5 the companion keeps running for 2 s.
  float walkingFrom = -1;
  for (int frame = 0; frame < 6 * 60 && walkingFrom < 0; ++frame) {
    // Placed anew before each step, because the companion would otherwise close the gap to under
    // 2.5 units and stop without ever walking.
    player.PlaceFeet(Feet(companion) + Vec3(0, 0, 4));
    engine.Step();
    if (companion->speedAmt == companion->walkSpeed) walkingFrom = Time::time();
  }
  ASSERT_GT(walkingFrom, 0) << companion->DebugDump();
  EXPECT_GE(walkingFrom, companion->lastRunTime + 2.0f);
  EXPECT_LE(walkingFrom, companion->lastRunTime + 2.4f);
  EXPECT_EQ(companion->AnimatorComponent->GetInteger("AnimState"), 1);

  // Two units is under the 2.5 at which it stops.
  player.PlaceFeet(Feet(companion) + Vec3(0, 0, 2));
  Run(0.4f);
  EXPECT_EQ(companion->speedAmt, 0);
  EXPECT_EQ(companion->AnimatorComponent->GetInteger("AnimState"), 0);
}

}  // namespace
}  // namespace npc_test
