// Ray casts by layer mask, all-hits order, ignored pairs, triggers and the static triangle soup.
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

const Vec3 kForward(1.0f, 0.0f, 0.0f);

ColliderSettings At(Vec3 position, int layer = 0) {
  ColliderSettings s;
  s.position = position;
  s.layer = layer;
  return s;
}

std::vector<ColliderId> Ids(const std::vector<RayHit>& hits) {
  std::vector<ColliderId> ids;
  for (const RayHit& h : hits) ids.push_back(h.collider);
  return ids;
}

// Three walls across the +X axis at x = 5, 10 and 15, on layers 0, 10 and 13 (world geometry, cover,
// a soldier's body part). The ray starts at the origin.
class RayArena : public testing::Test {
 public:
  void SetUp() override {
    wall = world.AddBox({0.5f, 2.0f, 2.0f}, At({5.0f, 0.0f, 0.0f}, 0));
    cover = world.AddBox({0.5f, 2.0f, 2.0f}, At({10.0f, 0.0f, 0.0f}, 10));
    body = world.AddBox({0.5f, 2.0f, 2.0f}, At({15.0f, 0.0f, 0.0f}, 13));
  }
  PhysicsWorld world;
  ColliderId wall{}, cover{}, body{};
};

TEST_F(RayArena, ClosestHitHonoursTheLayerMask) {
  struct Case {
    LayerMask mask;
    ColliderId RayArena::*expected;
    float distance;
  };
  const Case cases[] = {
      {kAllLayers, &RayArena::wall, 4.5f},
      {LayerBit(10) | LayerBit(13), &RayArena::cover, 9.5f},
      {LayerBit(13), &RayArena::body, 14.5f},
      {1059841u, &RayArena::wall, 4.5f},  // the soldiers' sight mask: layers 0, 10, 11, 13, 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    auto hit = world.Raycast({0, 0, 0}, kForward, 100.0f, c.mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, this->*c.expected);
    EXPECT_FLOAT_EQ(hit->distance, c.distance);
    EXPECT_FLOAT_EQ(hit->point.x, c.distance);
    EXPECT_EQ(hit->normal, Vec3(-1, 0, 0));
  }
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward, 100.0f, LayerBit(11)));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward, 100.0f, 0));
}

TEST_F(RayArena, MaxDistanceAndBadRaysLimitWhatIsHit) {
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward, 4.4f));
  EXPECT_TRUE(world.Raycast({0, 0, 0}, kForward, 4.5f));
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, kForward, 12.0f).size(), 2u);
  // The direction need not be unit length; distances are still in metres.
  auto scaled = world.Raycast({0, 0, 0}, kForward * 7.0f, 100.0f);
  ASSERT_TRUE(scaled);
  EXPECT_FLOAT_EQ(scaled->distance, 4.5f);
  const float nan = std::nanf("");
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {nan, 0, 0}, 100.0f));
  EXPECT_FALSE(world.Raycast({nan, 0, 0}, kForward, 100.0f));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward, nan));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward, -1.0f));
  EXPECT_TRUE(world.RaycastAll({0, 0, 0}, kForward, INFINITY).size() == 3u);
}

