// Engine core costs: resuming a waiting routine, making and destroying an object from a template,
// one frame of 1,000 behaviours that do nothing, finding a component on an object, and unloading
// a scene of N soldier-sized objects (the time per object should not grow with N).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneOrderRoll.h"
#include "platform/scene/SceneLoader.h"
#include "SceneUnload.h"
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

// Kinds of component a soldier-sized object carries, and one it does not.
class PartA : public Behaviour {};
class PartB : public Behaviour {};
class PartC : public Behaviour {};
class PartD : public PartC {};
class Missing : public Behaviour {};
/// Kept in the scene's order as a drawn mesh is.
class Shape : public Component {
 public:
  Shape() { SceneOrderRoll<Shape>::Join(this); }
  ~Shape() override { SceneOrderRoll<Shape>::Leave(this); }
};
class Waiter : public Behaviour {
 public:
  Routine Sleep() {
    for (;;) co_await Wait(100);
  }
  void Start() override {
    StartRoutine("Sleep", Sleep());
    Invoke("Later", 100, [] {});
  }
};

/// GetComponent on an object of five components: the last one, a base of the last one, and
/// one the object does not have.
void FindComponentOnObject(benchmark::State& state) {
  Engine engine;
  SceneObject* o = engine.CreateObject("Soldier");
  o->AddComponent<PartA>();
  o->AddComponent<PartB>();
  o->AddComponent<Waiter>();
  o->AddComponent<PartD>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o->GetComponent<PartD>());
    benchmark::DoNotOptimize(o->GetComponent<PartC>());
    benchmark::DoNotOptimize(o->GetComponent<Missing>());
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(FindComponentOnObject);

/// Unloads a scene of `N` roots, each with fourteen children and three behaviours, one of which
/// waits in a routine and on a delayed call, as a soldier does, and a shape kept in the scene's
/// order on every child, as its drawn parts are. Reports the time per object.
void UnloadSceneOfObjects(benchmark::State& state) {
  const int roots = static_cast<int>(state.range(0));
  Log::SetPrintLevel(LogLevel::Error);
  Engine engine;
  TimeSceneUnloads(state, engine, [&](int scene) {
    for (int r = 0; r < roots; ++r) {
      SceneObject* root = engine.CreateObject("Soldier", scene);
      root->AddComponent<PartA>();
      root->AddComponent<Waiter>();
      for (int c = 0; c < 14; ++c) {
        SceneObject* part = engine.CreateObject("Part", scene);
        part->transform()->SetParent(root->transform(), false);
        part->AddComponent<Shape>();
        if (c == 0) part->AddComponent<PartB>();
      }
    }
    engine.Step();  // the routines and calls start
    SceneOrderRoll<Shape>::InScene();  // and the shapes are put in order, as a frame drawn would
    return roots * 15;
  });
}
BENCHMARK(UnloadSceneOfObjects)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
}  // namespace
