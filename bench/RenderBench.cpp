// Frame cost of the renderer at 1280 x 720 under SDL's offscreen driver: a level of boxes with
// 20 soldiers of primitives in view and a small HUD, against a bare loop that clears and draws
// the same triangles in one call on the same context. Run:
//   SDL_VIDEODRIVER=offscreen build-x/bench/RenderBench
// With SKIRMISH_BENCH_SHOT=file.png it also writes the benchmarked frame there, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Meshes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
constexpr int Width = 1280, Height = 720;

struct World {
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  std::string error;
  // The bare loop's single buffer: every mesh triangle of the scene, already in world space.
  GLuint program = 0, vao = 0, vbo = 0;
  GLsizei vertexCount = 0;
  GLint uViewProj = -1;
  glm::mat4 viewProj{1};
};

MeshRenderer* Part(Engine& e, SceneObject* parent, PrimitiveKind kind, Vec3 at, Vec3 size, Color c) {
  SceneObject* o = e.CreateObject("part");
  if (parent) o->transform()->SetParent(parent->transform(), false);
  o->transform()->SetLocalPosition(at);
  auto* m = o->AddComponent<MeshRenderer>();
  m->primitive = kind;
  m->size = size;
  m->color = c;
  return m;
}

void BuildLevel(Engine& e) {
  SceneObject* cam = e.CreateObject("Main Camera");
  cam->AddComponent<Camera>()->farClipPlane = 300;
  cam->transform()->SetPosition({0, 1.7f, -4});
  cam->transform()->SetEulerAngles({6, 0, 0});
  e.CreateObject("Sun")->AddComponent<Light>();
  e.Find("Sun")->transform()->SetEulerAngles({50, -30, 0});
  Part(e, nullptr, PrimitiveKind::Plane, {0, 0, 40}, {120, 1, 120}, {0.36f, 0.42f, 0.3f, 1});
  // Walls, cover and buildings: 40 boxes.
  for (int i = 0; i < 40; ++i) {
    float x = float((i * 37) % 60) - 30, z = float((i * 53) % 70) + 8;
    float h = 1 + float(i % 5);
    Part(e, nullptr, PrimitiveKind::Box, {x, h / 2, z}, {2 + float(i % 3), h, 2 + float(i % 4)}, {0.6f, 0.56f, 0.5f, 1});
  }
  // 20 soldiers of 10 primitives each, in a loose crowd in front of the camera.
  const Color uniform{0.25f, 0.35f, 0.2f, 1}, skin{0.85f, 0.7f, 0.55f, 1}, dark{0.15f, 0.15f, 0.15f, 1};
  for (int s = 0; s < 20; ++s) {
    SceneObject* root = e.CreateObject("Soldier");
    root->transform()->SetPosition({float(s % 5) * 2.2f - 4.4f, 0, 6 + float(s / 5) * 3});
    root->transform()->SetEulerAngles({0, float(s * 40), 0});
    Part(e, root, PrimitiveKind::Capsule, {0, 1.2f, 0}, {0.55f, 0.9f, 0.35f}, uniform);
    Part(e, root, PrimitiveKind::Sphere, {0, 1.85f, 0}, {0.28f, 0.28f, 0.28f}, skin);
    Part(e, root, PrimitiveKind::Sphere, {0, 1.95f, 0}, {0.32f, 0.18f, 0.32f}, dark);
    Part(e, root, PrimitiveKind::Cylinder, {-0.13f, 0.4f, 0}, {0.17f, 0.8f, 0.17f}, uniform);
    Part(e, root, PrimitiveKind::Cylinder, {0.13f, 0.4f, 0}, {0.17f, 0.8f, 0.17f}, uniform);
    Part(e, root, PrimitiveKind::Capsule, {-0.35f, 1.25f, 0.1f}, {0.14f, 0.6f, 0.14f}, uniform);
    Part(e, root, PrimitiveKind::Capsule, {0.35f, 1.25f, 0.1f}, {0.14f, 0.6f, 0.14f}, uniform);
    Part(e, root, PrimitiveKind::Box, {0, 1.25f, -0.22f}, {0.4f, 0.45f, 0.15f}, dark);
    Part(e, root, PrimitiveKind::Box, {0.2f, 1.2f, 0.45f}, {0.07f, 0.1f, 0.7f}, dark);
    Part(e, root, PrimitiveKind::Cylinder, {0.2f, 1.22f, 0.9f}, {0.04f, 0.3f, 0.04f}, dark)->rotation = Math::Euler(90, 0, 0);
  }
  // A small HUD: a title, a counter, a health bar.
  SceneObject* hud = e.CreateObject("HUD");
  hud->AddComponent<Canvas>();
  auto element = [&](const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = e.CreateObject(name);
    o->transform()->SetParent(hud->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  };
  auto* t = element("txt_TotalEnemies", {0, 1}, {20, -20}, {500, 50})->AddComponent<Text>();
  t->text = "Enemies 0/20";
  t->fontSize = 36;
  t->color = {1, 1, 1, 1};
  auto* bar = element("img_Health", {0, 0}, {20, 20}, {300, 30})->AddComponent<Image>();
  bar->color = {0.85f, 0.15f, 0.15f, 1};
  bar->fillMethod = ImageFillMethod::Horizontal;
  bar->fillAmount = 0.8f;
  element("btn_Pause", {1, 1}, {-20, -20}, {90, 90})->AddComponent<Image>()->sprite = Sprite::Get("coin");
}

const char* BareVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() { vNormal = aNormal; vColor = aColor; gl_Position = uViewProj * vec4(aPosition, 1.0); }
)";
const char* BareFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = max(dot(normalize(vNormal), vec3(0.4, 0.8, -0.45)), 0.0);
  fragColor = vec4(vColor.rgb * (0.35 + d), 1.0);
}
)";

