// What the foundation tests share: a fresh engine, the test scenes as the asset folder, an empty
// in-memory preferences store for each test, and two scene controllers - one that lives and dies
// with its scene, as the gameplay and menu controllers do, and one kept by the base registration.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/foundation/Singleton.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneManager.h"

namespace foundation_test {

/// Gives itself its own creation step, as the gameplay and menu controllers do: held while its
/// scene lives, never kept across loads.
class SceneController : public Singleton<SceneController> {
 public:
  void Awake() override { RegisterWithScene(); }
};

/// Uses the base's creation-time registration.
class KeptController : public Singleton<KeptController> {};

class FoundationTest : public ::testing::Test {
 protected:
  FoundationTest() {
    SK_REGISTER(SceneController);
    SK_REGISTER(KeptController);
    Assets::SetRoot(SKIRMISH_TEST_DATA "/game/foundation/data");
    Prefs::SetCurrent(Prefs::OpenInMemory());
  }

  Engine engine;
  SceneManager& scenes = SceneManager::Get();
};

}  // namespace foundation_test