TEST_F(RayArena, AllHitsComeNearestFirstWithTiesByCollider) {
  // Added last but nearest; and a twin of the cover at the very same place.
  ColliderId nearest = world.AddBox({0.5f, 2.0f, 2.0f}, At({2.0f, 0.0f, 0.0f}, 0));
  ColliderId twin = world.AddBox({0.5f, 2.0f, 2.0f}, At({10.0f, 0.0f, 0.0f}, 10));
  auto hits = world.RaycastAll({0, 0, 0}, kForward, 100.0f);
  EXPECT_EQ(Ids(hits), (std::vector<ColliderId>{nearest, wall, cover, twin, body}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);

  // Equal distances go to the lower id for the closest hit too, whichever was found first.
  auto closest = world.Raycast({0, 0, 0}, kForward, 100.0f, LayerBit(10));
  ASSERT_TRUE(closest);
  EXPECT_EQ(closest->collider, cover);

  EXPECT_EQ(Ids(world.RaycastAll({0, 0, 0}, kForward, 100.0f, LayerBit(13) | LayerBit(10))),
            (std::vector<ColliderId>{cover, twin, body}));
  // Walking back from the far side reverses the order.
  EXPECT_EQ(Ids(world.RaycastAll({20, 0, 0}, -kForward, 100.0f, LayerBit(13) | LayerBit(10))),
            (std::vector<ColliderId>{body, cover, twin}));
}

TEST_F(RayArena, DisabledAndRemovedCollidersAreNeverHit) {
  world.SetEnabled(wall, false);
  EXPECT_EQ(Ids(world.RaycastAll({0, 0, 0}, kForward, 100.0f)), (std::vector<ColliderId>{cover, body}));
  EXPECT_EQ(world.Raycast({0, 0, 0}, kForward, 100.0f)->collider, cover);
  world.SetEnabled(wall, true);
  EXPECT_EQ(world.Raycast({0, 0, 0}, kForward, 100.0f)->collider, wall);

  world.Remove(cover);
  EXPECT_FALSE(world.Exists(cover));
  EXPECT_EQ(Ids(world.RaycastAll({0, 0, 0}, kForward, 100.0f)), (std::vector<ColliderId>{wall, body}));

  // A stale id stays dead: a new collider gets a fresh id, and calls on the old one change nothing.
  ColliderId again = world.AddBox({0.5f, 2.0f, 2.0f}, At({10.0f, 0.0f, 0.0f}, 10));
  EXPECT_NE(again, cover);
  {
    LogCapture log;
    world.SetEnabled(cover, false);
    world.SetPose(cover, {0, 100, 0}, {1, 0, 0, 0});
    EXPECT_TRUE(log.Contains("no collider"));
  }
  world.Remove(cover);  // twice is harmless
  EXPECT_EQ(Ids(world.RaycastAll({0, 0, 0}, kForward, 100.0f)), (std::vector<ColliderId>{wall, again, body}));
}

TEST_F(RayArena, MovedCollidersAreHitWhereTheyAreNow) {
  world.SetPose(wall, {5.0f, 50.0f, 0.0f}, {1, 0, 0, 0});
  EXPECT_EQ(world.Raycast({0, 0, 0}, kForward, 100.0f)->collider, cover);
  world.SetPose(wall, {3.0f, 0.0f, 0.0f}, {1, 0, 0, 0});
  auto hit = world.Raycast({0, 0, 0}, kForward, 100.0f);
  EXPECT_EQ(hit->collider, wall);
  EXPECT_FLOAT_EQ(hit->distance, 2.5f);
  world.SetLayer(wall, 13);
  EXPECT_EQ(world.Raycast({0, 0, 0}, kForward, 100.0f, LayerBit(0) | LayerBit(10))->collider, cover);
}

TEST_F(RayArena, IgnoredPairsDoNotChangeRayCasts) {
  world.IgnoreCollision(wall, cover);
  EXPECT_TRUE(world.IsCollisionIgnored(cover, wall));
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, kForward, 100.0f).size(), 3u);
}

TEST(Raycast, SolvesEachShapeExactly) {
  PhysicsWorld world;
  ColliderSettings turned = At({0, 0, 10});
  turned.rotation = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
  ColliderId box = world.AddBox({1, 1, 1}, turned);
  ColliderId sphere = world.AddSphere(1.0f, At({0, 0, 20}));
  ColliderId capsule = world.AddCapsule(0.5f, 2.0f, At({0, 0, 30}));
  ColliderId flat = world.AddCapsule(1.0f, 1.0f, At({0, 0, 40}));  // shorter than its width: a sphere
  struct Case {
    Vec3 origin, direction;
    ColliderId collider;
    float distance;
    Vec3 normal;
  };
  const float c30 = std::cos(glm::radians(30.0f)), s30 = 0.5f;
  const float capX = std::sqrt(0.25f - 0.01f);  // where y = 0.6 meets the upper cap (centre y 0.5)
  const Case cases[] = {
      {{-5, 0, 10}, {1, 0, 0}, box, 5.0f - 1.0f / c30, {-c30, 0, s30}},  // the turned -X face
      {{0, 0, 5}, {0, 0, 1}, box, 5.0f - 1.0f / c30, {-s30, 0, -c30}},   // the turned -Z face
      {{0, 0.6f, 15}, {0, 0, 1}, sphere, 5.0f - 0.8f, {0, 0.6f, -0.8f}},
      {{-5, 0.2f, 30}, {1, 0, 0}, capsule, 4.5f, {-1, 0, 0}},  // the side
      {{0, 10, 30}, {0, -1, 0}, capsule, 9.0f, {0, 1, 0}},     // the top cap
      {{-5, 0.6f, 30}, {1, 0, 0}, capsule, 5.0f - capX, {-capX / 0.5f, 0.2f, 0}},  // the upper cap's side
      {{0, 5, 40}, {0, -1, 0}, flat, 4.0f, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ray to " << c.collider << " from " << c.origin.x << "," << c.origin.y);
    auto hit = world.Raycast(c.origin, c.direction, 100.0f, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c.collider);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->point, c.origin + c.direction * c.distance), 0.0f, 1e-4f);
  }
}

