// The stand-alone placement component, loaded from a scene file of its own: a two-point route, a
// soldier made ready from a slot without any route being built, and a companion placed around a
// point's local position without a readiness step.
#include "game/gameplay/EnemySpawner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/foundation/GameConfiguration.h"
#include "game/npc/AI.h"
#include "kit/WaypointSet.h"
#include "platform/core/Assets.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

namespace {
// Open ground (its navigation mesh is baked when the scene loads), a slot, a point at the origin
// inside a parent far from it, and the spawner with every field a scene sets.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "layer": 10, "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [200, 1, 200], "isStatic": true}]},
  {"name": "Slot", "position": [10, 0, -5]},
  {"name": "Base", "position": [60, 0, 60], "children": [{"name": "CompanionPoint", "position": [-60, 0, -60]}]},
  {"name": "Spawner", "components": [{"type": "EnemySpawner", "itemPoint": "WaypointItem",
    "wayPointGroup": "WaypointGroup", "waypointsCount": 3, "walkOnPatrol": true, "standWatch": true,
    "huntPlayer": true, "patrolOnce": true, "animator": "soldier"}]}
]})";

class EnemySpawnerTest : public ::testing::Test {
 protected:
  EnemySpawnerTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sk-spawner-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    std::ofstream(folder + "/Spawning.json") << kScene;
    SceneManager::Get().SetBuildList({folder + "/Spawning.json"});
    EXPECT_TRUE(SceneManager::Get().LoadScene(0));
    spawner = engine.FindObjectOfType<EnemySpawner>();
    slot = engine.FindPath("Slot")->transform();
  }
  ~EnemySpawnerTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  int Routes() const { return static_cast<int>(engine.FindObjectsOfType<WaypointSet>(true).size()); }

  std::string folder;
  Engine engine;
  EnemySpawner* spawner = nullptr;
  Transform* slot = nullptr;
};

TEST_F(EnemySpawnerTest, SceneFileSetsItsFieldsAndARouteHasTwoPointsFromTheGivenPlace) {
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->waypointsCount, 3);
  EXPECT_TRUE(spawner->walkOnPatrol && spawner->standWatch && spawner->huntPlayer && spawner->patrolOnce);
  EXPECT_EQ(spawner->animator, "soldier");
  EXPECT_TRUE(spawner->randomPoints.empty());

  for (int round = 0; round < 5; ++round) {
    WaypointSet* route = spawner->GetWayPointGroup(slot);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->transform()->position(), slot->position());
    ASSERT_EQ(route->wayPoints.size(), 2u);
    Transform* first = route->wayPoints[0].Get();
    Transform* second = route->wayPoints[1].Get();
    EXPECT_EQ(first->gameObject()->name, "WayPoint0");
    EXPECT_EQ(second->gameObject()->name, "WayPoint1");
    EXPECT_EQ(first->parent(), route->transform());
    EXPECT_EQ(second->parent(), route->transform());
    EXPECT_EQ(first->position(), slot->position());
    EXPECT_LE(glm::length(second->position() - slot->position()), 200.0f) << "a point within 100 of one within 100";
    EXPECT_NEAR(second->position().y, 0, 0.5f) << "on the ground's walkable surface";
  }
}

TEST_F(EnemySpawnerTest, SoldierIsMadeReadyFromTheSlotWithoutARouteAndTheSpawnerStartsOver) {
  ASSERT_NE(spawner, nullptr);
  EnemyAttributes attri;
  attri.spawnPoint = slot;
  attri.walkOnPatrol = true;  // asks for patrolling with no route: the mission would build one
  attri.huntplayer = true;
  const int routes = Routes();
  SceneObject* soldier = spawner->InstanitateEnemy(TemplateRef{"EnemySoldier"}, attri);
  ASSERT_NE(soldier, nullptr);
  // The agent stands the body on the mesh; across the ground it is where the slot is.
  EXPECT_FLOAT_EQ(soldier->transform()->position().x, slot->position().x);
  EXPECT_FLOAT_EQ(soldier->transform()->position().z, slot->position().z);
  EXPECT_EQ(soldier->transform()->rotation(), Math::Identity);
  AI* ai = soldier->GetComponent<AI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->huntPlayer);
  EXPECT_TRUE(ai->walkOnPatrol);
  EXPECT_TRUE(ai->enabled() && soldier->activeSelf()) << "made ready";
  EXPECT_EQ(Routes(), routes) << "no route is generated";

  EXPECT_EQ(spawner->waypointsCount, 0);
  EXPECT_FALSE(spawner->walkOnPatrol || spawner->standWatch || spawner->huntPlayer || spawner->patrolOnce);
  EXPECT_EQ(spawner->animator, "");
  EXPECT_FALSE(spawner->newWaypoints);
}

TEST_F(EnemySpawnerTest, CompanionStandsAroundThePointsLocalPositionWithoutAReadinessStep) {
  ASSERT_NE(spawner, nullptr);
  Transform* point = engine.FindPath("Base/CompanionPoint")->transform();
  ASSERT_EQ(point->position(), (Vec3{0, 0, 0})) << "170 units from its local position";
  for (int round = 0; round < 5; ++round) {
    SceneObject* companion = spawner->InstanitateCampanion(TemplateRef{"CompanionSoldier"}, point);
    ASSERT_NE(companion, nullptr);
    EXPECT_LE(glm::length(companion->transform()->position() - point->localPosition()), 40.0f);
    EXPECT_FALSE(companion->GetComponent<AI>()->followPlayer) << "no companion readiness step";
  }
}
}  // namespace
