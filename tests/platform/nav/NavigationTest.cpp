// The navigation system in a running engine: the bake at scene load from declared geometry, the
// bake hook, soldiers' agents walking, stopping, leaving and rejoining the crowd, and the queries.
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/nav/NavArena.h"
#include "platform/nav/NavGeometryBox.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TestFolder.h"

namespace {

// Drives the one navigation system, reached through Navigation::Get(), from a running engine. A
// test either calls LoadArena first, which bakes from the scene and fills the two agent pointers,
// or creates its own objects and bakes from triangles, leaving those pointers null. The cache is
// ignored by default so that a test sees a real bake; the cache test turns it on for itself.
class NavigationTest : public testing::Test {
 protected:
  NavigationTest() {
    Assets::SetRoot(SKIRMISH_TEST_DATA "/platform/nav/data");
    Navigation::Get().SetCacheUse(NavCacheUse::Ignore);
  }

  // A failed ASSERT here leaves only this function, not the calling test, so the pointers would
  // keep their former values. Call it again after another scene load, because the agents belong to
  // the scene that was loaded.
  void LoadArena() {
    ASSERT_TRUE(SceneManager::Get().LoadScene("NavArena"));
    soldier = engine.Find("Soldier")->GetComponent<NavMeshAgent>();
    lost = engine.Find("Lost Soldier")->GetComponent<NavMeshAgent>();
  }

  /// Steps until the agent has no path or `seconds` have passed; returns the seconds taken.
  float WalkUntilArrived(NavMeshAgent* agent, float seconds) {
    // Time is counted in steps of 1/60 s, not by the clock: 10 seconds allows at most 600 steps.
    // Running out of time returns the full limit rather than failing, so callers check the arrival
    // themselves. An agent without a path gives 0.
    int frames = 0;
    while (frames < seconds * 60 && agent->hasPath()) {
      engine.Step();
      ++frames;
    }
    return static_cast<float>(frames) / 60.0f;
  }

  // Tests the agent's centre against the wall's footprint, 16 m by 1 m about the origin; height
  // and the agent's radius play no part.
  static bool InWall(Vec3 p) { return std::fabs(p.x) < 8.0f && std::fabs(p.z) < 0.5f; }