TEST(Raycast, StartsInsideASolidWithoutHittingIt) {
  // The player's camera sits inside the player's own capsule; the aim ray must see past it.
  PhysicsWorld world;
  ColliderId own = world.AddCapsule(0.4f, 1.8f, At({0, 0, 0}));
  ColliderId ball = world.AddSphere(1.0f, At({0, 0, 0}));
  ColliderId crate = world.AddBox({1, 1, 1}, At({0, 0, 0}));
  ColliderId target = world.AddBox({1, 1, 1}, At({10, 0, 0}));
  EXPECT_EQ(Ids(world.RaycastAll({0, 0.5f, 0}, kForward, 100.0f)), (std::vector<ColliderId>{target}));
  EXPECT_EQ(world.Raycast({0, 0.5f, 0}, kForward, 100.0f)->collider, target);
  (void)own, (void)ball, (void)crate;
}

TEST(Raycast, MeshesAreTwoSidedAndGiveOneHitEach) {
  PhysicsWorld world;
  // A closed cube of 2 m as raw triangles (12), centred at x = 5.
  std::vector<Vec3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
  std::vector<int> t = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                        2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  ColliderId cube = world.AddMesh(v, t, At({5, 0, 0}));
  auto hits = world.RaycastAll({0, 0.3f, 0.2f}, kForward, 100.0f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, cube);
  EXPECT_NEAR(hits[0].distance, 4.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(hits[0].normal, Vec3(-1, 0, 0)), 0.0f, 1e-4f);
  // From inside, the far wall is hit, its normal facing the ray.
  auto inside = world.Raycast({5, 0.3f, 0.2f}, kForward, 100.0f);
  ASSERT_TRUE(inside);
  EXPECT_NEAR(inside->distance, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(inside->normal, Vec3(-1, 0, 0)), 0.0f, 1e-4f);
  // Scaling the mesh moves its faces.
  world.SetMeshScale(cube, {2, 2, 2});
  EXPECT_NEAR(world.Raycast({0, 0.3f, 0.2f}, kForward, 100.0f)->distance, 3.0f, 1e-4f);
}

TEST(Raycast, BadMeshInputIsDroppedWithAWarning) {
  PhysicsWorld world;
  LogCapture log;
  std::vector<Vec3> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {std::nanf(""), 0, 0}};
  ColliderId mesh = world.AddMesh(v, {0, 1, 2, 0, 1, 7, 0, 1, 3, 2}, At({0, 0, 0}));
  EXPECT_TRUE(log.Contains("dropped 2 triangles"));
  EXPECT_TRUE(log.Contains("not a multiple of 3"));
  EXPECT_TRUE(world.Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10.0f));
  EXPECT_EQ(world.CollectStaticTriangles().tris.size(), 0u);  // not static
  ColliderId empty = world.AddMesh({}, {}, At({0, 0, 0}));
  EXPECT_EQ(world.Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10.0f)->collider, mesh);
  (void)empty;
}

TEST(Raycast, TriggersAreHitUnlessTheCallerSaysNot) {
  PhysicsWorld world;
  ColliderSettings marker = At({3, 0, 0});
  marker.isTrigger = true;
  ColliderId assist = world.AddSphere(0.5f, marker);
  ColliderId wall = world.AddBox({0.5f, 2, 2}, At({5, 0, 0}));
  EXPECT_EQ(world.Raycast({0, 0, 0}, kForward, 100.0f)->collider, assist);
  EXPECT_EQ(world.Raycast({0, 0, 0}, kForward, 100.0f, kAllLayers, QueryTriggers::Ignore)->collider, wall);
  EXPECT_EQ(Ids(world.RaycastAll({0, 0, 0}, kForward, 100.0f, kAllLayers, QueryTriggers::Ignore)),
            (std::vector<ColliderId>{wall}));
}

TEST(Colliders, CapsuleHeightChangesAroundItsCentre) {
  PhysicsWorld world;
  ColliderId capsule = world.AddCapsule(0.4f, 1.8f, At({0, 0, 0}));
  EXPECT_NEAR(world.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f)->distance, 9.1f, 1e-4f);
  world.SetCapsuleSize(capsule, 0.4f, 1.0f);  // crouched
  EXPECT_NEAR(world.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f)->distance, 9.5f, 1e-4f);
  EXPECT_NEAR(world.Raycast({-5, 0, 0}, kForward, 20.0f)->distance, 4.6f, 1e-4f);
}

