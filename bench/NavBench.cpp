// Navigation costs: nearest-point queries, one crowd step for 10, 100 and 1,000 agents (our NavCrowd,
// the engine's NavMeshAgents, and a bare DetourCrowd loop on the same mesh with the same agents and
// goals), and the bake of a 100 x 100 m arena with 100 boxes, fresh and from the cache.
//
//   build-x/NavBench --benchmark_filter=Crowd   (overhead = Ours or Engine time / Bare time, same N)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavArena.h"
#include "platform/nav/NavDetour.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "support/TestFolder.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
/// Every 10 s of game time the agents turn back towards where they came from. Each variant runs a
/// fixed number of steps (a whole number of turns), so all go through the same phases of the walk.
constexpr int kTurnStep = 600;
bool TurnNow(int& step) { return ++step % kTurnStep == 0; }

const NavArena& Field() {
  static const NavArena arena = NavArena::BoxField(100, 100);
  return arena;
}

const NavMesh& FieldMesh() {
  static NavMesh mesh = [] {
    Log::SetPrintLevel(LogLevel::Warning);
    NavMesh m;
    m.Bake(Field().verts, Field().tris, {}, NavCacheUse::Ignore);
    return m;
  }();
  return mesh;
}

/// Start points in the open lanes between the boxes (z = -40, -30, ... 40), 0.8 m apart; each
/// agent walks to the mirror point through the middle of the field, where they all meet.
struct Walk {
  std::vector<Vec3> from, to;
};

Walk MakeWalk(int agents) {
  Walk w;
  for (int i = 0; i < agents; ++i) {
    const int lane = i % 9, slot = i / 9;
    const Vec3 p(-47.6f + 0.8f * static_cast<float>(slot % 120), 0, -40.0f + 10.0f * static_cast<float>(lane));
    w.from.push_back(p);
    w.to.push_back(Vec3(-p.x, 0, -p.z));
  }
  return w;
}

const NavAgentParams kSoldier{.radius = 0.4f, .height = 1.8f, .speed = 6.0f, .acceleration = 60.0f};

void NearestPoint(benchmark::State& state) {
  const NavMesh& mesh = FieldMesh();
  const float radius = static_cast<float>(state.range(0));
  // A fixed spread of query points over the field and a little beyond, inside and outside boxes.
  std::vector<Vec3> points;
  for (int i = 0; i < 1024; ++i)
    points.emplace_back(-55.0f + 110.0f * static_cast<float>((i * 37) % 1024) / 1024.0f, static_cast<float>(i % 3),
                        -55.0f + 110.0f * static_cast<float>((i * 91) % 1024) / 1024.0f);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto p = mesh.NearestPoint(points[i++ & 1023], radius, kNavWalkableMask);
    hits += p.has_value();
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(NearestPoint)->Arg(2)->Arg(20)->Arg(100);

void PerAgent(benchmark::State& state, int agents) {
  state.counters["agents"] = agents;
  state.counters["per_agent_step"] = benchmark::Counter(static_cast<double>(agents) * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void CrowdOurs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Walk walk = MakeWalk(n);
  NavCrowd crowd(FieldMesh(), n);
  std::vector<NavAgentId> ids;
  for (int i = 0; i < n; ++i) {
    ids.push_back(crowd.AddAgent(walk.from[i], kSoldier));
    crowd.SetDestination(ids.back(), walk.to[i]);
  }
  int step = 0;
  bool back = false;
  for (auto _ : state) {
    if (TurnNow(step)) {
      back = !back;
      for (int i = 0; i < n; ++i) crowd.SetDestination(ids[i], back ? walk.from[i] : walk.to[i]);
    }
    crowd.Update(kStep);
  }
  PerAgent(state, crowd.AgentCount());
}

void CrowdBare(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Walk walk = MakeWalk(n);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(n, NavDetour::kMaxAgentRadius, NavDetour::MeshOf(FieldMesh()));
  const dtObstacleAvoidanceParams avoidance = NavDetour::AvoidanceParams();
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  const dtCrowdAgentParams params = NavDetour::AgentParams(kSoldier, false);
  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const dtQueryFilter* filter = crowd->getFilter(0);
  auto request = [&](int idx, const Vec3& target) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&target.x, NavDetour::kQueryHalfExtents, filter, &ref, nearest);
    if (ref) crowd->requestMoveTarget(idx, ref, nearest);
  };
  std::vector<int> idx;
  for (int i = 0; i < n; ++i) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&walk.from[i].x, NavDetour::kQueryHalfExtents, filter, &ref, nearest);
    idx.push_back(ref ? crowd->addAgent(nearest, &params) : -1);
    if (idx.back() >= 0) request(idx.back(), walk.to[i]);
  }
  int step = 0;
  bool back = false;
  for (auto _ : state) {
    if (TurnNow(step)) {
      back = !back;
      for (int i = 0; i < n; ++i)
        if (idx[i] >= 0) request(idx[i], back ? walk.from[i] : walk.to[i]);
    }
    crowd->update(kStep, nullptr);
  }
  PerAgent(state, static_cast<int>(std::count_if(idx.begin(), idx.end(), [](int i) { return i >= 0; })));
  dtFreeCrowd(crowd);
}

