// Frame cost of the renderer at 1280 x 720 under SDL's offscreen driver: "GamePlay0" with its
// HUD and all 20 soldiers of the last level in the field and in view (the camera is moved back to
// see the whole fight), against a bare loop that clears and draws the same triangles in one call
// on the same context. Run:
//   SDL_VIDEODRIVER=offscreen build-x/bench/RenderBench
// With SKIRMISH_BENCH_SHOT=file.png it also writes the benchmarked frame there, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchOnce.h"
#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "kit/PlayerBody.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Meshes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "support/TestFolder.h"

namespace {
constexpr int Width = 1280, Height = 720;

struct World {
  // First, so it is removed last, after the engine that writes into it has gone.
  std::unique_ptr<TestFolder> data;
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  std::string error;
  // The bare loop's single buffer: every mesh triangle of the scene, already in world space.
  GLuint program = 0, vao = 0, vbo = 0;
  GLsizei vertexCount = 0;
  GLint uViewProj = -1;
  glm::mat4 viewProj{1};
};

// The last level's twenty soldiers fighting an invulnerable player for eight seconds, then the
// main camera lifted behind the player so every soldier is in the picture.
void BuildLevel(Engine& e) {
  e.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
  GameConfiguration::SetintegerGameValue(GameConfiguration::gameSelectedLevelKey, 20);
  GameConfiguration::SetintegerGameValue(GameConfiguration::gameModeKey, 2);
  SceneManager::Get().LoadScene("GamePlay0");
  auto* gc = e.FindObjectOfType<GamePlayController>();
  if (gc) {
    auto slots = gc->enemyAttributes;
    while (gc->enemyAttributes.size() < 20) gc->enemyAttributes.push_back(slots[gc->enemyAttributes.size() % slots.size()]);
  }
  e.RunFrames(2);
  if (gc && gc->fps) gc->fps->invulnerable = true;
  e.RunSeconds(8);
  Camera* cam = Camera::main();
  std::vector<AI*> soldiers = e.FindObjectsOfType<AI>();
  if (!cam || soldiers.empty()) return;
  Vec3 centre{0, 0, 0};
  for (AI* s : soldiers) centre += s->transform()->position();
  centre /= static_cast<float>(soldiers.size());
  float radius = 0;
  for (AI* s : soldiers) radius = std::max(radius, glm::length(s->transform()->position() - centre));
  Vec3 from = centre + Vec3{0, 6 + radius * 0.6f, -(10 + radius * 1.4f)};
  cam->transform()->SetPosition(from);
  cam->transform()->LookAt(centre);
}

// Soldiers whose middle is inside the camera's view.
int SoldiersInView(Engine& e) {
  const Camera* cam = Camera::main();
  if (!cam) return 0;
  CameraView v = cam->View(float(Width) / Height);
  glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), v.aspect, v.nearClip, v.farClip);
  glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1), v.position) * glm::mat4_cast(v.rotation));
  int seen = 0;
  for (AI* s : e.FindObjectsOfType<AI>()) {
    glm::vec4 p = proj * view * glm::vec4(s->transform()->position() + Vec3{0, 1, 0}, 1);
    if (p.w > 0 && std::abs(p.x / p.w) < 1 && std::abs(p.y / p.w) < 1) ++seen;
  }
  return seen;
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
    Log::SetPrintLevel(LogLevel::Error);
    Assets::SetRoot(SKIRMISH_ASSETS);
    w.data = std::make_unique<TestFolder>("skirmish-render-bench");
    DataFolder::SetPath(w.data->path.string());
    // The engine first: the window opened while it runs is the one its screenshots draw into.
    w.engine = std::make_unique<Engine>();
    Prefs::SetCurrent(Prefs::OpenInMemory());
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
  if (!w.error.empty()) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  for (auto _ : state) SceneFrame(w);
  const FrameStats& s = w.window->renderer().Stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["meshes"] = s.meshInstances;
  state.counters["soldiersInView"] = SoldiersInView(*w.engine);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(2.0));

void BM_BareLoop(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.error.empty()) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  for (auto _ : state) BareFrame(w);
  state.counters["drawCalls"] = 1;
  state.counters["triangles"] = w.vertexCount / 3;
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(2.0));

// Both loops interleaved, so that the machine's other load hits them alike: the renderer's
// frame time as a multiple of the bare loop's.
void BM_OverheadRatio(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.error.empty()) {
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
BENCHMARK(BM_OverheadRatio)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(3.0));

// The CPU side alone: walking the scene and describing the frame, without drawing it.
void BM_DescribeFrame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.error.empty()) {
    state.SkipWithError(("no GL context: " + w.error).c_str());
    return;
  }
  Renderer& r = w.window->renderer();
  uint32_t tiny = r.CreateTarget(1, 1);
  const int64_t made = r.TextWork().rasterised;
  for (auto _ : state) {
    DrawSceneFrame(r, 1, 1, tiny);
    glFinish();
  }
  state.counters["textsMade"] = static_cast<double>(r.TextWork().rasterised - made);
  state.counters["drawCalls"] = r.Stats().drawCalls;
  r.DestroyTarget(tiny);
}
BENCHMARK(BM_DescribeFrame)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(1.0));
}  // namespace