TEST(Colliders, BadSettingsGetSafeValues) {
  PhysicsWorld world;
  LogCapture log;
  ColliderSettings s = At({0, 0, 0}, 40);
  s.rotation = Quat(0, 0, 0, 0);
  ColliderId box = world.AddBox({-1, std::nanf(""), 1}, s);
  EXPECT_EQ(world.Layer(box), 31);
  // Half extent -1 is taken as 1, and the unreadable height as 0.
  ASSERT_TRUE(world.Raycast({0.9f, 5, 0}, {0, -1, 0}, 10.0f));
  EXPECT_NEAR(world.Raycast({0.9f, 5, 0}, {0, -1, 0}, 10.0f)->distance, 5.0f, 1e-4f);
  EXPECT_FALSE(world.Raycast({1.1f, 5, 0}, {0, -1, 0}, 10.0f));
  EXPECT_EQ(world.Rotation(box), Quat(1, 0, 0, 0));
  EXPECT_TRUE(log.Contains("outside 0..31"));
  EXPECT_TRUE(log.Contains("not a finite number"));
  world.SetPose(box, {1, 2, 3}, glm::angleAxis(1.0f, Vec3(0, 1, 0)));
  EXPECT_EQ(world.Position(box), Vec3(1, 2, 3));
}

// --- triggers ---

// A ledge trigger on the floor of a small room; visitors are moved in and out by hand.
class TriggerArena : public testing::Test {
 protected:
  void SetUp() override {
    ColliderSettings floorSettings = At({0, -0.5f, 0});
    floorSettings.isStatic = true;
    floor = world.AddBox({10, 0.5f, 10}, floorSettings);
    ColliderSettings ledgeSettings = At({5, 1, 0});
    ledgeSettings.isTrigger = true;
    ledge = world.AddBox({1, 1, 1}, ledgeSettings);
    world.SetTriggerCallback(ledge, [this](const TriggerEvent& e) { seen.push_back(e); });
    player = world.AddCapsule(0.4f, 1.8f, At({0, 0.92f, 0}));
  }
  void MovePlayer(Vec3 p) { world.SetPose(player, p, {1, 0, 0, 0}); }

  PhysicsWorld world;
  ColliderId floor{}, ledge{}, player{};
  std::vector<TriggerEvent> seen;
};

TEST_F(TriggerArena, EnterOnceThenExit) {
  EXPECT_TRUE(world.UpdateTriggers().empty());  // the static floor under the trigger does not count
  MovePlayer({4.5f, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, true}}));
  EXPECT_TRUE(world.UpdateTriggers().empty());  // still inside: no second enter
  MovePlayer({0, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, false}}));
  EXPECT_EQ(seen, (std::vector<TriggerEvent>{{ledge, player, true}, {ledge, player, false}}));
}

// A visitor far from the trigger, and the floor under it, never get the exact shape test; one whose
// box reaches the trigger's gets it once a step, inside or not.
TEST_F(TriggerArena, OnlyVisitorsNearTheTriggerGetTheShapeTest) {
  for (int i = 0; i < 20; ++i) world.AddSphere(0.2f, At({-9.0f, 0.5f, float(i) - 9.5f}));
  MovePlayer({-5, 0.92f, 0});
  world.UpdateTriggers();
  EXPECT_EQ(world.LastTriggerStats().narrowTests, 0u);
  MovePlayer({3.7f, 0.92f, 1.3f});  // the boxes meet at a corner, the shapes do not
  EXPECT_TRUE(world.UpdateTriggers().empty());
  EXPECT_EQ(world.LastTriggerStats().narrowTests, 1u);
  MovePlayer({4.5f, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers().size(), 1u);
  EXPECT_EQ(world.LastTriggerStats().narrowTests, 1u);
}

TEST_F(TriggerArena, EventsComeInIdOrder) {
  ColliderId soldier = world.AddCapsule(0.4f, 1.8f, At({5.5f, 0.92f, 0}));
  MovePlayer({4.5f, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, true}, {ledge, soldier, true}}));
  MovePlayer({0, 0.92f, 0});
  world.SetPose(soldier, {20, 0.92f, 0}, {1, 0, 0, 0});
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, false}, {ledge, soldier, false}}));
}

TEST_F(TriggerArena, IgnoredDisabledAndRemovedVisitors) {
  MovePlayer({4.5f, 0.92f, 0});
  world.IgnoreCollision(ledge, player);
  EXPECT_TRUE(world.UpdateTriggers().empty());
  world.IgnoreCollision(ledge, player, false);
  EXPECT_EQ(world.UpdateTriggers().size(), 1u);

  world.SetEnabled(player, false);  // an overlap ends when its visitor is switched off
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, false}}));
  world.SetEnabled(player, true);
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, true}}));

  world.Remove(player);  // a removed visitor leaves silently
  EXPECT_TRUE(world.UpdateTriggers().empty());
  ColliderId other = world.AddSphere(0.3f, At({5, 1, 0}));
  world.SetTrigger(other, true);  // a trigger never visits a trigger
  EXPECT_TRUE(world.UpdateTriggers().empty());
}

