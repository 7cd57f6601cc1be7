// Soldiers in the GamePlay0 level against the bare floor: N soldiers placed through the mission's
// own spawning (its soldier templates and their orders, each slot's spawn point spread out so N
// fit), fighting the player who stands his ground, one whole engine frame each; beside them a bare
// DetourCrowd of N agents on the same mesh the level baked at load, from the same start points,
// each re-sent towards the player every 0.3 s, with only the crowd stepping.
// Both run a fixed 10 s of the fight after a 2 s start: as the crowd closes on the player each step
// costs less, so a run that took more steps because it was faster would measure easier steps.
//
//   build-x/GamePlayCrowdBench   (overhead = Soldiers time / BareCrowd time at the same N)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "kit/NpcHealth.h"
#include "kit/PlayerBody.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/nav/NavDetour.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Steps timed in one run: 10 s of the fight (one when the test suite only checks that it runs).
const int kTimedSteps = std::getenv("SKIRMISH_BENCH_ONCE") ? 1 : 600;

/// A data folder of the run's own (the level's navigation cache goes there), removed after.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "sk-gameplay-crowd-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

/// GamePlay0 at level 20 loaded and its mesh baked, the level's own spawning stopped, the player
/// unhurt by anything. `starts` holds N start points on the mesh around the level's spawn points.
struct Level {
  ScratchFolder folder;
  std::unique_ptr<Engine> engine;
  GamePlayController* gc = nullptr;
  std::vector<Vec3> starts;
  std::vector<SceneObject*> spawnPoints;
  Vec3 player{0.0f};

  explicit Level(int n) {
    Log::SetPrintLevel(LogLevel::Error);
    Assets::SetRoot(SKIRMISH_ASSETS);
    DataFolder::SetPath(folder.path.string());
    engine = std::make_unique<Engine>();
    Prefs::SetCurrent(Prefs::OpenInMemory());
    engine->CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
    GameConfiguration::SetintegerGameValue(GameConfiguration::gameSelectedLevelKey, 20);
    GameConfiguration::SetintegerGameValue(GameConfiguration::gameModeKey, 2);
    SceneManager::Get().LoadScene("GamePlay0");
    engine->RunFrames(1);
    gc = engine->FindObjectOfType<GamePlayController>();
    if (!gc || gc->enemyAttributes.empty()) {
      Log::Error("GamePlayCrowdBench: GamePlay0 has no mission controller with spawn slots");
      return;
    }
    gc->StopRoutine("SpawnLevelEnemies");
    if (gc->fps) {
      gc->fps->invulnerable = true;
      player = gc->fps->transform()->position();
    }
    // Rings of 1.2 m around each of the level's spawn points, on the mesh.
    const int slots = static_cast<int>(gc->enemyAttributes.size());
    for (int i = 0; i < n; ++i) {
      const EnemyAttributes& slot = gc->enemyAttributes[static_cast<size_t>(i % slots)];
      const Vec3 centre = slot.spawnPoint ? slot.spawnPoint->position() : Vec3{0, 0, 0};
      const int k = i / slots;
      const float ring = std::ceil(std::sqrt(static_cast<float>(k))) * 1.2f;
      const float angle = static_cast<float>(k) * 2.39996f;  // the golden angle spreads them evenly
      Vec3 at = centre + Vec3(std::cos(angle) * ring, 0, std::sin(angle) * ring);
      NavHit hit = Navigation::SamplePosition(at, 3.0f, 1);
      starts.push_back(hit.hit ? hit.position : centre);
    }
  }
  /// Places the N soldiers as the mission does, one slot after another.
  void Spawn() {
    if (!gc) return;
    const int slots = static_cast<int>(gc->enemyAttributes.size());
    std::vector<EnemyAttributes> orders;
    for (size_t i = 0; i < starts.size(); ++i) {
      EnemyAttributes a = gc->enemyAttributes[i % static_cast<size_t>(slots)];
      SceneObject* point = engine->CreateObject("Spawn " + std::to_string(i));
      point->transform()->SetPosition(starts[i]);
      a.spawnPoint = point->transform();
      orders.push_back(a);
    }
    gc->totalLevelEnemies = static_cast<int>(orders.size());
    for (EnemyAttributes& a : orders)
      if (SceneObject* s = gc->InstanitateEnemy(gc->GetRandomEnemy(), a))
        if (auto* health = s->GetComponent<NpcHealth>()) health->hitPoints = 1e9f;  // the fight keeps its size
  }
  void Step() {
    engine->Step();
    // The recording mixer keeps every sound played; a headless fight would pile them up.
    if (engine->time().frameCount % 60 == 0) AudioMixer::Get().ClearRecord();
  }
};

void PerAgent(benchmark::State& state, int n) {
  state.counters["agents"] = n;
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Soldiers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Level level(n);
  level.Spawn();
  for (int f = 0; f < 120; ++f) level.Step();  // the first look around and the first contact
  for (auto _ : state) level.Step();
  state.counters["soldiers"] = static_cast<double>(level.engine->FindObjectsOfType<AI>().size());
  PerAgent(state, n);
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrame,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BareCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Level level(n);
  const NavMesh& mesh = Navigation::Get().mesh();
  if (!NavDetour::MeshOf(mesh)) {
    state.SkipWithError("GamePlay0 baked no navigation mesh");
    return;
  }
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(n, NavDetour::kMaxAgentRadius, NavDetour::MeshOf(mesh));
  const dtObstacleAvoidanceParams avoidance = NavDetour::AvoidanceParams();
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  const dtCrowdAgentParams params =
      NavDetour::AgentParams({.radius = 0.4f, .height = 1.8f, .speed = 5.0f, .acceleration = 60.0f}, false);
  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const dtQueryFilter* filter = crowd->getFilter(0);
  dtPolyRef goalRef = 0;
  float goal[3];
  query->findNearestPoly(&level.player.x, NavDetour::kQueryHalfExtents, filter, &goalRef, goal);
  std::vector<int> idx;
  for (const Vec3& p : level.starts) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&p.x, NavDetour::kQueryHalfExtents, filter, &ref, nearest);
    idx.push_back(ref ? crowd->addAgent(nearest, &params) : -1);
  }
  auto resend = [&] {
    for (int i : idx)
      if (i >= 0 && goalRef) crowd->requestMoveTarget(i, goalRef, goal);
  };
  resend();
  for (int f = 0; f < 120; ++f) crowd->update(kFrame, nullptr);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 18 == 0) resend();
    crowd->update(kFrame, nullptr);
  }
  PerAgent(state, static_cast<int>(std::count_if(idx.begin(), idx.end(), [](int i) { return i >= 0; })));
  dtFreeCrowd(crowd);
}

// The figures' counts and the chart's points between them.
BENCHMARK(Soldiers)->Arg(5)->Arg(10)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareCrowd)->Arg(5)->Arg(10)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
