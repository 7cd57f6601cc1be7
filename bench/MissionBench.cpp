// Headless mission throughput: a full level of 20 soldiers in GamePlay0 fighting a player who
// stands his ground (invulnerable, so the fight never ends), everything but drawing.
// Reports game seconds simulated per wall second and the cost of one frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "kit/PlayerBody.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

namespace {
void FullLevelOfTwenty(benchmark::State& state) {
  Log::SetPrintLevel(LogLevel::Error);
  Assets::SetRoot(SKIRMISH_ASSETS);
  DataFolder::SetPath((std::filesystem::temp_directory_path() / "skirmish-mission-bench").string());
  auto previous = Prefs::SetCurrent(Prefs::OpenInMemory());
  {
    Engine engine;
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
  Prefs::SetCurrent(std::move(previous));
}
BENCHMARK(FullLevelOfTwenty)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
