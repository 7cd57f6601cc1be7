// What the player tests share: the shipped player template on a small range (a floor, a backdrop
// wall 25 m ahead, one soldier 10 m ahead with a chest hit zone and an aim-assist marker), an empty
// in-memory store with the settings each test sets, clean input, and a recording stand-in for the
// mission controller.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/foundation/GameConfiguration.h"
#include "game/player/SmoothMouseLook.h"
#include "kit/InputState.h"
#include "kit/KitHooks.h"
#include "kit/PlayerBody.h"
#include "kit/SoldierAgent.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

namespace player_test {

using GC = GameConfiguration;

/// The mission controller as far as the player's side of the kit reaches it.
struct MissionDouble : PlayerHooks {
  std::vector<WeaponUnit*> currentWeapons;
  int refills = 0;
  int deaths = 0;
  void CurrentWeaponChanged(WeaponUnit* weapon) override { currentWeapons.push_back(weapon); }
  void AmmoRefilled() override { ++refills; }
  void PlayerDied() override { ++deaths; }
};

/// A soldier that only answers what the player's aim asks: whose side it is on.
class StubSoldier : public SoldierAgent {
 public:
  bool companion = false;
  int Faction() const override { return companion ? 1 : 2; }
  bool IsPlayerCompanion() const override { return companion; }
  bool HuntsPlayer() const override { return false; }
  bool HasHeardPlayer() const override { return false; }
  float SneakRangeMod() const override { return 0.4f; }
  float EyeHeight() const override { return 1.7f; }
  Vec3 AimPoint() const override { return Vec3{0.0f}; }
  bool IsDead() const override { return false; }
  void TakePlayerAsTarget(Transform*, float) override {}
  void TakeSoldierAsTarget(SoldierAgent*) override {}
  bool LeadsPlayer() const override { return false; }
  bool FollowsPlayer() const override { return false; }
  bool InOrderedMove() const override { return false; }
  void SendTo(Vec3, bool) override {}
  bool TakesOrders() const override { return false; }
  void Command() override {}
  void DamageTaken(const DamageInfo&, float, float) override {}
  void Died() override {}
  void SilenceVoice() override {}
};

class PlayerRange : public ::testing::Test {
 protected:
  PlayerRange();

  /// Loads the range; `beforeStart` runs after every object woke and before anything started
  /// (where the mission controller initialises the chosen weapon).
  void Load(const std::function<void()>& beforeStart = {});

  WeaponUnit* Weapon(const char* name) const;
  SmoothMouseLook* look() const;
  /// Yaw and pitch of the main camera, degrees in (-180, 180].
  float CameraYaw() const;
  float CameraPitch() const;

  MissionDouble mission;
  Engine engine;
  SceneManager& scenes = SceneManager::Get();
  SceneObject* player = nullptr;
  PlayerBody* body = nullptr;
  WeaponRack* rack = nullptr;
  InputControls& controls = InputState::Current();
};

}  // namespace player_test
