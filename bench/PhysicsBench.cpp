// Ray casts in a level-sized static world: a 200 x 200 m ground with 300 boxes of buildings, walls
// and cover, hit by eye-height rays in all directions (the soldiers' sight rays and the player's aim
// ray): closest hit and all hits, beside a bare Bullet world of the same boxes cast with Bullet's own
// closest-hit ray; one capsule move on that ground; and one trigger step of N soldiers, each a body
// with an aim-assist sphere, walking among the boxes.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "kit/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "SceneUnload.h"

namespace {

struct Block {
  Vec3 center, half;
  float yaw;
  int layer;
};

struct Ray {
  Vec3 origin, direction;
};

// The layouts come from the engine's random source; a benchmark that runs no engine of its own
// gets one for as long as a layout is drawn.
std::unique_ptr<Engine> EngineForLayout() { return Engine::Exists() ? nullptr : std::make_unique<Engine>(); }

// The same layout on every run: the engine's random source, seeded.
std::vector<Block> LevelBlocks() {
  auto engine = EngineForLayout();
  Random::Seed(20240601);
  std::vector<Block> blocks;
  for (int i = 0; i < 300; ++i) {
    Block b;
    int kind = i % 3;  // buildings, walls, cover
    if (kind == 0) b.half = {Random::Range(3.0f, 8.0f), Random::Range(3.0f, 10.0f), Random::Range(3.0f, 8.0f)};
    if (kind == 1) b.half = {Random::Range(4.0f, 15.0f), Random::Range(1.0f, 2.0f), 0.25f};
    if (kind == 2) b.half = {Random::Range(0.5f, 1.0f), Random::Range(0.4f, 0.7f), Random::Range(0.5f, 1.0f)};
    b.center = {Random::Range(-95.0f, 95.0f), b.half.y, Random::Range(-95.0f, 95.0f)};
    b.yaw = Random::Range(0.0f, 180.0f);
    b.layer = kind == 2 ? Layers::Level : Layers::Default;
    blocks.push_back(b);
  }
  return blocks;
}

std::vector<Ray> EyeRays(int count) {
  auto engine = EngineForLayout();
  Random::Seed(7);
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    Vec3 origin{Random::Range(-90.0f, 90.0f), Random::Range(1.2f, 1.8f), Random::Range(-90.0f, 90.0f)};
    float yaw = Random::Range(0.0f, 360.0f), pitch = Random::Range(-10.0f, 5.0f);
    rays.push_back({origin, Math::Euler(pitch, yaw, 0.0f) * Math::Forward});
  }
  return rays;
}

struct Level {
  PhysicsWorld world;
  Level() {
    ColliderSettings ground;
    ground.position = {0, -0.5f, 0};
    ground.isStatic = true;
    world.AddBox({100, 0.5f, 100}, ground);
    for (const Block& b : LevelBlocks()) {
      ColliderSettings s;
      s.position = b.center;
      s.rotation = Math::AngleAxis(b.yaw, Math::Up);
      s.layer = b.layer;
      s.isStatic = true;
      world.AddBox(b.half, s);
    }
  }
};

constexpr float kRayLength = 200.0f;
constexpr LayerMask kSightMask = Layers::SoldierSightMask;

void BM_RaycastClosest(benchmark::State& state) {
  Level level;
  std::vector<Ray> rays = EyeRays(4096);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    auto hit = level.world.Raycast(r.origin, r.direction, kRayLength, kSightMask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastClosest);

void BM_RaycastAll(benchmark::State& state) {
  Level level;
  std::vector<Ray> rays = EyeRays(4096);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    auto all = level.world.RaycastAll(r.origin, r.direction, kRayLength, kSightMask);
    hits += all.size();
    benchmark::DoNotOptimize(all);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitsPerRay"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastAll);

// The floor under BM_RaycastClosest: the same boxes in a bare Bullet collision world (dbvt
// broadphase), cast with Bullet's closest-hit ray and no layer mask.
void BM_BareBulletRaycast(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto add = [&](Vec3 center, Vec3 half, float yaw) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    objects.push_back(std::make_unique<btCollisionObject>());
    Quat q = Math::AngleAxis(yaw, Math::Up);
    objects.back()->setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(center.x, center.y, center.z)));
    objects.back()->setCollisionShape(shapes.back().get());
    world.addCollisionObject(objects.back().get());
  };
  add({0, -0.5f, 0}, {100, 0.5f, 100}, 0.0f);
  for (const Block& b : LevelBlocks()) add(b.center, b.half, b.yaw);
  broadphase.optimize();
  std::vector<Ray> rays = EyeRays(4096);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    Vec3 end = r.origin + r.direction * kRayLength;
    btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  for (auto& o : objects) world.removeCollisionObject(o.get());
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_BareBulletRaycast);