TEST_F(TriggerArena, ATriggerNeverVisitsItsOwnBody) {
  // A soldier stands in the ledge: his aim-assist sphere (a trigger of his own body) overlaps
  // his hit zone and the player's capsule.
  ColliderSettings zone = At({5, 1, 0});
  zone.body = 7;
  ColliderId hitZone = world.AddSphere(0.3f, zone);
  ColliderSettings assistSettings = At({5, 1, 0});
  assistSettings.isTrigger = true;
  assistSettings.body = 7;
  ColliderId assist = world.AddSphere(0.8f, assistSettings);
  MovePlayer({4.5f, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers(),
            (std::vector<TriggerEvent>{{ledge, player, true}, {ledge, hitZone, true}, {assist, player, true}}));
  world.SetBody(hitZone, 8);  // moved to another body: now a visitor like any other
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{assist, hitZone, true}}));
}

TEST_F(TriggerArena, ACallbackMayChangeTheWorld) {
  // The ledge-climb set-up: entering the first trigger arms a second one, and this one goes away.
  ColliderSettings climbSettings = At({5, 3, 0});
  climbSettings.isTrigger = true;
  climbSettings.enabled = false;
  ColliderId climb = world.AddBox({1, 1, 1}, climbSettings);
  int calls = 0;
  world.SetTriggerCallback(ledge, [&](const TriggerEvent& e) {
    ++calls;
    if (e.entered) {
      world.SetEnabled(climb, true);
      world.Remove(ledge);
    }
  });
  ColliderId soldier = world.AddCapsule(0.4f, 1.8f, At({5.5f, 0.92f, 0}));
  MovePlayer({4.5f, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers().size(), 2u);
  EXPECT_EQ(calls, 1);  // the second enter had no trigger left to call
  ASSERT_TRUE(world.Raycast({5, 10, 0}, {0, -1, 0}, 20.0f));
  EXPECT_EQ(world.Raycast({5, 10, 0}, {0, -1, 0}, 20.0f)->collider, climb) << "the armed trigger is there";
  (void)soldier;
}

// A trigger that stops being one sends its exits; made a trigger again it sends its enters anew.
TEST_F(TriggerArena, ATriggerTurnedOffLetsItsVisitorsGo) {
  MovePlayer({4.5f, 0.92f, 0});
  EXPECT_EQ(world.UpdateTriggers().size(), 1u);
  world.SetTrigger(ledge, false);
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, false}}));
  EXPECT_TRUE(world.UpdateTriggers().empty());
  world.SetTrigger(ledge, true);
  EXPECT_EQ(world.UpdateTriggers(), (std::vector<TriggerEvent>{{ledge, player, true}}));
}

// Pairs nobody hears are never tested. Hearing starts from what overlaps at the next pass (no
// enter for a visitor already inside, unless the visitor is new) and ends without an exit.
TEST(TriggerHearing, OnlyHeardPairsAreFollowed) {
  PhysicsWorld world;
  ColliderSettings quiet;
  quiet.heard = false;
  ColliderSettings quietTrigger = quiet;
  quietTrigger.isTrigger = true;
  const ColliderId trigger = world.AddSphere(1.0f, quietTrigger);
  const ColliderId visitor = world.AddSphere(0.3f, quiet);
  auto pass = [&] {
    std::vector<TriggerEvent> events = world.UpdateTriggers();
    return std::pair(events, world.LastTriggerStats().narrowTests);
  };
  using Pass = std::pair<std::vector<TriggerEvent>, std::size_t>;
  const Vec3 out(5, 0, 0), in(0.5f, 0, 0);
  const Quat still(1, 0, 0, 0);
  EXPECT_EQ(pass(), Pass({}, 0));
  world.SetHeard(visitor, true);
  EXPECT_EQ(pass(), Pass({}, 1)) << "heard while inside";
  world.SetPose(visitor, out, still);
  EXPECT_EQ(pass(), Pass({{trigger, visitor, false}}, 0));
  world.SetPose(visitor, in, still);
  EXPECT_EQ(pass(), Pass({{trigger, visitor, true}}, 1));
  world.SetHeard(visitor, false);
  EXPECT_EQ(pass(), Pass({}, 0)) << "dropped without an exit";
  world.SetTriggerCallback(trigger, [](const TriggerEvent&) {});
  EXPECT_EQ(pass(), Pass({}, 1)) << "a callback hears, from the next pass on";
  world.SetTriggerCallback(trigger, nullptr);
  const ColliderId late = world.AddSphere(0.3f, quiet);
  world.SetHeard(late, true);
  EXPECT_EQ(pass(), Pass({{trigger, late, true}}, 1)) << "a new collider is heard from its start";
}

