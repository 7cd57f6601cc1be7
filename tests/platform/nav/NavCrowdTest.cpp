// Crowd agents on the wall arena: walking round the wall and stopping, the stop flag, placement
// off the mesh, stale handles, warps, unreachable goals and repeatable runs.
#include "platform/nav/NavCrowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/nav/NavArena.h"
#include "platform/nav/NavMesh.h"

namespace {

// Moves crowd agents over baked meshes in fixed steps of 1/60 s and checks where and when they
// stop. The wall arena is baked once into a static mesh, while each fixture test gets its own
// crowd, so agents and handles do not carry over. A walk starts with AddAgent and SetDestination,
// advances with Update and is over when HasPath turns false. The last two tests bake their own
// arenas, one for a goal that cannot be reached and one for comparing two identical runs.
constexpr float kStep = 1.0f / 60.0f;

class WallArenaCrowd : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    NavArena a = NavArena::WallArena();
    mesh = new NavMesh();
    // Ignoring the cache makes the mesh come from the arena above and not from a file left by
    // another run.
    ASSERT_TRUE(mesh->Bake(a.verts, a.tris, {}, NavCacheUse::Ignore).ok);
  }
  static void TearDownTestSuite() { delete mesh; }

  /// Steps until the agent has no path or `seconds` have passed; returns the seconds taken.
  float RunUntilArrived(NavAgentId id, float seconds, std::vector<glm::vec3>* trail = nullptr) {
    // Running out of time also just returns, with a value of about `seconds`, so callers check
    // HasPath to tell an arrival from a timeout.
    float t = 0;
    while (t < seconds && crowd.HasPath(id)) {
      crowd.Update(kStep);
      t += kStep;
      if (trail) trail->push_back(crowd.Position(id));
    }
    return t;
  }

  static inline NavMesh* mesh = nullptr;
  // Built anew for each test, after SetUpTestSuite has set the mesh, and destroyed before
  // TearDownTestSuite deletes it.
  NavCrowd crowd{*mesh};
  // At 60 m/s^2 the full 6 m/s is reached, or braked away, in 0.1 s or 6 steps, so walking times
  // are close to distance over speed.
  NavAgentParams soldier{.radius = 0.4f, .height = 1.8f, .speed = 6.0f, .acceleration = 60.0f};
};

TEST_F(WallArenaCrowd, AgentWalksRoundTheWallAndStops) {
  NavAgentId id = crowd.AddAgent({0, 0, -6}, soldier);
  ASSERT_TRUE(id.IsSet());
  EXPECT_FALSE(crowd.HasPath(id));
  EXPECT_FLOAT_EQ(crowd.RemainingDistance(id), 0.0f);
  ASSERT_TRUE(crowd.SetDestination(id, {0, 0, 6}));
  EXPECT_TRUE(crowd.HasPath(id));

  crowd.Update(kStep);
  const float remaining = crowd.RemainingDistance(id);
  // Each half is the diagonal from (0, -6) to the wall's end at (8, 0), 10 m, so the way round is
  // at least 20 m against 12 m straight through. The 0.5 m allows for the step already walked.
  EXPECT_GT(remaining, 2 * std::sqrt(8.0f * 8.0f + 6.0f * 6.0f) - 0.5f);  // round the wall, not through it

  std::vector<glm::vec3> trail;
  const float took = RunUntilArrived(id, 20.0f, &trail);
  EXPECT_FALSE(crowd.HasPath(id)) << "still walking after " << took << " s";
  EXPECT_LT(glm::length(crowd.Position(id) - glm::vec3(0, 0, 6)), 0.15f);
  // About 21 m at 6 m/s, with braking at the end.
  EXPECT_GT(took, 3.0f);
  // 21 m at 6 m/s take 3.5 s, so the range leaves room for speeding up, braking and a wider turn.
  EXPECT_LT(took, 6.0f);
  for (const auto& p : trail) {
    // The wall's own footprint, without the agent's radius: only the centre is tested.
    const bool inWall = std::fabs(p.x) < 8.0f && std::fabs(p.z) < 0.5f;
    ASSERT_FALSE(inWall) << p.x << "," << p.z;
  }
  // Once arrived it stands still.
  for (int i = 0; i < 60; ++i) crowd.Update(kStep);
  EXPECT_LT(glm::length(crowd.Velocity(id)), 1e-3f);
  EXPECT_LT(glm::length(crowd.Position(id) - glm::vec3(0, 0, 6)), 0.15f);
  EXPECT_FLOAT_EQ(crowd.RemainingDistance(id), 0.0f);
}

