// Headless Team Deathmatch cost: GamePlay0 in mode 4 with the roster a match without the menu
// draws (team A of five, the player played by the autopilot, and team B of ten), everything but
// drawing. Each iteration simulates one game second once both teams are in the field. Reports the
// process's CPU time per simulated second, in total and per bot, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "kit/Autopilot.h"
#include "kit/PlayerBody.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "support/TestFolder.h"

namespace {
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void MatchFiveAgainstTen(benchmark::State& state) {
  Log::SetPrintLevel(LogLevel::Error);
  Assets::SetRoot(SKIRMISH_ASSETS);
  TestFolder data("skirmish-tdm-bench");
  DataFolder::SetPath(data.path.string());
  {
    Engine engine;
    Prefs::SetCurrent(Prefs::OpenInMemory());
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
    GameConfiguration::SetintegerGameValue(GameConfiguration::gameModeKey, 4);
    GameConfiguration::isTDM = true;
    SceneManager::Get().LoadScene("GamePlay0");
    auto* gc = engine.FindObjectOfType<GamePlayController>();
    if (!gc || !gc->fps) {
      state.SkipWithError("GamePlay0 has no gameplay controller with a player");
      return;
    }
    gc->waitTime = 0;
    gc->tdm_MatchTime = 1e6f;  // the clock never runs out during the measurement
    gc->fps->gameObject()->AddComponent<Autopilot>();
    engine.RunSeconds(12);  // countdown and both spawners
    const double cpu0 = CpuSeconds();
    int seconds = 0;
    for (auto _ : state) {
      engine.RunSeconds(1);
      ++seconds;
    }
    const double cpu = CpuSeconds() - cpu0;
    // The members bots play (every companion and opponent), not the bodies still falling.
    const double bots = static_cast<double>(gc->teamAData->size() - 1 + gc->teamBData->size());
    state.counters["bots"] = bots;
    state.counters["kills"] = gc->teamAScore + gc->teamBScore;
    state.counters["cpu_ms_per_game_s"] = 1000.0 * cpu / seconds;
    state.counters["cpu_ms_per_bot_s"] = bots > 0 ? 1000.0 * cpu / seconds / bots : 0;
    state.counters["peak_rss_mb"] = PeakMegabytes();
  }
}
// Two game minutes; one second when the test run only checks that the benchmark still works.
BENCHMARK(MatchFiveAgainstTen)->Unit(benchmark::kMillisecond)->Iterations(std::getenv("SKIRMISH_BENCH_ONCE") ? 1 : 120);
}  // namespace