// Spheres wandering, jumping, switched off and on, removed and made again, among a few triggers
// (each trigger asks the broadphase for its neighbours) or many (the visitors are sorted, and the
// order kept from step to step), or among many triggers nobody hears with a few heard visitors:
// the overlaps the events describe are the heard ones the distances say.
struct CrowdCase {
  const char* name;
  int triggers;
  bool quiet;  // only the first trigger and every 20th visitor are heard
};
class TriggerCrowd : public testing::TestWithParam<CrowdCase> {};

TEST_P(TriggerCrowd, EventsFollowTheDistances) {
  PhysicsWorld world;
  std::mt19937 random(7);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  struct Ball {
    ColliderId id;
    Vec3 at;
    float radius;
    bool enabled = true;
  };
  const CrowdCase crowd = GetParam();
  std::vector<Ball> triggers, visitors;
  std::set<ColliderId> heard;
  ColliderSettings trigger;
  trigger.isTrigger = true;
  for (int i = 0; i < crowd.triggers; ++i) {
    trigger.position = Vec3(uniform(0, 10), 0, uniform(0, 10));
    trigger.heard = !crowd.quiet || i == 0;
    triggers.push_back({world.AddSphere(1.0f, trigger), trigger.position, 1.0f});
    if (trigger.heard) heard.insert(triggers.back().id);
  }
  int made = 0;
  auto addVisitor = [&] {
    ColliderSettings visitor = At(Vec3(uniform(0, 10), 0, uniform(0, 10)));
    visitor.heard = !crowd.quiet || made++ % 20 == 0;
    const float radius = uniform(0.1f, 0.5f);
    Ball ball{world.AddSphere(radius, visitor), visitor.position, radius};
    if (visitor.heard) heard.insert(ball.id);
    return ball;
  };
  for (int i = 0; i < 60; ++i) visitors.push_back(addVisitor());
  std::set<std::pair<ColliderId, ColliderId>> inside;  // as the events tell it
  const Quat still(1, 0, 0, 0);
  for (int step = 0; step < 300; ++step) {
    for (Ball& t : triggers) {
      t.at += Vec3(uniform(-0.1f, 0.1f), 0, uniform(-0.1f, 0.1f));
      world.SetPose(t.id, t.at, still);
    }
    for (Ball& v : visitors) {
      // Most steps move the same visitors; every tenth also switches some off or on or renews them.
      const float roll = uniform(0, 1);
      const bool changes = step % 10 == 0;
      if (roll < 0.02f) {
        v.at = Vec3(uniform(0, 10), 0, uniform(0, 10));  // a jump
      } else if (changes && roll < 0.07f) {
        world.SetEnabled(v.id, v.enabled = !v.enabled);
      } else if (changes && roll < 0.1f) {
        world.Remove(v.id);  // silently: its overlaps end without an exit
        for (const Ball& t : triggers) inside.erase({t.id, v.id});
        v = addVisitor();
      } else {
        v.at += Vec3(uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f));
      }
      world.SetPose(v.id, v.at, still);
    }
    for (const TriggerEvent& e : world.UpdateTriggers()) {
      if (e.entered) EXPECT_TRUE(inside.insert({e.trigger, e.other}).second) << "entered twice, step " << step;
      else EXPECT_EQ(inside.erase({e.trigger, e.other}), 1u) << "left without entering, step " << step;
    }
    for (const Ball& t : triggers)
      for (const Ball& v : visitors) {
        const float gap = glm::length(t.at - v.at) - t.radius - v.radius;
        if (std::fabs(gap) < 2e-3f) continue;  // at contact either answer will do
        const bool heardPair = heard.count(t.id) + heard.count(v.id) > 0;
        EXPECT_EQ(inside.count({t.id, v.id}) == 1, heardPair && v.enabled && gap < 0) << "step " << step << ", gap " << gap;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(FewManyQuiet, TriggerCrowd,
                         testing::Values(CrowdCase{"FewTriggers", 2, false}, CrowdCase{"ManyTriggers", 8, false},
                                         CrowdCase{"FewHeardVisitors", 60, true}),
                         [](const testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

// An ignored pair survives the other partners of one side coming and going.
TEST(IgnoredPairs, OneColliderIgnoringMany) {
  PhysicsWorld world;
  ColliderId capsule = world.AddCapsule(0.4f, 1.8f);
  std::vector<ColliderId> parts;
  for (int i = 0; i < 6; ++i) parts.push_back(world.AddSphere(0.2f, At({float(i), 0, 0})));
  for (ColliderId part : parts) world.IgnoreCollision(part, capsule);
  world.Remove(parts[2]);
  world.IgnoreCollision(capsule, parts[4], false);
  for (int i : {0, 1, 3, 5}) EXPECT_TRUE(world.IsCollisionIgnored(capsule, parts[size_t(i)])) << i;
  EXPECT_FALSE(world.IsCollisionIgnored(capsule, parts[4]));
  EXPECT_FALSE(world.IsCollisionIgnored(capsule, parts[2]));
  EXPECT_FALSE(world.IsCollisionIgnored(parts[0], parts[1]));
}

// Whether a visitor is in a trigger, shape against shape, a centimetre either side of contact.
// Boxes have rounded edges and corners (Bullet's margin, 4 cm here), and turned shapes count as
// turned.
struct TouchCase {
  const char* name;
  ColliderShape trigger;
  Vec3 triggerSize;  // sphere: x is the radius; capsule: x radius, y height; box: half extents
  ColliderShape visitor;
  Vec3 visitorSize;
  Vec3 visitorAt;
  float turnZ;  // visitor's turn about Z, degrees
  float turnY;  // visitor's turn about Y, degrees
  bool touching;
};

class TriggerShapes : public testing::TestWithParam<TouchCase> {};

ColliderId AddShape(PhysicsWorld& world, ColliderShape shape, Vec3 size, const ColliderSettings& s) {
  switch (shape) {
    case ColliderShape::Sphere: return world.AddSphere(size.x, s);
    case ColliderShape::Capsule: return world.AddCapsule(size.x, size.y, s);
    default: return world.AddBox(size, s);
  }
}

TEST_P(TriggerShapes, TouchOrNot) {
  const TouchCase& c = GetParam();
  PhysicsWorld world;
  ColliderSettings t;
  t.isTrigger = true;
  ColliderId trigger = AddShape(world, c.trigger, c.triggerSize, t);
  ColliderSettings v = At(c.visitorAt);
  v.rotation = glm::angleAxis(glm::radians(c.turnY), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(c.turnZ), Vec3(0, 0, 1));
  ColliderId visitor = AddShape(world, c.visitor, c.visitorSize, v);
  std::vector<TriggerEvent> expected;
  if (c.touching) expected.push_back({trigger, visitor, true});
  EXPECT_EQ(world.UpdateTriggers(), expected);
}

using S = ColliderShape;
const Vec3 kAssist(0.8f, 0, 0);  // a soldier's aim-assist sphere
INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerShapes,
    testing::Values(TouchCase{"SphereIn", S::Sphere, kAssist, S::Sphere, {0.15f, 0, 0}, {0.94f, 0, 0}, 0, 0, true},
                    TouchCase{"SphereOut", S::Sphere, kAssist, S::Sphere, {0.15f, 0, 0}, {0.96f, 0, 0}, 0, 0, false},
                    TouchCase{"StandingCapsuleIn", S::Sphere, kAssist, S::Capsule, {0.4f, 1.8f, 0}, {1.19f, 0.5f, 0}, 0, 0, true},
                    TouchCase{"StandingCapsuleOut", S::Sphere, kAssist, S::Capsule, {0.4f, 1.8f, 0}, {1.21f, 0.5f, 0}, 0, 0, false},
                    TouchCase{"LyingCapsuleEndIn", S::Sphere, kAssist, S::Capsule, {0.4f, 1.8f, 0}, {1.69f, 0, 0}, 90, 0, true},
                    TouchCase{"LyingCapsuleEndOut", S::Sphere, kAssist, S::Capsule, {0.4f, 1.8f, 0}, {1.71f, 0, 0}, 90, 0, false},
                    TouchCase{"BoxFaceIn", S::Sphere, kAssist, S::Box, {0.26f, 0.31f, 0.15f}, {1.05f, 0, 0}, 0, 0, true},
                    TouchCase{"BoxFaceOut", S::Sphere, kAssist, S::Box, {0.26f, 0.31f, 0.15f}, {1.07f, 0, 0}, 0, 0, false},
                    // A sharp corner would reach into the sphere; the rounded one stops short.
                    TouchCase{"BoxCornerIn", S::Sphere, kAssist, S::Box, {0.5f, 0.5f, 0.5f}, {0.93f, 0.93f, 0.93f}, 0, 0, true},
                    TouchCase{"BoxCornerRoundedOff", S::Sphere, kAssist, S::Box, {0.5f, 0.5f, 0.5f}, {0.955f, 0.955f, 0.955f}, 0, 0, false},
                    TouchCase{"TurnedBoxReaches", S::Sphere, kAssist, S::Box, {1, 0.1f, 0.1f}, {0, 0, 1.6f}, 0, 90, true},
                    TouchCase{"BoxTriggerSphereIn", S::Box, {1, 1, 1}, S::Sphere, {0.3f, 0, 0}, {1.29f, 0, 0}, 0, 0, true},
                    TouchCase{"BoxTriggerSphereOut", S::Box, {1, 1, 1}, S::Sphere, {0.3f, 0, 0}, {1.31f, 0, 0}, 0, 0, false},
                    TouchCase{"BoxTriggerBoxIn", S::Box, {1, 1, 1}, S::Box, {0.5f, 0.5f, 0.5f}, {1.49f, 0, 0}, 0, 0, true},
                    TouchCase{"BoxTriggerBoxOut", S::Box, {1, 1, 1}, S::Box, {0.5f, 0.5f, 0.5f}, {1.51f, 0, 0}, 0, 0, false},
                    TouchCase{"CapsuleTriggerCapsuleIn", S::Capsule, {0.4f, 1.8f, 0}, S::Capsule, {0.4f, 1.8f, 0}, {0.79f, 0, 0}, 0, 0, true},
                    TouchCase{"CapsuleTriggerCapsuleOut", S::Capsule, {0.4f, 1.8f, 0}, S::Capsule, {0.4f, 1.8f, 0}, {0.81f, 0, 0}, 0, 0, false}),
    [](const testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// --- static geometry for the navigation bake ---

TEST(StaticTriangles, OnlyEnabledStaticSolidsOnTheMask) {
  PhysicsWorld world;
  ColliderSettings s = At({0, -0.5f, 0});
  s.isStatic = true;
  ColliderId ground = world.AddBox({100, 0.5f, 100}, s);
  s.position = {3, 1, 0};
  s.layer = 4;
  world.AddBox({1, 1, 1}, s);
  s.layer = 0;
  s.position = {0, 0, 8};
  world.AddCapsule(0.5f, 2.0f, s);
  s.isTrigger = true;
  world.AddBox({1, 1, 1}, s);
  s.isTrigger = false;
  s.enabled = false;
  world.AddBox({1, 1, 1}, s);
  world.AddBox({1, 1, 1}, At({0, 5, 0}));  // not static

  TriangleSoup all = world.CollectStaticTriangles();
  TriangleSoup groundOnly = world.CollectStaticTriangles(LayerBit(0));
  EXPECT_EQ(all.verts.size() % 3, 0u);
  EXPECT_EQ(groundOnly.tris.size() + 36u, all.tris.size());
  world.SetEnabled(ground, false);
  EXPECT_EQ(world.CollectStaticTriangles().tris.size() + 36u, all.tris.size());
}

TEST(StaticTriangles, EverySolidFacesOutwards) {
  // Recast reads walkable floors off the winding, so every triangle must face out of its solid.
  ColliderSettings s = At({3, 1, -2});
  s.isStatic = true;
  s.rotation = glm::angleAxis(glm::radians(30.0f), glm::normalize(Vec3(1, 2, 0)));
  for (ColliderShape shape : {ColliderShape::Box, ColliderShape::Sphere, ColliderShape::Capsule}) {
    SCOPED_TRACE(int(shape));
    PhysicsWorld world;
    if (shape == ColliderShape::Box) world.AddBox({2, 0.5f, 1}, s);
    if (shape == ColliderShape::Sphere) world.AddSphere(0.7f, s);
    if (shape == ColliderShape::Capsule) world.AddCapsule(0.5f, 3.0f, s);
    TriangleSoup soup = world.CollectStaticTriangles();
    ASSERT_FALSE(soup.tris.empty());
    int upward = 0;
    for (std::size_t t = 0; t < soup.tris.size(); t += 3) {
      Vec3 p[3];
      for (int k = 0; k < 3; ++k) {
        std::size_t i = std::size_t(soup.tris[t + k]);
        ASSERT_LT(i * 3 + 2, soup.verts.size());
        p[k] = {soup.verts[i * 3], soup.verts[i * 3 + 1], soup.verts[i * 3 + 2]};
      }
      Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
      Vec3 centroid = (p[0] + p[1] + p[2]) / 3.0f;
      EXPECT_GT(glm::dot(n, centroid - s.position), 0.0f) << "triangle " << t / 3;
      if (glm::normalize(n).y > 0.7f) ++upward;
    }
    EXPECT_GT(upward, 0);
  }
}

}  // namespace