// The same triangles as the scene's meshes, transformed on the CPU once, in one buffer.
void BuildBare(World& w) {
  struct V {
    float p[3], n[3], c[4];
  };
  std::vector<V> verts;
  for (const MeshRenderer* m : w.engine->FindObjectsOfType<MeshRenderer>()) {
    glm::mat4 model = m->WorldMatrix();
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glm::mat4 scale(1);
    float across = std::max(m->size.x, m->size.z);
    MeshData mesh = Meshes::Build(m->primitive, across > 0 ? m->size.y / across : 1);
    for (uint16_t i : mesh.indices) {
      const MeshVertex& mv = mesh.vertices[i];
      glm::vec3 p = glm::vec3(model * glm::vec4(mv.position, 1));
      glm::vec3 n = glm::normalize(normal * mv.normal);
      verts.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {m->color.r, m->color.g, m->color.b, 1}});
    }
  }
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, BareVertex), fs = compile(GL_FRAGMENT_SHADER, BareFragment);
  w.program = glCreateProgram();
  glAttachShader(w.program, vs);
  glAttachShader(w.program, fs);
  glLinkProgram(w.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  w.uViewProj = glGetUniformLocation(w.program, "uViewProj");
  glGenVertexArrays(1, &w.vao);
  glGenBuffers(1, &w.vbo);
  glBindVertexArray(w.vao);
  glBindBuffer(GL_ARRAY_BUFFER, w.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, c)));
  glBindVertexArray(0);
  w.vertexCount = static_cast<GLsizei>(verts.size());
  const Camera* cam = Camera::main();
  CameraView v = cam->View(float(Width) / Height);
  glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), v.aspect, v.nearClip, v.farClip);
  glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1), v.position) * glm::mat4_cast(v.rotation));
  w.viewProj = proj * view;
}

World& TheWorld() {
  static World w = [] {
    World w;
    Assets::SetRoot(SKIRMISH_ASSETS);
    w.window = std::make_unique<Window>();
    WindowOptions o;
    o.width = Width;
    o.height = Height;
    o.offscreen = true;
    o.vsync = false;
    if (!w.window->Open(o, SKIRMISH_ASSETS)) {
      w.error = w.window->LastError();
      return w;
    }
    w.engine = std::make_unique<Engine>();
    BuildLevel(*w.engine);
    BuildBare(w);
    if (const char* shot = std::getenv("SKIRMISH_BENCH_SHOT")) RenderScreenshot(shot, Width, Height);
    return w;
  }();
  return w;
}

void SceneFrame(World& w) {
  DrawSceneFrame(w.window->renderer(), Width, Height);
  glFinish();  // llvmpipe draws when the frame is flushed; count the drawing, not just the queueing
}

void BareFrame(World& w) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, Width, Height);
  glClearColor(0.7f, 0.78f, 0.86f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(w.program);
  glUniformMatrix4fv(w.uViewProj, 1, GL_FALSE, &w.viewProj[0][0]);
  glBindVertexArray(w.vao);
  glDrawArrays(GL_TRIANGLES, 0, w.vertexCount);
  glBindVertexArray(0);
  glFinish();
}

void BM_SceneFrame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.engine) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  for (auto _ : state) SceneFrame(w);
  const FrameStats& s = w.window->renderer().Stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["meshes"] = s.meshInstances;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareLoop(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.engine) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  for (auto _ : state) BareFrame(w);
  state.counters["drawCalls"] = 1;
  state.counters["triangles"] = w.vertexCount / 3;
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both loops interleaved, so that the machine's other load hits them alike: the renderer's
// frame time as a multiple of the bare loop's.
void BM_OverheadRatio(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.engine) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  double scene = 0, bare = 0;
  int frames = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SceneFrame(w);
    auto t1 = Clock::now();
    BareFrame(w);
    auto t2 = Clock::now();
    scene += std::chrono::duration<double, std::milli>(t1 - t0).count();
    bare += std::chrono::duration<double, std::milli>(t2 - t1).count();
    ++frames;
  }
  state.counters["scene_ms"] = scene / frames;
  state.counters["bare_ms"] = bare / frames;
  state.counters["ratio"] = bare > 0 ? scene / bare : 0;
}
BENCHMARK(BM_OverheadRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The CPU side alone: walking the scene and describing the frame, without drawing it.
void BM_DescribeFrame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.engine) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  Renderer& r = w.window->renderer();
  uint32_t tiny = r.CreateTarget(1, 1);
  for (auto _ : state) {
    DrawSceneFrame(r, 1, 1, tiny);
    glFinish();
  }
  r.DestroyTarget(tiny);
}
BENCHMARK(BM_DescribeFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
}  // namespace

BENCHMARK_MAIN();
