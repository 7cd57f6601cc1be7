// Engine core costs: resuming a waiting routine, making and destroying an object from a template,
// and one frame of 1,000 behaviours that do nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestFolder.h"

namespace {
class Idle : public Behaviour {
 public:
  void Update() override {}
};

class Ticker : public Behaviour {
 public:
  int64_t resumes = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};

void FrameBaseline(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) engine.Step();
}
BENCHMARK(FrameBaseline);

void ResumeOneRoutine(benchmark::State& state) {
  // One frame with one routine, minus FrameBaseline, is the cost of one resume.
  Engine engine;
  auto* t = engine.CreateObject("T")->AddComponent<Ticker>();
  t->StartRoutine("loop", t->Loop());
  for (auto _ : state) engine.Step();
  benchmark::DoNotOptimize(t->resumes);
}
BENCHMARK(ResumeOneRoutine);

void ResumeThousandRoutines(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) {
    auto* t = engine.CreateObject("T")->AddComponent<Ticker>();
    t->StartRoutine("loop", t->Loop());
  }
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ResumeThousandRoutines);

void FrameWithThousandIdleBehaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.CreateObject("B")->AddComponent<Idle>();
  engine.Step();
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(FrameWithThousandIdleBehaviours);

void CreateAndDestroyTemplatedObject(benchmark::State& state) {
  // The template lives in a folder of this run's own, removed when the benchmark ends.
  TestFolder scratch("skirmish-core-bench");
  const std::filesystem::path root = scratch.path;
  std::filesystem::create_directories(root / "templates");
  // A soldier-sized template: a body with eight parts, sounds and an animator.
  std::ofstream(root / "templates/Soldier.json") << R"({
    "name": "Soldier",
    "components": [ {"type": "Animator", "controller": "soldier"}, {"type": "AudioSource", "volume": 0.8} ],
    "children": [
      {"name": "Body", "children": [
        {"name": "Head", "position": [0, 1.7, 0]}, {"name": "Chest", "position": [0, 1.3, 0]},
        {"name": "ArmL"}, {"name": "ArmR"}, {"name": "LegL"}, {"name": "LegR"},
        {"name": "Gun", "components": [ {"type": "AudioSource"} ]}, {"name": "Marker"} ]} ] })";
  Assets::SetRoot(root.string());
  Log::SetPrintLevel(LogLevel::Error);
  Engine engine;
  for (auto _ : state) {
    SceneObject* o = Instantiate("Soldier", Vec3{1, 0, 1}, Math::Identity);
    benchmark::DoNotOptimize(o);
    Destroy(o);
    engine.Step();
  }
}
BENCHMARK(CreateAndDestroyTemplatedObject);
}  // namespace
