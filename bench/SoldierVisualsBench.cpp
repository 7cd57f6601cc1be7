// What the drawn soldiers and the shot effects cost. Posing is paid every frame, headless runs
// included, so it is timed per soldier per frame on its own; the effects are timed per shot (all
// a headless run pays for them); and a frame of 20 posed soldiers from the shipped template with a
// busy exchange of fire reports what the renderer draws. Run:
//   SDL_VIDEODRIVER=offscreen build-x/bench/SoldierVisualsBench
// With SKIRMISH_BENCH_SHOT=file.png it also writes the firing frame there, and with
// SKIRMISH_BENCH_CLOSE=file.png a close view of the front row (one soldier per state and a dead one).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "BenchOnce.h"
#include "kit/NpcHealth.h"
#include "kit/SoldierPose.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"

namespace {

/// The drawn body of the shipped enemy template ("Model/Body"), as a list of its parts.
const Json& BodyOfTemplate() {
  static const Json body = [] {
    Assets::SetRoot(SKIRMISH_ASSETS);
    for (const Json& c : SceneLoader::Template("EnemySoldier")["children"])
      if (c["name"] == "Model")
        for (const Json& m : c["children"])
          if (m["name"] == "Body") return m;
    return Json::object();
  }();
  return body;
}

PrimitiveKind Kind(const std::string& name) {
  if (name == "Capsule") return PrimitiveKind::Capsule;
  if (name == "Sphere") return PrimitiveKind::Sphere;
  if (name == "Cylinder") return PrimitiveKind::Cylinder;
  return PrimitiveKind::Box;
}

/// A soldier with the template's drawn parts, posed by a SoldierPose, in state `state`.
SoldierPose* MakeSoldier(Engine& e, Vec3 at, float yaw, int state) {
  SceneObject* root = e.CreateObject("Soldier");
  root->transform()->SetPosition(at + Vec3(0, 0.9f, 0));
  root->transform()->SetEulerAngles({0, yaw, 0});
  root->AddComponent<NpcHealth>();
  SceneObject* model = e.CreateObject("Model");
  model->transform()->SetParent(root->transform(), false);
  model->AddComponent<Animator>()->SetInteger("AnimState", state);
  auto* pose = model->AddComponent<SoldierPose>();
  SceneObject* body = e.CreateObject("Body");
  body->transform()->SetParent(model->transform(), false);
  for (const Json& part : BodyOfTemplate().value("children", Json::array())) {
    SceneObject* o = e.CreateObject(part["name"].get<std::string>());
    o->transform()->SetParent(body->transform(), false);
    const Json& c = part["components"][0];
    auto* m = o->AddComponent<MeshRenderer>();
    m->primitive = Kind(c["primitive"]);
    m->size = {c["size"][0].get<float>(), c["size"][1].get<float>(), c["size"][2].get<float>()};
    m->color = {c["color"][0].get<float>(), c["color"][1].get<float>(), c["color"][2].get<float>(), 1};
  }
  return pose;
}

void BM_PoseOneSoldierOneFrame(benchmark::State& state) {
  Engine e;
  e.BeginConstruction();
  std::vector<SoldierPose*> poses;
  for (int i = 0; i < 20; ++i) poses.push_back(MakeSoldier(e, {float(i), 0, 5}, 0, i % 5));
  e.EndConstruction();
  e.Step();
  size_t i = 0;
  for (auto _ : state) {
    poses[i]->Advance(1.0f / 60);
    i = (i + 1) % poses.size();
  }
  state.counters["parts"] = static_cast<double>(BodyOfTemplate()["children"].size());
}
BENCHMARK(BM_PoseOneSoldierOneFrame)->Unit(benchmark::kNanosecond);

void BM_EffectsOfOneShot(benchmark::State& state) {
  Engine e;
  e.Step();
  float z = 0;
  for (auto _ : state) {
    z += 0.01f;
    Effects::Flash({0, 1.5f, 0}, {0, 0, 1});
    Effects::Tracer({0, 1.5f, 0}, {0, 1.4f, 20 + z});
    Effects::Puff({0, 1.4f, 20 + z}, {0, 0, -1});
  }
}
BENCHMARK(BM_EffectsOfOneShot)->Unit(benchmark::kNanosecond);

struct Stage {
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  std::string error;
};

Stage& TheStage() {
  static Stage s = [] {
    Stage s;
    // The engine first: the window opened while it runs is the one its screenshots draw into.
    s.engine = std::make_unique<Engine>();
    s.window = std::make_unique<Window>();
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.offscreen = true;
    o.vsync = false;
    if (!s.window->Open(o, SKIRMISH_ASSETS)) {
      s.error = s.window->LastError();
      return s;
    }
    Engine& e = *s.engine;
    e.BeginConstruction();
    SceneObject* cam = e.CreateObject("Main Camera");
    cam->AddComponent<Camera>()->farClipPlane = 300;
    cam->transform()->SetPosition({0, 1.7f, -4});
    cam->transform()->SetEulerAngles({6, 0, 0});
    e.CreateObject("Sun")->AddComponent<Light>();
    for (int i = 0; i < 20; ++i)
      MakeSoldier(e, {float(i % 5) * 2.2f - 4.4f, 0, 6 + float(i / 5) * 3}, float(i * 40), i % 5);
    // One fallen soldier at the front, shot from the camera's side.
    SoldierPose* fallen = MakeSoldier(e, {1.2f, 0, 4.2f}, 200, 1);
    e.EndConstruction();
    e.RunFrames(20);
    DamageInfo hit;
    hit.amount = 1000;
    hit.direction = {0.3f, 0, 1};
    fallen->gameObject()->GetComponentInParent<NpcHealth>()->TakeHit(hit);
    e.RunFrames(60);
    return s;
  }();
  return s;
}

void BM_PosedSoldiersFrame(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.error.empty()) {
    state.SkipWithError(("no GL context: " + s.error).c_str());
    return;
  }
  const bool firing = state.range(0) != 0;
  // The stage's game time stands still, so shots made once stay in the air for every later call;
  // made again per call they would overflow the rings and change what a frame draws. The run
  // without shots comes first and finds the stage's engine with none.
  static bool shotsMade = false;
  if (firing && !shotsMade) {  // every soldier's last shot still in the air, with its flash and a puff
    shotsMade = true;
    for (int i = 0; i < 20; ++i) {
      const Vec3 from{float(i % 5) * 2.2f - 4.4f, 1.4f, 6 + float(i / 5) * 3};
      Effects::Flash(from + Vec3(0.1f, 0, 0.7f), {0, 0, 1});
      Effects::Tracer(from, {from.x * 1.5f, 1.2f, 40});
      Effects::Puff({from.x * 0.3f - 1, 1.0f + 0.1f * float(i % 3), 3.5f}, {0, 0, -1});
    }
  }
  if (const char* shot = std::getenv("SKIRMISH_BENCH_SHOT"); shot && firing) RenderScreenshot(shot, 1280, 720);
  if (const char* shot = std::getenv("SKIRMISH_BENCH_CLOSE"); shot && firing) {
    Transform* cam = Camera::main()->transform();
    const Vec3 at = cam->position();
    const Quat turn = cam->rotation();
    cam->SetPositionAndRotation({0, 1.3f, 0.5f}, Math::Euler(8, 0, 0));
    RenderScreenshot(shot, 1280, 720);
    cam->SetPositionAndRotation(at, turn);
  }
  for (auto _ : state) DrawSceneFrame(s.window->renderer(), 1280, 720);
  const FrameStats& st = s.window->renderer().Stats();
  state.counters["drawCalls"] = st.drawCalls;
  state.counters["triangles"] = static_cast<double>(st.triangles);
  state.counters["meshes"] = st.meshInstances;
}
BENCHMARK(BM_PosedSoldiersFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(1.0));

}  // namespace
