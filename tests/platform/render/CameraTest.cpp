// The camera that draws: kept by the engine rather than found by a walk of the scene, yet the same
// one a walk would find first.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

TEST(CameraTest, MainIsTheFirstLiveEnabledCameraInTheScene) {
  EXPECT_EQ(Camera::main(), nullptr) << "no engine, no camera";
  {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    SceneObject* menu = engine.CreateObject("Menu Camera");
    auto* first = menu->AddComponent<Camera>();
    auto* second = engine.CreateObject("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first) << "the scene's order, not the order of switching on";
    menu->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    menu->SetActive(true);
    engine.Destroy(menu);
    EXPECT_EQ(Camera::main(), second) << "a camera on its way out no longer draws";
    engine.RunFrames(1);
    EXPECT_EQ(Camera::main(), second);
  }
  Engine next;
  EXPECT_EQ(Camera::main(), nullptr) << "a new engine starts with none of the last one's cameras";
}
