// Headless mission throughput: a full level of 20 soldiers in GamePlay0 fighting a player who
// stands his ground (invulnerable, so the fight never ends), everything but drawing.
// Reports game seconds simulated per wall second and the cost of one frame. A first play of level
// 20 (no navigation cache yet) reports its longest step, the one a player would see freeze.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "kit/Autopilot.h"
#include "kit/PlayerBody.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "support/TestFolder.h"

namespace {
void FullLevelOfTwenty(benchmark::State& state) {
  Log::SetPrintLevel(LogLevel::Error);
  Assets::SetRoot(SKIRMISH_ASSETS);
  TestFolder data("skirmish-mission-bench");
  DataFolder::SetPath(data.path.string());
  {
    Engine engine;
    Prefs::SetCurrent(Prefs::OpenInMemory());
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
    GameConfiguration::SetintegerGameValue(GameConfiguration::gameSelectedLevelKey, 20);
    GameConfiguration::SetintegerGameValue(GameConfiguration::gameModeKey, 2);
    SceneManager::Get().LoadScene("GamePlay0");
    auto* gc = engine.FindObjectOfType<GamePlayController>();
    // All twenty in the field at once: the slots are used twice over instead of in two batches.
    if (gc) {
      auto slots = gc->enemyAttributes;
      while (gc->enemyAttributes.size() < 20) gc->enemyAttributes.push_back(slots[gc->enemyAttributes.size() % slots.size()]);
    }
    engine.RunFrames(2);
    if (gc && gc->fps) gc->fps->invulnerable = true;
    engine.RunSeconds(8);
    for (auto _ : state) engine.Step();
    state.counters["soldiers"] = static_cast<double>(engine.FindObjectsOfType<AI>().size());
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  }
}
BENCHMARK(FullLevelOfTwenty)->Unit(benchmark::kMicrosecond);

/// Level 20, mode 1, played by the autopilot for `kSeconds` game seconds from the scene's load, in a
/// data folder of its own each time, so the navigation mesh is baked as on a player's first play.
/// Argument 0 makes the navigation on its first use (when the first soldier asks for it), 1 with
/// the engine, as the game does, so the mesh is baked while the scene loads.
void FirstPlayOfLevelTwenty(benchmark::State& state) {
  constexpr int kSeconds = 40;
  using Clock = std::chrono::steady_clock;
  Log::SetPrintLevel(LogLevel::Error);
  Assets::SetRoot(SKIRMISH_ASSETS);
  double longestMs = 0, loadMs = 0, stepsMs = 0;
  int steps = 0;
  for (auto _ : state) {
    TestFolder data("skirmish-first-play-bench");
    DataFolder::SetPath(data.path.string());
    {
      Engine engine;
      Prefs::SetCurrent(Prefs::OpenInMemory());
      if (state.range(0) == 1) engine.GetSystem<Navigation>();
      engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
      GameConfiguration::SetintegerGameValue(GameConfiguration::gameSelectedLevelKey, 20);
      GameConfiguration::SetintegerGameValue(GameConfiguration::gameModeKey, 1);
      const auto loadStart = Clock::now();
      SceneManager::Get().LoadScene("GamePlay0");
      loadMs += std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
      if (PlayerBody* body = engine.FindObjectOfType<PlayerBody>()) body->gameObject()->AddComponent<Autopilot>();
      for (int i = 0; i < kSeconds * 60 && !engine.quitRequested(); ++i) {
        const auto start = Clock::now();
        engine.Step();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longestMs = std::max(longestMs, ms);
        stepsMs += ms;
        ++steps;
      }
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / runs;
  state.counters["longest_step_ms"] = longestMs;
  state.counters["game_s_per_wall_s"] = steps / 60.0 / ((loadMs + stepsMs) / 1000.0);
}
BENCHMARK(FirstPlayOfLevelTwenty)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
