// A soldier's start: the soldier templates load, the first second sees nothing, a soldier off the
// navigation mesh says so once and stands still, the random spawn draw, readiness from a spawn slot,
// hunters, and a Team Deathmatch companion's name label.
#include "game/npc/NpcArena.h"

#include "kit/WaypointSet.h"
#include "platform/physics/Collider.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace npc_test {
namespace {

// Spawns soldiers from the templates into a small arena and checks them at three moments: straight
// after Spawn, after a few frames, and after start-up has chosen a first behaviour. Fields that
// must be there when a soldier wakes go in through Spawn's prepare callback, while SetMyReady and
// the gun's id are applied afterwards but before the engine steps. LoadArena comes first in each
// test, since it brings in the ground and the navigation mesh. Where a player is needed he is made
// before the soldiers, because only soldiers made afterwards link to him.
class AISetupTest : public NpcArena {};

TEST_F(AISetupTest, SoldierTemplatesBuildWithEveryPartTheAgentNeeds) {
  LoadArena("OpenGround");
  for (const char* name : {"EnemySoldier", "CompanionSoldier"}) {
    AI* ai = Spawn(name, {0, 0, 0});
    ASSERT_NE(ai, nullptr) << name;
    EXPECT_NE(ai->gameObject()->GetComponent<NavMeshAgent>(), nullptr) << name;
    EXPECT_NE(ai->NpcGunComponent.Get(), nullptr) << name;
    EXPECT_NE(ai->NpcHealthComponent.Get(), nullptr) << name;
    EXPECT_NE(ai->AnimatorComponent.Get(), nullptr) << name;
    ASSERT_NE(ai->assistPointRef.Get(), nullptr) << name;
    EXPECT_EQ(ai->assistPointRef->layer(), Layers::AimAssist) << name;
    Collider* marker = ai->assistPointRef->GetComponent<Collider>();
    ASSERT_NE(marker, nullptr) << name;
    EXPECT_TRUE(marker->isTrigger) << name;
    // The count runs over all hit zones in the hierarchy, so a second zone marked as head fails
    // just as a missing one does.
    int heads = 0;
    for (NpcHitZone* zone : ai->gameObject()->GetComponentsInChildren<NpcHitZone>()) {
      EXPECT_EQ(zone->gameObject()->layer(), Layers::HitZone) << name;
      if (zone->isHeadShot) ++heads;
    }
    EXPECT_EQ(heads, 1) << name;
    Destroy(ai->gameObject());
  }
}

TEST_F(AISetupTest, FirstSecondAfterStartUpSeesNothing) {
  LoadArena("OpenGround");
  MakePlayer({0, 0, 10});
  AI* ai = Spawn("EnemySoldier", {0, 0, 0});
  // Long enough for the scene's first second to pass; the soldier starts up now.
  Run(1.0f);
  // A second soldier is needed because the scene has a blind first second of its own. This one
  // starts after it, so the delay measured below belongs to the soldier.
  AI* fresh = Spawn("EnemySoldier", {3, 0, 0});
  ASSERT_TRUE(RunUntil([&] { return fresh->spawnTime > 0; }, 1.0f));
  const float started = fresh->spawnTime;
  // The loop stops short of the full second. Time is checked before each step, so at 60 frames a
  // second the last look falls at about 0.97 s at the latest.
  while (Time::time() < started + 0.95f) {
    engine.Step();
    ASSERT_FALSE(fresh->targetVisible) << "seen " << Time::time() - started << " s after start-up";
    ASSERT_NE(fresh->state(), SoldierState::AttackTarget);
  }
  // The player stands ahead in the open the whole time, so sight arriving now shows that time held
  // it back and not the geometry.
  EXPECT_TRUE(RunUntil([&] { return fresh->targetVisible && TargetsPlayer(fresh); }, 1.0f));
  EXPECT_TRUE(ai != nullptr);
}


TEST_F(AISetupTest, SoldierOffTheMeshLogsOnceAndStandsStill) {
  LoadArena("OpenGround");
  // The capture starts before the spawn, so a message logged while the soldier wakes is counted
  // too.
  LogCapture log;
  AI* lost = Spawn("EnemySoldier", {200, 0, 200});
  const Vec3 where = lost->transform()->position();
  Run(3.0f);
  EXPECT_EQ(log.Count("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC "
                      "closer to navmesh."),
            1);
  EXPECT_EQ(lost->state(), SoldierState::Idle);
  EXPECT_FALSE(lost->IsRoutineRunning("StandWatch"));
  EXPECT_FALSE(lost->IsRoutineRunning("Patrol"));
  // The comparison is exact, so the slightest drift or fall during the three seconds fails.
  EXPECT_EQ(lost->transform()->position(), where);
}

TEST_F(AISetupTest, RandomSpawnChanceRemovesSomeSoldiersBeforeTheyMove) {
  LoadArena("OpenGround");
  struct Case {
    float chance;
    int lowest, highest;  // soldiers of 60 still there
  };
  // At 0.3 about 18 of 60 are expected, with a standard deviation near 3.5, so 8 to 30 is a wide
  // band. The fixture seeds the random generator, which keeps the draw repeatable.
  for (const Case& c : {Case{1.0f, 60, 60}, Case{0.3f, 8, 30}, Case{0.0f, 0, 1}}) {
    std::vector<Ref<SceneObject>> soldiers;
    // The soldiers form a grid 5 units apart, ten to a row. For example i = 37 stands at x = -25 +
    // 7 * 5 = 10 and z = -25 + 3 * 5 = -10.
    for (int i = 0; i < 60; ++i)
      soldiers.emplace_back(
          Spawn("EnemySoldier", {-25.0f + static_cast<float>(i % 10) * 5, 0, -25.0f + static_cast<float>(i / 10) * 5}, 0,
                [&](AI& ai) { ai.randomSpawnChance = c.chance; })
              ->gameObject());
    Run(0.05f);
    int left = 0;
    // A Ref to a removed object tests false, which is how the survivors are counted.
    for (auto& s : soldiers) left += s ? 1 : 0;
    EXPECT_GE(left, c.lowest) << "chance " << c.chance;
    EXPECT_LE(left, c.highest) << "chance " << c.chance;
    for (auto& s : soldiers)
      if (s) Destroy(s.Get());
    Run(0.05f);
  }
}

TEST_F(AISetupTest, ReadinessTakesTheSlotAndTheLevelStrength) {
  LoadArena("OpenGround");
  WaypointSet* route = engine.Find("Route")->GetComponent<WaypointSet>();
  EnemyAttributes withRoute;
  withRoute.wayPoints = route;
  withRoute.walkOnPatrol = true;
  withRoute.patrolOnce = true;
  EnemyAttributes withoutRoute;
  withoutRoute.standWatch = true;
  WaypointSet* lone = engine.Find("Lone Post")->GetComponent<WaypointSet>();

  AI* a = Spawn("EnemySoldier", {0, 0, 0});
  a->SetMyReady(withRoute);
  // This soldier owns a route before it is readied, so the check below can tell a kept route from
  // an overwritten one.
  AI* b = Spawn("EnemySoldier", {2, 0, 0}, 0, [&](AI& ai) { ai.waypointGroup = lone; });
  b->SetMyReady(withoutRoute);
  EXPECT_EQ(a->waypointGroup.Get(), route);
  EXPECT_TRUE(a->patrolOnce);
  EXPECT_EQ(b->waypointGroup.Get(), lone) << "a slot without a route keeps the template's";
  EXPECT_TRUE(b->standWatch);
  EXPECT_FALSE(b->walkOnPatrol);
  for (AI* ai : {a, b}) {
    EXPECT_EQ(ai->NpcHealthComponent->hitPoints, mission.enemyHitPoints);
    EXPECT_EQ(ai->NpcGunComponent->damage, mission.enemyDamage);
  }
  Run(1.0f);
  EXPECT_EQ(a->state(), SoldierState::Patrol) << "attributes set right after creation count for the first behaviour";
  EXPECT_EQ(b->state(), SoldierState::StandWatch);
}

TEST_F(AISetupTest, CompanionStatsMakeAFollowerWithFixedStrength) {
  LoadArena("OpenGround");
  AI* c = Spawn("CompanionSoldier", {0, 0, 0});
  c->SetPlayerCampanionStat();
  EXPECT_TRUE(c->followPlayer);
  // The mission here hands out 5 damage and 200 hit points, so 8 and 100 cannot have come from it.
  EXPECT_EQ(c->NpcGunComponent->damage, 8);
  EXPECT_EQ(c->NpcHealthComponent->hitPoints, 100);
}

TEST_F(AISetupTest, HunterIsHostileWithAHugeRangeWhateverItsTemplateSays) {
  LoadArena("OpenGround");
  MakePlayer({30, 0, 30});
  AI* hunter = Spawn("CompanionSoldier", {-30, 0, -30}, 0, [](AI& ai) { ai.huntPlayer = true; });
  // Half a second is within the time a new soldier sees nothing, and the player is about 85 units
  // away, so the attack does not wait for sight.
  Run(0.5f);
  EXPECT_EQ(hunter->factionNum, 2);
  EXPECT_EQ(hunter->attackRange, 2048);
  EXPECT_TRUE(TargetsPlayer(hunter));
  EXPECT_EQ(hunter->state(), SoldierState::AttackTarget);
}

TEST_F(AISetupTest, TeamDeathmatchCompanionShowsItsMemberLabel) {
  LoadArena("OpenGround");
  GameConfiguration::isTDM = true;
  mission.member = std::make_shared<TDMMemberStats>();
  mission.member->name = "Viper";
  // Both flags are set before waking so that the checks below show start-up clearing them.
  AI* c = Spawn("CompanionSoldier", {0, 0, 0}, 0, [](AI& ai) {
    ai.leadPlayer = true;
    ai.huntPlayer = true;
  });
  c->NpcGunComponent->id = 3;
  Run(0.05f);
  EXPECT_FALSE(c->leadPlayer);
  EXPECT_FALSE(c->huntPlayer);
  ASSERT_TRUE(c->campanionAttributes.canvas);
  EXPECT_TRUE(c->campanionAttributes.canvas->activeSelf());
  EXPECT_EQ(c->campanionAttributes.name->GetComponent<Text>()->text, "Viper");
}

}  // namespace
}  // namespace npc_test
