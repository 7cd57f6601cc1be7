// Transform hierarchy: world and local values, re-parenting, sibling order, look-at.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// Placing a transform where it already is changes no world matrix, so no watcher hears of it and
// the change count stays; a value that differs in any bit (a -0 for a +0) is a change.
TEST_F(TransformTest, SettingTheSameValueIsNoChange) {
  struct Case {
    const char* what;
    std::function<void(Transform&)> set;
    bool change;
  };
  const Quat turned = Math::AngleAxis(30, Math::Up);
  const std::vector<Case> cases = {
      {"same position", [](Transform& t) { t.SetLocalPosition({1, 2, 0}); }, false},
      {"same rotation", [&](Transform& t) { t.SetLocalRotation(turned); }, false},
      {"same rotation, unnormalized", [&](Transform& t) { t.SetLocalRotation(turned * 2.0f); }, false},
      {"same scale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }, false},
      {"same world position", [](Transform& t) { t.SetPosition(t.position()); }, false},
      {"-0 for +0", [](Transform& t) { t.SetLocalPosition({1, 2, -0.0f}); }, true},
      {"moved", [](Transform& t) { t.SetLocalPosition({1, 3, 0}); }, true},
      {"rotated", [](Transform& t) { t.SetLocalRotation(Math::AngleAxis(31, Math::Up)); }, true},
      {"scaled", [](Transform& t) { t.SetLocalScale({2, 2, 3}); }, true},
  };
  for (const Case& c : cases) {
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalRotation(turned);
    parent->SetLocalScale({2, 2, 2});
    child->SetParent(parent, false);
    CountingWatcher w;
    child->AddWatcher(&w);
    (void)child->LocalToWorld();
    const std::uint32_t before = parent->worldChanges();
    const std::uint32_t childBefore = child->worldChanges();
    c.set(*parent);
    EXPECT_EQ(parent->worldChanges() != before, c.change) << c.what;
    EXPECT_EQ(child->worldChanges() != childBefore, c.change) << c.what << ": the child";
    EXPECT_EQ(w.told, c.change ? 1 : 0) << c.what;
    child->RemoveWatcher(&w);
    child->SetParent(nullptr, false);
  }
}

// A part's world rotation and scale are kept with its world matrix: after an ancestor turns or
// grows they must come out as the walk up the parents gives them, bit for bit.
TEST_F(TransformTest, WorldRotationAndScaleFollowEveryAncestor) {
  Transform* grandchild = engine.CreateObject("G")->transform();
  child->SetParent(parent, false);
  grandchild->SetParent(child, false);
  child->SetLocalRotation(Math::Euler({10, 20, 30}));
  child->SetLocalScale({2, 3, 4});
  grandchild->SetLocalRotation(Math::Euler({-40, 5, 70}));
  grandchild->SetLocalScale({0.5f, -1, 2});
  auto walked = [&] {
    const Quat q = glm::normalize(glm::normalize(parent->localRotation() * child->localRotation()) *
                                  grandchild->localRotation());
    const Vec3 s = parent->localScale() * child->localScale() * grandchild->localScale();
    return std::pair(q, s);
  };
  for (int turn = 0; turn < 3; ++turn) {
    (void)grandchild->rotation();  // read, so what follows must replace what was kept
    parent->SetLocalRotation(Math::Euler({15.0f * turn, 33.0f * turn, -7.0f}));
    parent->SetLocalScale({1.0f + turn, 1, 0.25f});
    const auto [q, s] = walked();
    EXPECT_EQ(grandchild->rotation(), q) << "turn " << turn;
    EXPECT_EQ(grandchild->lossyScale(), s) << "turn " << turn;
    EXPECT_EQ(child->rotation(), glm::normalize(parent->localRotation() * child->localRotation()));
  }
}
