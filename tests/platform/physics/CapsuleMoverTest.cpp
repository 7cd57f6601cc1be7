// The kinematic capsule mover: standing on floors, sliding along walls, steps, slopes, ceilings,
// ignored pairs and pushing out of overlaps; and that the same moves give the same positions.
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kStandY = kHeight * 0.5f;  // centre height of a capsule standing on y = 0

ColliderSettings Static(Vec3 position, Quat rotation = {1, 0, 0, 0}) {
  ColliderSettings s;
  s.position = position;
  s.rotation = rotation;
  s.isStatic = true;
  return s;
}

// A 40 m floor with its top at y = 0, and a player capsule that walks on it the way the kit's mover
// does: horizontal velocity from input, gravity accumulated while airborne.
class MoverArena : public testing::Test {
 protected:
  void SetUp() override {
    floor = world.AddBox({20, 0.5f, 20}, Static({0, -0.5f, 0}));
    ColliderSettings s;
    s.position = {0, kStandY + 0.5f, 0};
    player = world.AddCapsule(kRadius, kHeight, s);
  }

  MoveResult Frame(Vec3 velocity) {
    fallSpeed = world.IsGrounded(player) ? 1.0f : fallSpeed + 9.81f * kDt;
    return world.MoveCapsule(player, Vec3(velocity.x, -fallSpeed, velocity.z) * kDt);
  }
  MoveResult Run(Vec3 velocity, int frames) {
    MoveResult last;
    for (int i = 0; i < frames; ++i) last = Frame(velocity);
    return last;
  }
  void Place(Vec3 p) {
    world.SetPose(player, p, {1, 0, 0, 0});
    fallSpeed = 0.0f;
  }

  PhysicsWorld world;
  ColliderId floor{}, player{};
  float fallSpeed = 0.0f;
};

TEST_F(MoverArena, FallsOntoTheFloorAndStandsThere) {
  MoveResult r = Run({0, 0, 0}, 60);
  EXPECT_TRUE(r.grounded);
  EXPECT_TRUE(r.collisionFlags & kCollidedBelow);
  EXPECT_NEAR(r.position.y, kStandY, 0.03f);
  EXPECT_GE(r.position.y, kStandY);  // never sinks into the floor
  EXPECT_EQ(world.Position(player), r.position);

  r = Run({3, 0, 0}, 60);  // walking keeps it on the floor at the same height
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.x, 3.0f, 1e-3f);
  EXPECT_NEAR(r.position.y, kStandY, 0.03f);
}

TEST_F(MoverArena, SlidesAlongAWall) {
  world.AddBox({0.25f, 1.5f, 10}, Static({3.25f, 1.5f, 0}));  // wall face at x = 3
  Run({0, 0, 0}, 30);
  MoveResult r = Run({4, 0, 4}, 60);  // one second diagonally into the wall
  EXPECT_TRUE(r.collisionFlags & kCollidedSides);
  EXPECT_TRUE(r.grounded);
  EXPECT_LE(r.position.x, 3.0f - kRadius);
  EXPECT_GT(r.position.x, 3.0f - kRadius - 0.05f);
  EXPECT_NEAR(r.position.z, 4.0f, 0.05f);  // the along-wall part of the move is kept
  EXPECT_NEAR(r.position.y, kStandY, 0.03f);

  // Head-on it does not get through, however long it pushes.
  r = Run({6, 0, 0}, 120);
  EXPECT_LE(r.position.x, 3.0f - kRadius);
}

TEST_F(MoverArena, StopsInACorner) {
  world.AddBox({0.25f, 1.5f, 10}, Static({3.25f, 1.5f, 0}));
  world.AddBox({10, 1.5f, 0.25f}, Static({0, 1.5f, 3.25f}));
  Run({0, 0, 0}, 30);
  MoveResult r = Run({4, 0, 4}, 120);
  EXPECT_LE(r.position.x, 3.0f - kRadius);
  EXPECT_LE(r.position.z, 3.0f - kRadius);
  EXPECT_GT(r.position.x, 3.0f - kRadius - 0.05f);
  EXPECT_GT(r.position.z, 3.0f - kRadius - 0.05f);
}