TEST_F(WallArenaCrowd, StoppingDistanceEndsTheWalkEarly) {
  NavAgentParams p = soldier;
  p.stoppingDistance = 2.0f;
  NavAgentId id = crowd.AddAgent({-15, 0, -15}, p);
  ASSERT_TRUE(crowd.SetDestination(id, {-15, 0, -5}));
  RunUntilArrived(id, 10.0f);
  EXPECT_FALSE(crowd.HasPath(id));
  for (int i = 0; i < 30; ++i) crowd.Update(kStep);  // brakes after arriving
  // The path ends about 2 m short, and braking from 6 m/s at 60 m/s^2 takes another 36 / 120 = 0.3
  // m. That leaves about 1.7 m, within the range below.
  const float left = glm::length(crowd.Position(id) - glm::vec3(-15, 0, -5));
  EXPECT_GT(left, 1.5f);
  EXPECT_LT(left, 2.1f);
}

TEST_F(WallArenaCrowd, AgentsAwayFromTheMeshAreRefused) {
  struct Case {
    const char* name;
    glm::vec3 at;
  };
  const Case cases[] = {
      {"far outside the arena", {200, 0, 200}},
      {"high above the ground", {5, 6, 5}},
      {"below the ground", {5, -4, 5}},
      {"not a number", {std::nanf(""), 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(crowd.AddAgent(c.at, soldier).IsSet());
  }
  EXPECT_EQ(crowd.AgentCount(), 0);
  // Close enough to the ground (a spawn point a little above it) is on the mesh, on the ground.
  NavAgentId id = crowd.AddAgent({5, 1.0f, 5}, soldier);
  ASSERT_TRUE(id.IsSet());
  // The agent is put down on the mesh, not left at the height it was given. The tolerance allows
  // for a mesh that does not lie exactly on the ground.
  EXPECT_NEAR(crowd.Position(id).y, 0.0f, 0.25f);
}

TEST_F(WallArenaCrowd, DestinationOffTheMeshIsRefusedAndChangesNothing) {
  NavAgentId id = crowd.AddAgent({0, 0, -6}, soldier);
  ASSERT_TRUE(crowd.SetDestination(id, {-15, 0, -10}));
  EXPECT_FALSE(crowd.SetDestination(id, {300, 0, 0}));
  EXPECT_TRUE(crowd.HasPath(id));
  EXPECT_LT(glm::length(crowd.Destination(id) - glm::vec3(-15, 0, -10)), 0.01f);
}

TEST_F(WallArenaCrowd, StoppedAgentKeepsItsPathAndWalksOnWhenReleased) {
  NavAgentId id = crowd.AddAgent({-15, 0, -15}, soldier);
  ASSERT_TRUE(crowd.SetDestination(id, {15, 0, -15}));
  for (int i = 0; i < 30; ++i) crowd.Update(kStep);
  crowd.SetStopped(id, true);
  for (int i = 0; i < 30; ++i) crowd.Update(kStep);  // brakes at 60 m/s^2
  // Taken only after the braking is over, so the two seconds that follow must show no movement at
  // all.
  const glm::vec3 held = crowd.Position(id);
  const float remaining = crowd.RemainingDistance(id);
  for (int i = 0; i < 120; ++i) crowd.Update(kStep);
  EXPECT_LT(glm::length(crowd.Position(id) - held), 1e-3f);
  EXPECT_LT(glm::length(crowd.Velocity(id)), 1e-3f);
  EXPECT_TRUE(crowd.HasPath(id));
  // The same remaining distance shows that the path was kept as it was while the agent stood.
  EXPECT_NEAR(crowd.RemainingDistance(id), remaining, 1e-3f);

  crowd.SetStopped(id, false);
  RunUntilArrived(id, 10.0f);
  EXPECT_FALSE(crowd.HasPath(id));
  EXPECT_LT(glm::length(crowd.Position(id) - glm::vec3(15, 0, -15)), 0.15f);
}

TEST_F(WallArenaCrowd, ZeroSpeedHoldsTheAgent) {
  NavAgentParams p = soldier;
  p.speed = 0;
  NavAgentId id = crowd.AddAgent({-15, 0, -15}, p);
  const glm::vec3 start = crowd.Position(id);
  ASSERT_TRUE(crowd.SetDestination(id, {15, 0, -15}));
  for (int i = 0; i < 60; ++i) crowd.Update(kStep);
  EXPECT_LT(glm::length(crowd.Position(id) - start), 1e-4f);
  EXPECT_TRUE(crowd.HasPath(id));
  p.speed = 6;
  crowd.SetParams(id, p);
  for (int i = 0; i < 60; ++i) crowd.Update(kStep);
  // One second at 6 m/s from x = -15 reaches about -9, so passing -12 proves that the new speed
  // applies to the path already set.
  EXPECT_GT(crowd.Position(id).x, -12.0f);
}

TEST_F(WallArenaCrowd, RemovedAgentsHandleGoesStale) {
  NavAgentId a = crowd.AddAgent({-10, 0, -10}, soldier);
  crowd.RemoveAgent(a);
  EXPECT_FALSE(crowd.Contains(a));
  EXPECT_EQ(crowd.AgentCount(), 0);
  NavAgentId b = crowd.AddAgent({10, 0, 10}, soldier);
  ASSERT_TRUE(b.IsSet());
  // The slot is used again, so a stale handle does point at the new agent's place; only the rest
  // of the handle tells the two apart.
  EXPECT_EQ(a.slot, b.slot);
  EXPECT_NE(a, b);
  // Calls through the stale handle reach nothing, in particular not the new agent.
  EXPECT_FALSE(crowd.SetDestination(a, {0, 0, -10}));
  EXPECT_FALSE(crowd.Warp(a, {0, 0, -10}));
  crowd.SetStopped(a, true);
  crowd.RemoveAgent(a);
  EXPECT_TRUE(crowd.Contains(b));
  // A stale handle reads as the origin. The new agent stands at (10, 10), so the two answers
  // cannot be confused.
  EXPECT_EQ(crowd.Position(a), glm::vec3(0.0f));
  EXPECT_NEAR(crowd.Position(b).x, 10.0f, 1e-3f);
}

TEST_F(WallArenaCrowd, WarpKeepsTheDestination) {
  NavAgentId id = crowd.AddAgent({-15, 0, -15}, soldier);
  ASSERT_TRUE(crowd.SetDestination(id, {15, 0, 15}));
  crowd.Update(kStep);
  ASSERT_TRUE(crowd.Warp(id, {14, 0, 14}));
  EXPECT_NEAR(crowd.Position(id).x, 14.0f, 1e-3f);
  EXPECT_FALSE(crowd.Warp(id, {500, 0, 0}));
  EXPECT_NEAR(crowd.Position(id).x, 14.0f, 1e-3f);
  const float took = RunUntilArrived(id, 5.0f);
  EXPECT_FALSE(crowd.HasPath(id));
  // From (14, 14) the goal is 1.4 m away, about a quarter of a second. An agent that had lost its
  // destination would not end up there.
  EXPECT_LT(took, 1.5f);
  EXPECT_LT(glm::length(crowd.Position(id) - glm::vec3(15, 0, 15)), 0.15f);
}

TEST_F(WallArenaCrowd, ZeroTimeStepMovesNothing) {
  NavAgentId a = crowd.AddAgent({-5, 0, -5}, soldier);
  NavAgentId b = crowd.AddAgent({-5, 0, -5.1f}, soldier);  // overlapping: a real step pushes them apart
  crowd.SetDestination(a, {5, 0, -5});
  const glm::vec3 pa = crowd.Position(a), pb = crowd.Position(b);
  for (int i = 0; i < 30; ++i) crowd.Update(0.0f);
  // Compared exactly, since with no time passing neither the walk nor the push between overlapping
  // agents may change a single bit.
  EXPECT_EQ(crowd.Position(a), pa);
  EXPECT_EQ(crowd.Position(b), pb);
  crowd.Update(kStep);
  EXPECT_NE(crowd.Position(b), pb);
}

TEST(NavCrowdGoals, UnreachableGoalEndsAtTheNearestReachablePoint) {
  NavArena a;
  a.AddGround(-20, -20, 20, 20);
  // Four walls 1 m thick close off the square from 6 to 14 on both axes. The ground inside is
  // still walkable, which is why the destination is accepted although no way leads in.
  a.AddBox({6, 0, 6}, {14, 3, 7});
  a.AddBox({6, 0, 13}, {14, 3, 14});
  a.AddBox({6, 0, 6}, {7, 3, 14});
  a.AddBox({13, 0, 6}, {14, 3, 14});
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(a.verts, a.tris, {}, NavCacheUse::Ignore).ok);
  NavCrowd crowd(mesh);
  NavAgentId id = crowd.AddAgent({-5, 0, -5}, {.speed = 6.0f, .acceleration = 60.0f});
  ASSERT_TRUE(crowd.SetDestination(id, {10, 0, 10}));  // inside the closed pen
  float t = 0;
  while (t < 20 && crowd.HasPath(id)) {
    crowd.Update(kStep);
    t += kStep;
  }
  EXPECT_FALSE(crowd.HasPath(id)) << "no arrival after " << t << " s";
  // It ends where the partial path over the mesh ends, outside the pen.
  NavPath path = mesh.FindPath({-5, 0, -5}, {10, 0, 10});
  // Without a partial path the comparison of end points below would mean nothing.
  ASSERT_EQ(path.status, NavPathStatus::Partial);
  const glm::vec3 p = crowd.Position(id);
  EXPECT_LT(glm::length(p - path.corners.back()), 0.5f) << p.x << "," << p.z;
  const bool inPen = p.x > 6 && p.x < 14 && p.z > 6 && p.z < 14;
  EXPECT_FALSE(inPen);
}

TEST(NavCrowdRepeat, SameCallsGiveTheSamePositionsBitForBit) {
  NavArena arena = NavArena::BoxField(60, 16);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(arena.verts, arena.tris, {}, NavCacheUse::Ignore).ok);
  auto run = [&] {
    // A new crowd for each run, so that nothing but the shared mesh is common to both.
    NavCrowd crowd(mesh);
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 24; ++i) {
      const float x = -27.0f + 2.3f * static_cast<float>(i);
      ids.push_back(crowd.AddAgent({x, 0, -27}, {}));
      // Goals mirror the starts, so the paths cross in the middle and the agents have to avoid
      // each other among the boxes. That is where a dependence on anything but the calls would
      // show.
      crowd.SetDestination(ids.back(), {-x, 0, 27});
    }
    for (int step = 0; step < 600; ++step) crowd.Update(kStep);
    std::vector<glm::vec3> out;
    for (auto id : ids) out.push_back(crowd.Position(id));
    return out;
  };
  const auto first = run();
  // Exact equality on purpose: a tolerance would hide small differences, which grow over a longer
  // run.
  EXPECT_EQ(first, run());
}

}  // namespace
