// What the soldier tests share: a fresh engine with the game's own soldier templates, a small arena
// scene (open ground, a wall, a corridor) with its navigation mesh baked from the level colliders,
// an in-memory store, a recording stand-in for the mission controller, and a player built from the
// real kit components with his movement switched off, so a test puts him exactly where it wants.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/foundation/GameConfiguration.h"
#include "game/npc/AI.h"
#include "game/npc/MissionEvents.h"
#include "kit/CameraRig.h"
#include "kit/Layers.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitZone.h"
#include "kit/NpcRoster.h"
#include "kit/PlayerBody.h"
#include "kit/PlayerMover.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace npc_test {

/// The mission controller as the soldiers see it: counts what they report.
class RecordingMission : public MissionEvents {
 public:
  int kills = 0;
  int headShots = 0;
  struct TdmKill {
    bool byA;
    int killer, killed;
  };
  std::vector<TdmKill> tdmKills;
  float enemyHitPoints = 200;
  float enemyDamage = 5;
  std::shared_ptr<TDMMemberStats> member;

  void SetEnemiesKilledCount() override { ++kills; }
  void SetHeadShotCount() override { ++headShots; }
  void TDMEnemyKilledByA(int killer, int killed) override { tdmKills.push_back({true, killer, killed}); }
  void TDMCampanionKilledByB(int killer, int killed) override { tdmKills.push_back({false, killer, killed}); }
  float GetEnemyHitPoints() const override { return enemyHitPoints; }
  float GetEnemyDamage() const override { return enemyDamage; }
  std::shared_ptr<TDMMemberStats> GetBotStats(int) override { return member; }
};

/// The player: capsule, lean point (the head) with its collider, movement (switched off), body,
/// and a camera rig with a weapon rack holding one rifle.
struct TestPlayer {
  SceneObject* object = nullptr;
  CharacterController* capsule = nullptr;
  SceneObject* head = nullptr;
  PlayerMover* mover = nullptr;
  PlayerBody* body = nullptr;
  CameraRig* rig = nullptr;
  WeaponRack* rack = nullptr;
  WeaponUnit* rifle = nullptr;

  Transform* transform() const { return object->transform(); }
  /// Puts the player's feet at `feet`.
  void PlaceFeet(Vec3 feet) const { object->transform()->SetPosition(feet + Vec3(0, 0.95f, 0)); }
  Vec3 Feet() const { return object->transform()->position() - Vec3(0, 0.95f, 0); }
  /// The player fires a shot now (what a soldier hears).
  void Shoot() const { rifle->shootStartTime = Time::time(); }
};

class NpcArena : public ::testing::Test {
 protected:
  NpcArena() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Random::Seed(20240611);
    MissionEvents::Register(&mission);
    Navigation::Get().SetCacheUse(NavCacheUse::Ignore);
  }

  /// Loads tests/game/npc/data/<arena>.json and bakes its navigation mesh.
  void LoadArena(const std::string& arena) {
    ASSERT_TRUE(SceneManager::Get().LoadScene(std::string(SKIRMISH_TEST_DATA) + "/game/npc/data/" + arena + ".json"))
        << arena;
    ASSERT_FALSE(Navigation::Get().mesh().IsEmpty()) << arena << " has no walkable ground";
    roster = engine.Find("NPC Manager")->GetComponent<NpcRoster>();
  }

  /// Builds the player with his feet at `feet`, looking along +Z. Soldiers made afterwards link to him.
  TestPlayer& MakePlayer(Vec3 feet) {
    Engine& e = engine;
    e.BeginConstruction();
    TestPlayer& p = player;
    p.object = e.CreateObject("Player");
    p.object->SetLayer(Layers::Player);
    p.capsule = p.object->AddComponent<CharacterController>();
    p.capsule->radius = 0.4f;
    p.capsule->height = 1.9f;
    p.head = e.CreateObject("Head");
    p.head->SetLayer(Layers::Player);
    p.head->transform()->SetParent(p.object->transform(), false);
    p.head->transform()->SetLocalPosition({0, 0.8f, 0});
    p.head->AddComponent<SphereCollider>()->radius = 0.2f;
    p.mover = p.object->AddComponent<PlayerMover>();
    p.mover->capsule = p.capsule;
    p.mover->leanObj = p.head;
    p.body = p.object->AddComponent<PlayerBody>();
    p.body->invulnerable = true;

    SceneObject* camera = e.CreateObject("Main Camera");
    camera->transform()->SetParent(p.head->transform(), false);
    p.rig = camera->AddComponent<CameraRig>();
    SceneObject* weapons = e.CreateObject("Weapons");
    weapons->transform()->SetParent(camera->transform(), false);
    p.rig->playerObj = p.object;
    p.rig->weaponObj = weapons;
    SceneObject* rifle = e.CreateObject("Rifle");
    rifle->transform()->SetParent(weapons->transform(), false);
    p.rifle = rifle->AddComponent<WeaponUnit>();
    p.rifle->weaponKey = static_cast<GameWeapons>(3);
    p.rifle->haveWeapon = true;
    p.rack = weapons->AddComponent<WeaponRack>();
    p.PlaceFeet(feet);
    e.EndConstruction();
    p.mover->SetEnabled(false);
    return p;
  }

  /// A soldier from a template with its feet at `feet`, facing `yaw` degrees from +Z towards +X.
  /// Runs `prepare` before the soldier wakes (the way a scene file's fields would be set).
  AI* Spawn(const std::string& templ, Vec3 feet, float yaw = 0, const std::function<void(AI&)>& prepare = {}) {
    engine.BeginConstruction();
    SceneObject* o = Instantiate(templ, feet + Vec3(0, 0.9f, 0), Math::Euler(0, yaw, 0));
    AI* ai = o ? o->GetComponent<AI>() : nullptr;
    if (ai && prepare) prepare(*ai);
    engine.EndConstruction();
    return ai;
  }

  void Run(float seconds) { engine.RunSeconds(seconds); }
  /// Steps until `done` holds (true) or `seconds` pass (false).
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      engine.Step();
    }
    return done();
  }

  static Vec3 Feet(const AI* ai) { return ai->transform()->position() - Vec3(0, 0.9f, 0); }
  static float Flat(Vec3 a, Vec3 b) { return Math::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }
  bool TargetsPlayer(const AI* ai) const { return ai->target.Get() == player.transform(); }

  /// Made before the engine that holds it as its mission, so it outlives it.
  RecordingMission mission;
  Engine engine;
  TestPlayer player;
  NpcRoster* roster = nullptr;

 private:
};

}  // namespace npc_test
