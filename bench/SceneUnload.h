// Timing a scene's unloading alone: each pass builds the scene anew untimed, then unloads it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/core/Engine.h"

/// `build(scene)` fills a fresh scene and returns how many things it holds (objects, colliders);
/// only `UnloadScene` is timed, and the report is per thing.
template <class Build>
void TimeSceneUnloads(benchmark::State& state, Engine& engine, Build build) {
  std::int64_t items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int scene = engine.CreateScene("Field", 1);
    items += build(scene);
    state.ResumeTiming();
    engine.UnloadScene(scene);
  }
  state.SetItemsProcessed(items);
}
