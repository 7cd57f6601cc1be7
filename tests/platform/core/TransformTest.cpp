// Transform hierarchy: world and local values, re-parenting, sibling order, look-at.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  Engine engine;
  Transform* parent = engine.CreateObject("P")->transform();
  Transform* child = engine.CreateObject("C")->transform();
};
}  // namespace

TEST_F(TransformTest, ChildFollowsParent) {
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 0, 1});
  ExpectNear(child->position(), {11, 0, 0});  // parent's forward is +X after a 90 degree yaw
  ExpectNear(child->forward(), {1, 0, 0});
  parent->SetPosition({0, 5, 0});
  ExpectNear(child->position(), {1, 5, 0});
}

TEST_F(TransformTest, SetParentKeepsOrNotTheWorldPosition) {
  parent->SetPosition({5, 0, 0});
  child->SetPosition({1, 2, 3});
  child->SetParent(parent, true);
  ExpectNear(child->position(), {1, 2, 3});
  ExpectNear(child->localPosition(), {-4, 2, 3});
  child->SetParent(nullptr, false);
  ExpectNear(child->position(), {-4, 2, 3});
}

TEST_F(TransformTest, SiblingOrderAndFindByPath) {
  Transform* second = engine.CreateObject("D")->transform();
  child->SetParent(parent);
  second->SetParent(parent);
  EXPECT_EQ(parent->GetChild(0), child);
  second->SetSiblingIndex(0);
  EXPECT_EQ(parent->GetChild(0), second);
  EXPECT_EQ(parent->GetChild(1), child);
  EXPECT_EQ(parent->Find("C"), child);
  EXPECT_EQ(engine.FindPath("P/D")->transform(), second);
  EXPECT_EQ(engine.FindPath("P/X"), nullptr);
}

TEST_F(TransformTest, LookAtAndEulerRoundTrip) {
  child->SetPosition({0, 0, 0});
  child->LookAt(Vec3{0, 0, -10});
  ExpectNear(child->forward(), {0, 0, -1});
  ExpectNear(child->eulerAngles(), {0, 180, 0});
  child->SetEulerAngles({30, 45, 10});
  ExpectNear(child->eulerAngles(), {30, 45, 10});
  child->SetEulerAngles({-20, 0, 0});
  ExpectNear(child->eulerAngles(), {340, 0, 0});
  EXPECT_GT(child->forward().y, 0) << "negative pitch looks up";
}

TEST_F(TransformTest, CannotParentUnderOwnChild) {
  child->SetParent(parent);
  parent->SetParent(child);
  EXPECT_EQ(parent->parent(), nullptr);
}

namespace {
struct CountingWatcher : TransformWatcher {
  int told = 0;
  void OnTransformChanged() override { ++told; }
};
}  // namespace

// A watcher hears of a change to its transform or an ancestor at least once between two reads of
// the world matrix, of layer changes and of the call to destroy the object; it stops hearing when
// removed or when the transform goes.
TEST_F(TransformTest, WatchersHearOfEveryChangeSinceTheLastRead) {
  child->SetParent(parent, false);
  CountingWatcher w;
  child->AddWatcher(&w);
  EXPECT_EQ(w.watched(), child);
  (void)child->LocalToWorld();
  parent->SetPosition({1, 0, 0});
  EXPECT_EQ(w.told, 1) << "moved with its parent";
  child->SetLocalPosition({0, 1, 0});
  EXPECT_EQ(w.told, 1) << "no matrix read since: already told";
  (void)child->LocalToWorld();
  child->SetLocalRotation(Math::AngleAxis(30, Math::Up));
  EXPECT_EQ(w.told, 2);
  child->gameObject()->SetLayer(5);
  EXPECT_EQ(w.told, 3);
  child->gameObject()->SetLayer(5);
  EXPECT_EQ(w.told, 3) << "the same layer is no change";
  CountingWatcher second;
  child->AddWatcher(&second);
  engine.Destroy(parent->gameObject());
  EXPECT_EQ(w.told, 4) << "its parent is being destroyed, so is it";
  EXPECT_EQ(second.told, 1);
  child->RemoveWatcher(&second);
  EXPECT_EQ(second.watched(), nullptr);
  engine.Step();  // the objects go
  EXPECT_EQ(w.watched(), nullptr);
}
