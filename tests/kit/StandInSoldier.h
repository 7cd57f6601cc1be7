// A soldier for the kit's own tests: a stand-in agent that records what the gun, the health and the
// roster tell it, on an object with a body-part hit zone, a health, a gun and an animator.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "kit/KitHooks.h"
#include "kit/Layers.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitZone.h"
#include "kit/SoldierAgent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace soldier_kit_test {

class StandInAgent : public SoldierAgent {
 public:
  int faction = 2;
  bool companion = false, hunter = false, heard = false, dead = false;
  float eye = 0.6f, sneak = 0.4f;
  Vec3 aim{0.0f};
  // what the roster wrote
  Transform* target = nullptr;
  float targetEye = -1;
  SoldierAgent* targetSoldier = nullptr;
  // orders
  bool leads = false, follows = false, ordered = false, orders = false;
  std::vector<Vec3> sentTo;
  int commands = 0;
  // what the health reported
  std::vector<float> damageBefore;
  int deaths = 0, silenced = 0;

  int Faction() const override { return faction; }
  /// Changes side as the game's agent does, telling the rosters.
  void SetFaction(int f) {
    faction = f;
    SideChanged();
  }
  bool IsPlayerCompanion() const override { return companion; }
  bool HuntsPlayer() const override { return hunter; }
  bool HasHeardPlayer() const override { return heard; }
  float SneakRangeMod() const override { return sneak; }
  float EyeHeight() const override { return eye; }
  Vec3 AimPoint() const override { return aim; }
  bool IsDead() const override { return dead; }
  void TakePlayerAsTarget(Transform* player, float eyeHeight) override {
    target = player;
    targetEye = eyeHeight;
    targetSoldier = nullptr;
  }
  void TakeSoldierAsTarget(SoldierAgent* soldier) override {
    target = soldier->transform();
    targetSoldier = soldier;
    targetEye = soldier->EyeHeight();
  }
  bool LeadsPlayer() const override { return leads; }
  bool FollowsPlayer() const override { return follows; }
  bool InOrderedMove() const override { return ordered; }
  void SendTo(Vec3 point, bool) override {
    sentTo.push_back(point);
    follows = false;
  }
  bool TakesOrders() const override { return orders; }
  void Command() override { ++commands; }
  void DamageTaken(const DamageInfo&, float before, float) override { damageBefore.push_back(before); }
  void Died() override {
    dead = true;
    ++deaths;
  }
  void SilenceVoice() override { ++silenced; }
};

class RecordingHooks : public SoldierHooks {
 public:
  struct Kill {
    NpcHealth* victim;
    SceneObject* killer;
    bool byPlayer;
  };
  std::vector<Kill> kills;
  int headShots = 0;
  void SoldierKilled(NpcHealth* victim, SceneObject* killer, bool byPlayer) override {
    kills.push_back({victim, killer, byPlayer});
  }
  void HeadShot() override { ++headShots; }
};

class SoldierKitTest : public ::testing::Test {
 protected:
  SoldierKitTest() {
    Random::Seed(7);
    KitHooks::Get().soldiers = &hooks;
  }

  /// A soldier at `at` (its centre) with a body-part hit zone (a box on the hit-zone layer), a
  /// health, a gun and an animator. The stand-in agent is returned with its object.
  StandInAgent* MakeSoldier(const std::string& name, Vec3 at, int faction = 2) {
    engine.BeginConstruction();
    SceneObject* o = engine.CreateObject(name);
    o->transform()->SetPosition(at);
    auto* agent = o->AddComponent<StandInAgent>();
    agent->faction = faction;
    o->AddComponent<NpcHealth>();
    o->AddComponent<NpcGun>()->fireSound = {};
    o->AddComponent<Animator>();
    SceneObject* zone = engine.CreateObject(name + " Body");
    zone->SetLayer(Layers::HitZone);
    zone->transform()->SetParent(o->transform(), false);
    zone->AddComponent<BoxCollider>()->size = {0.5f, 1.8f, 0.4f};
    zone->AddComponent<NpcHitZone>();
    engine.EndConstruction();
    return agent;
  }

  RecordingHooks hooks;  // outlives the engine that reports to it
  Engine engine;
};

}  // namespace soldier_kit_test
