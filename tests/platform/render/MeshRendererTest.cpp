// The meshes a frame draws: kept by the engine rather than found by a walk of the scene, yet in
// the order a walk finds them, since the draw order decides which of two touching faces shows.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace {
void ExpectSameAsWalk(Engine& engine, const char* when) {
  std::vector<MeshRenderer*> walk = engine.FindObjectsOfType<MeshRenderer>();
  EXPECT_EQ(MeshRenderer::InSceneOrder(), walk) << when;
}
}  // namespace

TEST(MeshRendererTest, InSceneOrderIsTheOrderOfAWalkOfTheScene) {
  EXPECT_TRUE(MeshRenderer::InSceneOrder().empty()) << "no engine, no meshes";
  {
    Engine engine;
    SceneObject* ground = engine.CreateObject("Ground");
    SceneObject* soldier = engine.CreateObject("Soldier");
    SceneObject* head = engine.CreateObject("Head");
    head->transform()->SetParent(soldier->transform(), false);
    head->AddComponent<MeshRenderer>();
    soldier->AddComponent<MeshRenderer>();
    ground->AddComponent<MeshRenderer>();  // an older object's mesh made last comes first
    soldier->AddComponent<MeshRenderer>();
    ExpectSameAsWalk(engine, "meshes added out of their objects' order");
    ASSERT_EQ(MeshRenderer::InSceneOrder().size(), 4u);

    soldier->SetActive(false);
    ExpectSameAsWalk(engine, "a switched-off object and its child");
    EXPECT_EQ(MeshRenderer::InSceneOrder().size(), 1u);
    soldier->SetActive(true);

    soldier->GetComponent<MeshRenderer>()->SetEnabled(false);
    ExpectSameAsWalk(engine, "a disabled mesh is still listed; the frame skips it");

    engine.Destroy(soldier->GetComponent<MeshRenderer>());
    ExpectSameAsWalk(engine, "a mesh on its way out");
    engine.Destroy(ground);
    ExpectSameAsWalk(engine, "an object on its way out");
    engine.RunFrames(1);
    ExpectSameAsWalk(engine, "after the destroyed ones are gone");
    SceneObject* late = engine.CreateObject("Late");
    late->AddComponent<MeshRenderer>();
    head->AddComponent<MeshRenderer>();
    ExpectSameAsWalk(engine, "new meshes after some left");
    EXPECT_EQ(MeshRenderer::InSceneOrder().size(), 4u);
  }
  Engine next;
  EXPECT_TRUE(MeshRenderer::InSceneOrder().empty()) << "a new engine starts with none of the last one's meshes";
}