void CrowdEngine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Walk walk = MakeWalk(n);
  Engine engine;
  Navigation& nav = Navigation::Get();
  nav.SetCacheUse(NavCacheUse::Ignore);
  nav.BakeFromTriangles(Field().verts, Field().tris);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    SceneObject* o = engine.CreateObject("Soldier");
    o->transform()->SetPosition(walk.from[i]);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->radius = kSoldier.radius;
    a->height = kSoldier.height;
    a->speed = kSoldier.speed;
    a->acceleration = kSoldier.acceleration;
    a->Warp(walk.from[i]);  // settings in before the first step
    a->SetDestination(walk.to[i]);
    agents.push_back(a);
  }
  int step = 0;
  bool back = false;
  for (auto _ : state) {
    if (TurnNow(step)) {
      back = !back;
      for (int i = 0; i < n; ++i) agents[i]->SetDestination(back ? walk.from[i] : walk.to[i]);
    }
    engine.Step();
  }
  PerAgent(state, nav.CrowdSize());
}

// Fewer agents, more steps: each size runs for about the same wall time.
#define SK_CROWD_BENCH(fn)                                                          \
  BENCHMARK(fn)->Arg(10)->Iterations(12 * kTurnStep)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(fn)->Arg(100)->Iterations(4 * kTurnStep)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(fn)->Arg(1000)->Iterations(2 * kTurnStep)->Unit(benchmark::kMicrosecond)
SK_CROWD_BENCH(CrowdBare);
SK_CROWD_BENCH(CrowdOurs);
SK_CROWD_BENCH(CrowdEngine);

void BakeArena(benchmark::State& state) {
  for (auto _ : state) {
    NavMesh mesh;
    NavBakeReport r = mesh.Bake(Field().verts, Field().tris, {}, NavCacheUse::Ignore);
    benchmark::DoNotOptimize(r);
    state.counters["polygons"] = r.polygons;
    state.counters["tiles"] = r.tiles;
  }
}
BENCHMARK(BakeArena)->Unit(benchmark::kMillisecond);

void BakeArenaFromCache(benchmark::State& state) {
  TestFolder cache("skirmish-navbench-cache");
  DataFolder::SetPath(cache.path.string());
  {
    NavMesh warm;
    warm.Bake(Field().verts, Field().tris, {}, NavCacheUse::Use);
  }
  for (auto _ : state) {
    NavMesh mesh;
    NavBakeReport r = mesh.Bake(Field().verts, Field().tris, {}, NavCacheUse::Use);
    if (!r.fromCache) state.SkipWithError("the cache was not used");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BakeArenaFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
