// Components kept by the engine rather than found by a walk of the scene, yet handed out in the
// order a walk finds them: the order in which meshes are drawn and canvases laid out depends on it.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneOrderRoll.h"

namespace {
class Listed : public Behaviour {
 public:
  Listed() { SceneOrderRoll<Listed>::Join(this); }
  ~Listed() override { SceneOrderRoll<Listed>::Leave(this); }
};

void ExpectSameAsWalk(Engine& engine, const char* when) {
  std::vector<Listed*> walk = engine.FindObjectsOfType<Listed>();
  EXPECT_EQ(SceneOrderRoll<Listed>::InScene(), walk) << when;
}
}  // namespace

TEST(SceneOrderRollTest, InSceneIsWhatAWalkOfTheSceneFindsInItsOrder) {
  EXPECT_TRUE(SceneOrderRoll<Listed>::InScene().empty()) << "no engine, none listed";
  {
    Engine engine;
    SceneObject* ground = engine.CreateObject("Ground");
    SceneObject* soldier = engine.CreateObject("Soldier");
    SceneObject* head = engine.CreateObject("Head");
    head->transform()->SetParent(soldier->transform(), false);
    head->AddComponent<Listed>();
    soldier->AddComponent<Listed>();
    ground->AddComponent<Listed>();  // an older object's component made last comes first
    soldier->AddComponent<Listed>();
    ExpectSameAsWalk(engine, "added out of their objects' order");
    ASSERT_EQ(SceneOrderRoll<Listed>::InScene().size(), 4u);

    soldier->SetActive(false);
    ExpectSameAsWalk(engine, "a switched-off object and its child");
    EXPECT_EQ(SceneOrderRoll<Listed>::InScene().size(), 1u);
    soldier->SetActive(true);

    soldier->GetComponent<Listed>()->SetEnabled(false);
    ExpectSameAsWalk(engine, "a disabled one is still listed");

    engine.Destroy(soldier->GetComponent<Listed>());
    ExpectSameAsWalk(engine, "a component on its way out");
    engine.Destroy(ground);
    ExpectSameAsWalk(engine, "an object on its way out");
    engine.RunFrames(1);
    ExpectSameAsWalk(engine, "after the destroyed ones are gone");
    engine.CreateObject("Late")->AddComponent<Listed>();
    head->AddComponent<Listed>();
    ExpectSameAsWalk(engine, "new ones after some left");
    EXPECT_EQ(SceneOrderRoll<Listed>::InScene().size(), 4u);
  }
  Engine next;
  EXPECT_TRUE(SceneOrderRoll<Listed>::InScene().empty()) << "a new engine starts with none of the last one's";
}