TEST_F(MoverArena, ClimbsLowLedgesOnly) {
  struct Case {
    float ledge;
    bool climbs;
  };
  const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ledge);
    ColliderId block = world.AddBox({2, c.ledge * 0.5f, 5}, Static({4, c.ledge * 0.5f, 0}));
    Place({0, kStandY + 0.02f, 0});
    Run({0, 0, 0}, 10);
    MoveResult r = Run({3, 0, 0}, 60);
    if (c.climbs) {
      EXPECT_GT(r.position.x, 2.5f);
      EXPECT_NEAR(r.position.y, kStandY + c.ledge, 0.03f);
      EXPECT_TRUE(r.grounded);
    } else {
      EXPECT_LE(r.position.x, 2.0f - kRadius);
      EXPECT_NEAR(r.position.y, kStandY, 0.03f);
    }
    world.Remove(block);
  }
}

TEST_F(MoverArena, FollowsAStepDownWithoutLeavingTheGround) {
  // Walking off a 0.2 m step: a mover that stood on the ground snaps down to the lower floor at once.
  world.AddBox({2, 0.1f, 5}, Static({0, 0.1f, 0}));
  Place({0, kStandY + 0.25f, 0});
  Run({0, 0, 0}, 10);
  ASSERT_NEAR(world.Position(player).y, kStandY + 0.2f, 0.03f);
  for (int i = 0; i < 90; ++i) {
    MoveResult r = Frame({3, 0, 0});
    EXPECT_TRUE(r.grounded) << "frame " << i << " at x " << r.position.x;
  }
  EXPECT_NEAR(world.Position(player).y, kStandY, 0.03f);
}

TEST_F(MoverArena, WalksUpGentleSlopesOnly) {
  struct Case {
    float degrees;
    bool climbs;
  };
  const Case cases[] = {{20.0f, true}, {40.0f, true}, {60.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A ramp rising along +X whose surface passes through (2, 0, 0).
    float a = glm::radians(c.degrees);
    Quat tilt = glm::angleAxis(a, Vec3(0, 0, 1));
    Vec3 surfacePoint(2.0f, 0.0f, 0.0f);
    Vec3 centre = surfacePoint + tilt * Vec3(5.0f, -0.5f, 0.0f);
    ColliderId ramp = world.AddBox({5, 0.5f, 5}, Static(centre, tilt));
    Place({0, kStandY + 0.02f, 0});
    Run({0, 0, 0}, 10);
    MoveResult r = Run({2, 0, 0}, 90);  // 3 m of walking
    float climbed = r.position.y - kStandY;
    if (c.climbs) {
      EXPECT_GT(climbed, 0.5f * std::tan(a));
      EXPECT_TRUE(r.grounded);
    } else {
      EXPECT_LT(climbed, 0.35f);  // at most a step's worth
      EXPECT_LT(r.position.x, 2.0f);
    }
    world.Remove(ramp);
  }
}

TEST_F(MoverArena, AJumpStopsAtTheCeiling) {
  world.AddBox({5, 0.25f, 5}, Static({0, 2.5f, 0}));  // ceiling underside at y = 2.25
  Run({0, 0, 0}, 30);
  MoveResult r = world.MoveCapsule(player, {0, 1.0f, 0});
  EXPECT_TRUE(r.collisionFlags & kCollidedAbove);
  EXPECT_FALSE(r.grounded);
  EXPECT_LE(r.position.y + kHeight * 0.5f, 2.25f);
  EXPECT_GT(r.position.y + kHeight * 0.5f, 2.2f);
}

TEST_F(MoverArena, IgnoredPairsLetTheMoverThrough) {
  // Soldiers switch off collisions between their colliders and the player's capsule.
  ColliderSettings s;
  s.position = {3, kStandY, 0};
  ColliderId soldier = world.AddCapsule(kRadius, kHeight, s);
  ColliderId limb = world.AddBox({0.2f, 0.2f, 0.2f}, ColliderSettings{.position = {5, 1, 0}});
  Run({0, 0, 0}, 10);
  EXPECT_LT(Run({3, 0, 0}, 60).position.x, 3.0f - 2 * kRadius + 0.01f);
  world.IgnoreCollision(soldier, player);
  world.IgnoreCollision(limb, player);
  world.IgnoreCollision(limb, soldier);
  EXPECT_NEAR(Run({3, 0, 0}, 60).position.x, 2.2f + 3.0f, 0.05f);
  // The soldier's own moves pass through the player as well.
  MoveResult back = world.MoveCapsule(soldier, {4, -0.05f, 0});
  EXPECT_NEAR(back.position.x, 7.0f, 1e-3f);
  world.IgnoreCollision(limb, player, false);
  Place({3, kStandY + 0.02f, 0});
  EXPECT_LT(Run({3, 0, 0}, 60).position.x, 4.8f - kRadius + 0.01f);
}

TEST_F(MoverArena, TriggersAndDisabledCollidersDoNotBlock) {
  ColliderSettings s = Static({3, 1, 0});
  s.isTrigger = true;
  world.AddBox({0.5f, 1, 5}, s);
  s.isTrigger = false;
  s.enabled = false;
  s.position = {4, 1, 0};
  world.AddBox({0.5f, 1, 5}, s);
  Run({0, 0, 0}, 10);
  EXPECT_NEAR(Run({3, 0, 0}, 100).position.x, 5.0f, 0.05f);
}

TEST_F(MoverArena, CollisionMaskChoosesWhatBlocks) {
  ColliderSettings s = Static({3, 1, 0});
  s.layer = 8;
  world.AddBox({0.25f, 1, 5}, s);
  MoverSettings m;
  m.collisionMask = kAllLayers & ~LayerBit(8);
  world.SetMoverSettings(player, m);
  Run({0, 0, 0}, 10);
  EXPECT_NEAR(Run({3, 0, 0}, 100).position.x, 5.0f, 0.05f);
}

TEST_F(MoverArena, IsPushedOutOfAnOverlap) {
  // Teleported half into a crate, the next move starts by pushing it out.
  world.AddBox({1, 1, 1}, Static({1.2f, 1, 0}));
  Place({0, kStandY + 0.01f, 0});
  MoveResult r = world.MoveCapsule(player, {0, -0.01f, 0});
  EXPECT_LE(r.position.x, 0.2f - kRadius + 1e-3f);
  EXPECT_GT(r.position.x, 0.2f - kRadius - 0.05f);
  EXPECT_NEAR(r.position.y, kStandY, 0.03f);
}

TEST_F(MoverArena, StandsOnATriangleMesh) {
  world.Remove(floor);
  std::vector<Vec3> v = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  world.AddMesh(v, {0, 2, 1, 0, 3, 2}, Static({0, 0, 0}));
  MoveResult r = Run({0, 0, 0}, 60);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.y, kStandY, 0.03f);
  r = Run({0, 0, 3}, 60);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.z, 3.0f, 1e-3f);
  EXPECT_NEAR(r.position.y, kStandY, 0.03f);
}

