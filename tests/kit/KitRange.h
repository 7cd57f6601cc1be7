// What the player-kit tests share: a fresh engine on the kit's firing range (a floor, the kit's test
// player, a practice target ten metres ahead at eye height), clean input, a fixed seed, and a
// recording stand-in for the game's hooks.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "kit/CameraRig.h"
#include "kit/InputState.h"
#include "kit/KitHooks.h"
#include "kit/Layers.h"
#include "kit/LookController.h"
#include "kit/PlayerBody.h"
#include "kit/PlayerMover.h"
#include "kit/ShootingTarget.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace kit_test {

struct RecordingHooks : PlayerHooks {
  int deaths = 0;
  int refills = 0;
  int fadeOutsEnded = 0;
  std::vector<WeaponUnit*> weapons;
  void PlayerDied() override { ++deaths; }
  void CurrentWeaponChanged(WeaponUnit* weapon) override { weapons.push_back(weapon); }
  void AmmoRefilled() override { ++refills; }
  void FadeOutEnded() override { ++fadeOutsEnded; }
};

class KitRange : public ::testing::Test {
 protected:
  KitRange() {
    Assets::SetRoot(SKIRMISH_TEST_DATA "/kit/data");
    Random::Seed(7);
    KitHooks::Get().player = &hooks;
    EXPECT_TRUE(scenes.LoadScene("Range"));
    player = engine.Find("Player");
    body = player->GetComponent<PlayerBody>();
    mover = player->GetComponent<PlayerMover>();
    rack = body->weaponRack();
    engine.RunFrames(2);  // starts, settles on the floor
  }
  WeaponUnit* Unit(const char* name) const {
    return engine.FindPath("Player/Head/Camera/Weapons/" + std::string(name), true)->GetComponent<WeaponUnit>();
  }
  LookController* Look() const { return LookController::On(body->cameraRig()->gameObject()); }

  /// A box collider on `layer` at `position`, optionally a practice target.
  SceneObject* Box(const std::string& name, int layer, Vec3 position, Vec3 size, bool target = false) {
    SceneObject* o = engine.CreateObject(name);
    o->SetLayer(layer);
    o->transform()->SetPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    if (target) o->AddComponent<ShootingTarget>();
    return o;
  }

  RecordingHooks hooks;
  Engine engine;
  SceneManager& scenes = SceneManager::Get();
  SceneObject* player = nullptr;
  PlayerBody* body = nullptr;
  PlayerMover* mover = nullptr;
  WeaponRack* rack = nullptr;
  InputControls& controls = InputState::Current();
};

}  // namespace kit_test
