// Soldiers' game logic per agent per frame: 10, 20, 100 and 1,000 soldiers of two sides fighting in
// an open arena with the player at its edge, headless, one whole engine frame each (their routines and senses, ray casts, guns,
// the crowd, physics, sound records; everything but drawing), against a bare crowd update of the
// same number of agents on the same mesh walking the same way.
//
//   build-x/NpcBench   (overhead = Fight time / BareCrowd time at the same N;
//                       frame_share at 20 soldiers = their cost as a share of a 16.7 ms frame)
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "kit/Layers.h"
#include "kit/NpcHealth.h"
#include "kit/CameraRig.h"
#include "kit/NpcRoster.h"
#include "kit/PlayerBody.h"
#include "kit/PlayerMover.h"
#include "game/npc/AI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Side of the square arena for `soldiers`: room for both lines with space to move.
float ArenaSide(int soldiers) { return 40.0f + 2.0f * std::sqrt(static_cast<float>(soldiers)) * 2.0f; }

/// Where soldier `i` of `n` starts: two lines facing each other 24 m apart, side by side 1.6 m.
Vec3 StartPoint(int i, int n) {
  const int side = i % 2;
  const int k = i / 2;
  const int perRow = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(n))));
  const float x = (static_cast<float>(k % perRow) - static_cast<float>(perRow) * 0.5f) * 1.6f;
  const float z = (side == 0 ? -12.0f : 12.0f) + (side == 0 ? -1.6f : 1.6f) * static_cast<float>(k / perRow);
  return {x, 0, z};
}

/// Flat level ground, `side` metres square, its top at y = 0.
void MakeGround(Engine& engine, float side) {
  engine.BeginConstruction();  // the collider reads its boxes when it wakes
  SceneObject* ground = engine.CreateObject("Ground");
  ground->SetLayer(Layers::Level);
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<MeshCollider>()->boxes.push_back(MeshBox{Vec3(0), Vec3(side, 1, side), Math::Identity});
  engine.EndConstruction();
}

/// The player as the game has him: capsule, body (here unhurt by anything), a camera rig with the
/// scene's sound listener; standing still at the edge of the arena.
void MakePlayer(Engine& engine, Vec3 feet) {
  engine.BeginConstruction();
  SceneObject* player = engine.CreateObject("Player");
  player->SetLayer(Layers::Player);
  player->transform()->SetPosition(feet + Vec3(0, 0.95f, 0));
  auto* capsule = player->AddComponent<CharacterController>();
  capsule->height = 1.9f;
  capsule->radius = 0.4f;
  auto* mover = player->AddComponent<PlayerMover>();
  mover->capsule = capsule;
  player->AddComponent<PlayerBody>()->invulnerable = true;
  SceneObject* camera = engine.CreateObject("Main Camera");
  camera->transform()->SetParent(player->transform(), false);
  camera->transform()->SetLocalPosition({0, 0.8f, 0});
  camera->AddComponent<CameraRig>()->playerObj = player;
  camera->AddComponent<AudioListener>();
  engine.EndConstruction();
  mover->SetEnabled(false);
}

struct Arena {
  std::unique_ptr<Engine> engine;
  std::vector<Ref<AI>> soldiers;

  explicit Arena(int n) {
    Log::SetPrintLevel(LogLevel::Error);
    Assets::SetRoot(SKIRMISH_ASSETS);
    engine = std::make_unique<Engine>();
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Random::Seed(42);
    Navigation::Get().SetCacheUse(NavCacheUse::Ignore);
    MakeGround(*engine, ArenaSide(n));
    engine->CreateObject("NPC Manager")->AddComponent<NpcRoster>();
    MakePlayer(*engine, {ArenaSide(n) * 0.5f - 2.0f, 0, 0});
    if (!Navigation::Get().Rebake().ok) Log::Error("NpcBench: the arena has no navigation mesh");
    for (int i = 0; i < n; ++i) {
      const Vec3 feet = StartPoint(i, n);
      SceneObject* o = Instantiate(i % 2 == 0 ? "EnemySoldier" : "CompanionSoldier", feet + Vec3(0, 0.9f, 0),
                                   Math::Euler(0, i % 2 == 0 ? 0.0f : 180.0f, 0));
      AI* ai = o->GetComponent<AI>();
      // Nobody dies, so the fight keeps its size for the whole measurement.
      o->GetComponent<NpcHealth>()->hitPoints = 1e9f;
      soldiers.emplace_back(ai);
    }
    // Start-up, the first look around and the first contact.
    for (int f = 0; f < 240; ++f) Step();
  }
  ~Arena() { engine.reset(); }
  void Step() {
    engine->Step();
    // The recording mixer keeps every sound played; a headless fight would pile them up.
    if (engine->time().frameCount % 60 == 0) AudioMixer::Get().ClearRecord();
  }
};

void Fight(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Arena arena(n);
  int attacking = 0;
  for (auto _ : state) arena.Step();
  for (auto& s : arena.soldiers)
    if (AI* ai = s.Get(); ai && (ai->state() == SoldierState::AttackTarget || ai->state() == SoldierState::Shoot)) ++attacking;
  state.counters["agents"] = n;
  state.counters["fighting_share"] = static_cast<double>(attacking) / n;
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // A frame's cost as a share of a 60 Hz frame (16.7 ms).
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrame,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Fight)->Arg(10)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// The same number of agents on the same mesh, in the same two lines, each re-sent towards the
/// other line every 0.3 s as the soldiers' loops do, with only the crowd stepping.
void BareCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Log::SetPrintLevel(LogLevel::Error);
  Engine engine;
  Navigation::Get().SetCacheUse(NavCacheUse::Ignore);
  MakeGround(engine, ArenaSide(n));
  if (!Navigation::Get().Rebake().ok) Log::Error("NpcBench: the arena has no navigation mesh");
  NavCrowd crowd(Navigation::Get().mesh(), std::max(n, 16));
  const NavAgentParams soldier{.radius = 0.4f, .height = 1.8f, .speed = 5.0f, .acceleration = 60.0f};
  std::vector<NavAgentId> ids;
  std::vector<Vec3> goals;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = StartPoint(i, n);
    ids.push_back(crowd.AddAgent(p, soldier));
    goals.push_back(Vec3(p.x, 0, p.z > 0 ? p.z - 10.0f : p.z + 10.0f));
  }
  int placed = 0;
  for (const NavAgentId& id : ids) placed += id.IsSet() ? 1 : 0;
  if (placed != n) Log::Error("NpcBench: only " + std::to_string(placed) + " crowd agents are on the mesh");
  int frame = 0;
  auto resend = [&] {
    for (int i = 0; i < n; ++i) crowd.SetDestination(ids[static_cast<size_t>(i)], goals[static_cast<size_t>(i)]);
  };
  resend();
  for (int f = 0; f < 240; ++f) crowd.Update(kFrame);
  for (auto _ : state) {
    if (++frame % 18 == 0) resend();
    crowd.Update(kFrame);
  }
  state.counters["agents"] = n;
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BareCrowd)->Arg(10)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