TEST_F(MoverArena, CrouchedCapsuleFitsUnderALowBeam) {
  world.AddBox({0.5f, 0.5f, 5}, Static({3, 1.8f, 0}));  // underside at y = 1.3
  Run({0, 0, 0}, 10);
  EXPECT_LT(Run({3, 0, 0}, 60).position.x, 2.5f - kRadius + 0.01f);
  // Crouch: a 1.2 m capsule whose foot stays on the floor.
  world.SetCapsuleSize(player, kRadius, 1.2f);
  Vec3 p = world.Position(player);
  world.SetPose(player, {p.x, p.y - 0.3f, p.z}, {1, 0, 0, 0});
  EXPECT_GT(Run({3, 0, 0}, 60).position.x, 4.0f);
}

TEST(CapsuleMover, SameMovesSamePositions) {
  auto play = [] {
    PhysicsWorld world;
    world.AddBox({20, 0.5f, 20}, Static({0, -0.5f, 0}));
    world.AddBox({0.25f, 1.5f, 4}, Static({3.25f, 1.5f, 1}, glm::angleAxis(0.3f, Vec3(0, 1, 0))));
    world.AddBox({1, 0.15f, 1}, Static({-2, 0.15f, 2}));
    ColliderSettings s;
    s.position = {0, 1.5f, 0};
    ColliderId a = world.AddCapsule(0.4f, 1.8f, s);
    s.position = {1, 1.5f, 1};
    ColliderId b = world.AddCapsule(0.4f, 1.8f, s);
    std::vector<Vec3> trail;
    for (int i = 0; i < 240; ++i) {
      float t = float(i) * kDt;
      trail.push_back(world.MoveCapsule(a, Vec3(std::cos(t) * 4, -2, std::sin(t * 1.3f) * 4) * kDt).position);
      trail.push_back(world.MoveCapsule(b, Vec3(-std::sin(t) * 3, -2, std::cos(t) * 3) * kDt).position);
    }
    return trail;
  };
  std::vector<Vec3> first = play();
  std::vector<Vec3> second = play();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
}

}  // namespace