  Engine engine;
  NavMeshAgent* soldier = nullptr;
  NavMeshAgent* lost = nullptr;
};

TEST_F(NavigationTest, SceneLoadBakesTheDeclaredGeometry) {
  LoadArena();
  EXPECT_FALSE(Navigation::Get().mesh().IsEmpty());
  // The sample starts 1 m above the ground, so a height near 0 shows that the point was moved onto
  // the mesh.
  NavHit near = Navigation::SamplePosition({5, 1, 5}, 2.0f, 1);
  EXPECT_TRUE(near.hit);
  EXPECT_NEAR(near.position.y, 0.0f, 0.05f);
  NavHit far = Navigation::SamplePosition({300, 0, 300}, 5.0f, 1);
  EXPECT_FALSE(far.hit);
  EXPECT_EQ(far.position, Vec3(0.0f)) << "the zero point is the caller's to handle";

  NavPath path;
  EXPECT_TRUE(Navigation::CalculatePath({0, 0, -6}, {0, 0, 6}, 1, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // The straight line along x = 0 runs through the wall. Two corners would be just start and end,
  // so a way round needs at least a third.
  EXPECT_GE(path.corners.size(), 3u);
  EXPECT_FALSE(Navigation::CalculatePath({0, 0, -6}, {300, 0, 0}, 1, path));
}

TEST_F(NavigationTest, SoldierWalksRoundTheWallFacingAheadAndStops) {
  LoadArena();
  ASSERT_TRUE(soldier->isOnNavMesh()) << "placed at the bake, although it woke before the geometry";
  ASSERT_TRUE(soldier->SetDestination({0, 0, 6}));
  EXPECT_TRUE(soldier->hasPath());
  Transform* t = soldier->transform();
  // Counts how often the facing check really ran; without it, a soldier that never got up to speed
  // would pass.
  int facingChecks = 0;
  for (int frame = 0; frame < 20 * 60 && soldier->hasPath(); ++frame) {
    engine.Step();
    ASSERT_FALSE(InWall(t->position())) << t->position().x << "," << t->position().z;
    const Vec3 v = soldier->velocity();
    // The first 31 steps are left out, as are slow ones, where turning may lag behind the
    // velocity. A dot product of 0.9 allows about 26 degrees between facing and movement.
    if (frame > 30 && Math::Magnitude(Vec3(v.x, 0, v.z)) > 3.0f) {
      EXPECT_GT(glm::dot(t->forward(), Math::Normalized(Vec3(v.x, 0, v.z))), 0.9f) << "frame " << frame;
      ++facingChecks;
    }
  }
  EXPECT_GT(facingChecks, 60);
  EXPECT_FALSE(soldier->hasPath());
  EXPECT_LT(Math::Distance(t->position(), {0, 0, 6}), 0.15f);
  // Half a second more shows that the soldier rests at the goal instead of drifting past it.
  engine.RunFrames(30);
  EXPECT_LT(Math::Magnitude(soldier->velocity()), 1e-3f);
  EXPECT_LT(Math::Distance(t->position(), {0, 0, 6}), 0.15f);
  EXPECT_FLOAT_EQ(soldier->remainingDistance(), 0.0f);
}

TEST_F(NavigationTest, SoldierAwayFromTheMeshIsNotOnIt) {
  LoadArena();
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_FALSE(lost->SetDestination({0, 0, 6}));
  EXPECT_FALSE(lost->hasPath());
  engine.RunFrames(10);
  EXPECT_EQ(lost->transform()->position(), Vec3(200, 0, 200)) << "an agent off the mesh leaves its transform alone";
  EXPECT_FALSE(lost->Warp({300, 0, 300}));
  ASSERT_TRUE(lost->Warp({5, 0.5f, 5}));
  EXPECT_TRUE(lost->isOnNavMesh());
  // The distance includes height, so the 0.5 m given to Warp must have been dropped to the mesh.
  EXPECT_LT(Math::Distance(lost->transform()->position(), {5, 0, 5}), 0.05f);
}

TEST_F(NavigationTest, DisabledAgentLeavesTheCrowdAndRejoinsAtItsTransform) {
  LoadArena();
  Navigation& nav = Navigation::Get();
  // Only the soldier counts; the lost one is enabled but off the mesh.
  ASSERT_EQ(nav.CrowdSize(), 1);
  ASSERT_TRUE(soldier->SetDestination({0, 0, 6}));

  // The soldiers' start-up routine does exactly this: disable, enable, check.
  soldier->SetEnabled(false);
  // No step runs in between: leaving the crowd takes effect within the call.
  EXPECT_FALSE(soldier->isOnNavMesh());
  EXPECT_FALSE(soldier->hasPath());
  EXPECT_EQ(nav.CrowdSize(), 0);
  soldier->transform()->SetPosition({10, 0, 10});
  engine.RunFrames(5);
  EXPECT_EQ(soldier->transform()->position(), Vec3(10, 0, 10)) << "a disabled agent does not move";
  soldier->SetEnabled(true);
  EXPECT_TRUE(soldier->isOnNavMesh());
  EXPECT_FALSE(soldier->hasPath()) << "rejoining starts without a path";
  EXPECT_EQ(nav.CrowdSize(), 1);
  EXPECT_LT(Math::Distance(soldier->transform()->position(), {10, 0, 10}), 0.05f);

  // Deactivating the object works the same way; enabled away from the mesh it stays off it.
  soldier->gameObject()->SetActive(false);
  EXPECT_EQ(nav.CrowdSize(), 0);
  soldier->transform()->SetPosition({100, 0, 0});
  soldier->gameObject()->SetActive(true);
  EXPECT_FALSE(soldier->isOnNavMesh());
  EXPECT_EQ(nav.CrowdSize(), 0);
  soldier->transform()->SetPosition({-10, 0, -10});
  // The agent is still enabled, merely off the mesh, so it is switched off first to make enabling
  // it a real change.
  soldier->SetEnabled(false);
  soldier->SetEnabled(true);
  EXPECT_TRUE(soldier->isOnNavMesh());
}

TEST_F(NavigationTest, StoppedSoldierHoldsItsGroundAndWalksOnWhenReleased) {
  LoadArena();
  ASSERT_TRUE(soldier->SetDestination({0, 0, 6}));
  engine.RunFrames(30);
  soldier->isStopped = true;
  // Time to brake before the resting position is noted.
  engine.RunFrames(20);
  const Vec3 held = soldier->transform()->position();
  engine.RunFrames(60);
  EXPECT_LT(Math::Distance(soldier->transform()->position(), held), 1e-3f);
  EXPECT_TRUE(soldier->hasPath());
  soldier->isStopped = false;
  soldier->speed = 12;  // picked up at the next step
  const float took = WalkUntilArrived(soldier, 10);
  EXPECT_FALSE(soldier->hasPath());
  EXPECT_LT(took, 2.5f);
  EXPECT_LT(Math::Distance(soldier->transform()->position(), {0, 0, 6}), 0.15f);
}

TEST_F(NavigationTest, TransformMovedByTheGameCarriesTheAgent) {
  LoadArena();
  ASSERT_TRUE(soldier->SetDestination({15, 0, 15}));
  engine.RunFrames(10);
  // This leaves about 1.4 m to the goal, short enough for the one-second bound below.
  soldier->transform()->SetPosition({14, 0, 14});
  const float took = WalkUntilArrived(soldier, 5);
  EXPECT_LT(took, 1.0f) << "walked on from where the game put it";
  EXPECT_LT(Math::Distance(soldier->transform()->position(), {15, 0, 15}), 0.15f);

  soldier->transform()->SetPosition({250, 0, 0});
  engine.Step();
  EXPECT_FALSE(soldier->isOnNavMesh()) << "moved off the mesh, it leaves the crowd";
}

TEST_F(NavigationTest, BakeHookAndGeometrySourcePlaceWaitingAgents) {
  SceneObject* o = engine.CreateObject("Walker");
  o->transform()->SetPosition({3, 0, 3});
  auto* agent = o->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(agent->isOnNavMesh()) << "no mesh yet";

  NavArena arena = NavArena::WallArena();
  NavBakeReport r = Navigation::Get().BakeFromTriangles(arena.verts, arena.tris);
  ASSERT_TRUE(r.ok);
  // Checked without a step: the bake itself places agents that were waiting for a mesh.
  EXPECT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({-3, 0, -3}));

  // The collision world hands over its static geometry through the source; a bake from it keeps
  // the agents and their destinations.
  int calls = 0;
  Navigation::Get().SetStaticGeometrySource([&](std::vector<float>& v, std::vector<int>& t) {
    ++calls;
    v = arena.verts;
    t = arena.tris;
  });
  ASSERT_TRUE(Navigation::Get().Rebake().ok);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(agent->isOnNavMesh());
  // The destination was set before the rebake and is not given again.
  EXPECT_TRUE(agent->hasPath());
  WalkUntilArrived(agent, 10);
  EXPECT_LT(Math::Distance(o->transform()->position(), {-3, 0, -3}), 0.15f);
}

TEST_F(NavigationTest, EachSceneGetsItsOwnMeshAndALoadedAgainSceneReadsTheCache) {
  TestFolder own("sk-navigation");
  // A folder of its own starts without cached meshes, so the first load has to bake.
  const auto folder = own.path / "data";
  DataFolder::SetPath(folder.string());
  Navigation::Get().SetCacheUse(NavCacheUse::Use);

  LogCapture log;
  LoadArena();
  EXPECT_TRUE(Navigation::SamplePosition({5, 0, 5}, 1.0f, 1).hit);
  EXPECT_TRUE(log.Contains("Navigation mesh baked"));
  // Passing through a scene without a mesh keeps the second load from simply finding the first
  // mesh still in place.
  ASSERT_TRUE(SceneManager::Get().LoadScene("Empty"));
  EXPECT_TRUE(Navigation::Get().mesh().IsEmpty());
  EXPECT_FALSE(Navigation::SamplePosition({5, 0, 5}, 1.0f, 1).hit);
  // Cleared so that the message looked for next can only come from the second load.
  log.Clear();
  LoadArena();
  EXPECT_TRUE(log.Contains("Navigation mesh read from the cache"));
  EXPECT_TRUE(soldier->isOnNavMesh());
  std::filesystem::remove_all(folder);
}

TEST_F(NavigationTest, CrowdGrowsForAThousandSoldiers) {
  NavArena arena = NavArena::BoxField(100, 0);
  ASSERT_TRUE(Navigation::Get().BakeFromTriangles(arena.verts, arena.tris).ok);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 1100; ++i) {
    SceneObject* o = engine.CreateObject("Soldier " + std::to_string(i));
    // Fills rows of 45, 2 m apart, with 3.5 m between rows. Number 100 has column 10 and row 2, so
    // it stands at (-25, 0, -38); the last, 1099, is at (-7, 0, 39).
    o->transform()->SetPosition({-45.0f + 2.0f * static_cast<float>(i % 45), 0, -45.0f + 3.5f * static_cast<float>(i / 45)});
    agents.push_back(o->AddComponent<NavMeshAgent>());
  }
  EXPECT_EQ(Navigation::Get().CrowdSize(), 1100);
  for (auto* a : agents) ASSERT_TRUE(a->isOnNavMesh());
  agents[7]->SetDestination({40, 0, 40});
  // The goal is over 110 m away, so two steps cannot end the path by arrival.
  engine.RunFrames(2);
  EXPECT_TRUE(agents[7]->hasPath());
}

}  // namespace