// One frame of a soldier walking across the level: sweeps, slides and the ground probe.
void BM_MoveCapsule(benchmark::State& state) {
  Level level;
  ColliderSettings s;
  s.position = {0, 2, 0};
  ColliderId capsule = level.world.AddCapsule(0.4f, 1.8f, s);
  std::vector<Ray> rays = EyeRays(64);
  std::size_t i = 0, frame = 0;
  for (auto _ : state) {
    if (++frame % 240 == 0) {  // every four seconds, a new heading from a new spot
      const Ray& r = rays[i++ & 63];
      level.world.SetPose(capsule, {r.origin.x, 3.0f, r.origin.z}, Math::Identity);
    }
    Vec3 heading = rays[i & 63].direction;
    MoveResult m = level.world.MoveCapsule(capsule, Vec3(heading.x * 4.0f, -1.0f, heading.z * 4.0f) / 60.0f);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveCapsule);

// One trigger step of N soldiers among the level's boxes: each soldier is a capsule and a head with an
// aim-assist sphere (a trigger of his own body) around them; they walk in groups of four, so
// neighbours' spheres take each other's capsules in and let them go, and a player walks through them.
// Only the trigger update is timed; the moves before it are not.
//
// Heard: every collider is heard (the world's default). Quiet: as in a mission, nobody listens to
// the soldiers' spheres and hit zones; the player hears, and four ledge triggers along the way do.
void TriggerStep(benchmark::State& state, bool heard) {
  Level level;
  const int n = int(state.range(0));
  struct Soldier {
    ColliderId capsule, head, assist;
    Vec3 home, heading;
  };
  std::vector<Soldier> soldiers;
  std::vector<Ray> rays = EyeRays(n);
  for (int i = 0; i < n; ++i) {
    Soldier s;
    const Ray& group = rays[i / 4 * 4];
    s.home = Vec3(group.origin.x + float(i % 4) * 1.5f, 0.0f, group.origin.z);
    s.heading = Vec3(group.direction.x, 0.0f, group.direction.z);
    ColliderSettings body;
    body.heard = heard;
    body.body = std::uint64_t(i + 1);
    body.position = s.home + Vec3(0, 0.9f, 0);
    s.capsule = level.world.AddCapsule(0.4f, 1.8f, body);
    body.position = s.home + Vec3(0, 1.7f, 0);
    s.head = level.world.AddSphere(0.15f, body);
    body.isTrigger = true;
    body.position = s.home + Vec3(0, 1.0f, 0);
    s.assist = level.world.AddSphere(1.2f, body);
    soldiers.push_back(s);
  }
  ColliderSettings playerSettings;
  ColliderId player = level.world.AddCapsule(0.4f, 1.8f, playerSettings);
  if (!heard)
    for (int i = 0; i < 4; ++i) {
      ColliderSettings ledge;
      ledge.isTrigger = true;
      ledge.position = soldiers[std::size_t(i) * soldiers.size() / 4].home + Vec3(0.5f, 1.0f, 0.5f);
      level.world.AddBox({1, 1, 1}, ledge);
    }
  std::size_t frame = 0, events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    float t = float(frame % 600) / 60.0f;  // ten seconds out along the heading and back
    float along = t < 5.0f ? t : 10.0f - t;
    for (const Soldier& s : soldiers) {
      Vec3 at = s.home + s.heading * along * 2.0f;
      level.world.SetPose(s.capsule, at + Vec3(0, 0.9f, 0), Math::Identity);
      level.world.SetPose(s.head, at + Vec3(0, 1.7f, 0), Math::Identity);
      level.world.SetPose(s.assist, at + Vec3(0, 1.0f, 0), Math::Identity);
    }
    const Soldier& met = soldiers[frame / 60 % soldiers.size()];
    level.world.SetPose(player, met.home + Vec3(along, 0.9f, 0.5f), Math::Identity);
    state.ResumeTiming();
    events += level.world.UpdateTriggers().size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["events_per_step"] = double(events) / double(state.iterations());
}
void BM_TriggerStep(benchmark::State& state) { TriggerStep(state, true); }
void BM_QuietTriggerStep(benchmark::State& state) { TriggerStep(state, false); }
BENCHMARK(BM_TriggerStep)->Arg(20)->Arg(100)->Arg(1000);
BENCHMARK(BM_QuietTriggerStep)->Arg(20)->Arg(100)->Arg(1000);

// The same level as scene objects with collider components, cast through the Physics facade: the
// difference to BM_RaycastClosest is the price of bringing every collider up to date before a query.
struct SceneLevel {
  Engine engine;
  std::vector<Transform*> movers;
  SceneLevel() {
    SceneObject* ground = engine.CreateObject("Ground");
    ground->AddComponent<MeshCollider>()->boxes.push_back({{0, -0.5f, 0}, {200, 1, 200}, Math::Identity});
    for (const Block& b : LevelBlocks()) {
      SceneObject* o = engine.CreateObject("Block");
      o->SetLayer(b.layer);
      o->transform()->SetPositionAndRotation(b.center, Math::AngleAxis(b.yaw, Math::Up));
      auto* box = o->AddComponent<BoxCollider>();
      box->size = b.half * 2.0f;
      box->isStatic = true;
    }
    // Twenty soldiers, each a capsule with a head, which move every frame.
    for (int i = 0; i < 20; ++i) {
      SceneObject* s = engine.CreateObject("Soldier");
      s->SetLayer(Layers::HitZone);
      s->transform()->SetPosition({float(i) * 4.0f - 40.0f, 0, 3});
      auto* capsule = s->AddComponent<CapsuleCollider>();
      capsule->center = {0, 0.9f, 0};
      capsule->height = 1.8f;
      capsule->radius = 0.4f;
      SceneObject* head = engine.CreateObject("Head");
      head->SetLayer(Layers::HitZone);
      head->transform()->SetParent(s->transform(), false);
      head->transform()->SetLocalPosition({0, 1.7f, 0});
      head->AddComponent<SphereCollider>()->radius = 0.15f;
      movers.push_back(s->transform());
    }
    engine.Step();
  }
};

void BM_PhysicsRaycastInScene(benchmark::State& state) {
  SceneLevel level;
  std::vector<Ray> rays = EyeRays(4096);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    auto hit = Physics::Raycast(r.origin, r.direction, kRayLength, kSightMask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PhysicsRaycastInScene);

void BM_SyncAllColliders(benchmark::State& state) {
  SceneLevel level;
  for (auto _ : state) Physics::SyncTransforms();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncAllColliders);

void BM_WorldRaycastInScene(benchmark::State& state) {
  SceneLevel level;
  std::vector<Ray> rays = EyeRays(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    auto hit = Physics::World().Raycast(r.origin, r.direction, kRayLength, kSightMask);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldRaycastInScene);

// The same, with one soldier moved before every ray (as when a behaviour moves and then looks).
void BM_PhysicsRaycastAfterAMove(benchmark::State& state) {
  SceneLevel level;
  std::vector<Ray> rays = EyeRays(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    Transform* mover = level.movers[i % level.movers.size()];
    mover->SetPosition(mover->position() + Vec3(0.01f, 0, 0));
    auto hit = Physics::Raycast(r.origin, r.direction, kRayLength, kSightMask);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsRaycastAfterAMove);

// Unloads a scene of N soldiers, each a body with three hit zones and an aim-assist sphere that all
// moved in the last step (so every collider waits to be synced), as a mission's end does. Reports the
// time per collider: it stays flat as N grows when nothing searches the colliders' lists.
void BM_UnloadSoldierColliders(benchmark::State& state) {
  const int soldiers = static_cast<int>(state.range(0));
  Log::SetPrintLevel(LogLevel::Error);
  Engine engine;
  TimeSceneUnloads(state, engine, [&](int scene) {
    std::vector<Transform*> roots;
    for (int i = 0; i < soldiers; ++i) {
      SceneObject* root = engine.CreateObject("Soldier", scene);
      root->transform()->SetPosition({float(i % 40) * 2.0f, 0, float(i / 40) * 2.0f});
      for (int part = 0; part < 4; ++part) {
        SceneObject* o = engine.CreateObject("Part", scene);
        o->transform()->SetParent(root->transform(), false);
        o->transform()->SetLocalPosition({0, 0.5f + 0.4f * float(part), 0});
        if (part == 3) {
          auto* sphere = o->AddComponent<SphereCollider>();
          sphere->radius = 0.8f;
          sphere->isTrigger = true;
        } else {
          o->AddComponent<BoxCollider>()->size = Vec3(0.4f);
        }
      }
      roots.push_back(root->transform());
    }
    engine.Step();
    for (Transform* t : roots) t->SetPosition(t->position() + Vec3(0.1f, 0, 0));
    return soldiers * 4;
  });
}
BENCHMARK(BM_UnloadSoldierColliders)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
