// GLES 3.0 drawing: instanced primitive batches (one draw call per mesh and look), a sky pass,
// and a 2D batch of textured triangles for the UI. All GL calls of the game live here.
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/Meshes.h"
#include "platform/render/PictureFile.h"
#include "platform/render/TextRaster.h"

namespace {

const char* MeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

const char* MeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uUnlit;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse);
  vec3 color = mix(lit, vColor.rgb, uUnlit);
  float dist = length(vWorld - uCameraPos);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* SkyVertexShader = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* SkyFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                            : mix(uHorizon, uBottom, pow(-dir.y, 0.35));
  float sun = max(dot(dir, -uLightDir), 0.0);
  color += uLightColor * (pow(sun, 900.0) * 0.9 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(color, 1.0);
}
)";

const char* UiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* UiFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

struct Instance {
  float model[16];
  float normal[9];
  float color[4];
};
static_assert(sizeof(Instance) == 29 * sizeof(float));

struct UiVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  int triangles = 0;
};

// Batches are drawn solid first, then see-through; within those, in key order.
struct BatchKey {
  bool transparent;
  bool unlit;
  int mesh;
  bool operator<(const BatchKey& o) const {
    if (transparent != o.transparent) return !transparent;
    if (unlit != o.unlit) return !unlit;
    return mesh < o.mesh;
  }
};

struct UiCommand {
  GLuint texture;
  GLint first;
  GLsizei count;
};

struct Texture {
  GLuint gl = 0;
  int width = 0, height = 0;
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

struct CachedText {
  TextureId texture = 0;
  glm::ivec2 size{0, 0};
  uint64_t lastUsed = 0;
};

struct CachedPicture {
  std::weak_ptr<const Picture> owner;
  TextureId texture = 0;
};

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program did not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

constexpr uint64_t TextKeepFrames = 120;
constexpr size_t TextCacheLimit = 1024;
constexpr size_t CapsuleMeshLimit = 64;

}  // namespace

struct Renderer::Impl {
  bool ready = false;
  GLuint meshProgram = 0, skyProgram = 0, uiProgram = 0;
  GLuint skyVao = 0, uiVao = 0, uiVbo = 0, instanceVbo = 0;
  GLint uMeshViewProj = -1, uLightDir = -1, uLightColor = -1, uAmbientSky = -1, uAmbientGround = -1,
        uCameraPos = -1, uFogColor = -1, uFogRange = -1, uUnlit = -1;
  GLint uSkyInv = -1, uSkyCamera = -1, uSkyTop = -1, uSkyHorizon = -1, uSkyBottom = -1,
        uSkyLightDir = -1, uSkyLightColor = -1;
  GLint uUiScreen = -1, uUiTexture = -1;

  std::vector<GpuMesh> meshes;                 // first PrimitiveKindCount are the fixed kinds
  std::map<int, int> capsuleMeshes;            // aspect * 10 -> mesh index
  std::unordered_map<TextureId, Texture> textures;
  TextureId nextTexture = 1;
  GLuint white = 0;
  std::unordered_map<std::string, TextureId> fileTextures;
  std::unordered_map<const Picture*, CachedPicture> pictureTextures;
  std::unordered_map<uint32_t, Target> targets;
  uint32_t nextTarget = 1;
  std::string pictureFolder;

  TextRaster text;
  std::unordered_map<std::string, CachedText> textCache;

  // The frame being described.
  bool inFrame = false;
  int frameWidth = 0, frameHeight = 0;
  uint32_t frameTarget = 0;
  uint64_t frameNumber = 0;
  CameraView camera;
  SceneLighting lighting;
  bool sky = true;
  glm::vec4 clearColor{0.1f, 0.1f, 0.12f, 1};
  std::map<BatchKey, std::vector<Instance>> batches;
  std::vector<UiVertex> uiVertices;
  std::vector<UiCommand> uiCommands;
  FrameStats stats;
  // The frame last drawn, for ReadPixels.
  int drawnWidth = 0, drawnHeight = 0;
  uint32_t drawnTarget = 0;

  ~Impl() { Release(); }

  void Release() {
    if (!ready) return;
    for (GpuMesh& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.gl);
    textures.clear();
    glDeleteTextures(1, &white);
    for (auto& [id, t] : targets) {
      glDeleteFramebuffers(1, &t.fbo);
      glDeleteRenderbuffers(1, &t.color);
      glDeleteRenderbuffers(1, &t.depth);
    }
    targets.clear();
    glDeleteVertexArrays(1, &skyVao);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteProgram(meshProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(uiProgram);
    ready = false;
  }

  int UploadMesh(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Per-instance attributes come from the shared instance buffer; their offsets are set per batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint a = 2; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.triangles = data.TriangleCount();
    meshes.push_back(m);
    return static_cast<int>(meshes.size() - 1);
  }

  int MeshFor(PrimitiveKind kind, const glm::mat4& model) {
    if (kind != PrimitiveKind::Capsule) return static_cast<int>(kind);
    float across = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
    float tall = glm::length(glm::vec3(model[1]));
    float aspect = Meshes::QuantiseCapsuleAspect(across > 0 ? tall / across : 1.0f);
    int key = static_cast<int>(std::lround(aspect * 10));
    auto it = capsuleMeshes.find(key);
    if (it != capsuleMeshes.end()) return it->second;
    if (capsuleMeshes.size() >= CapsuleMeshLimit) return static_cast<int>(PrimitiveKind::Capsule);
    int index = UploadMesh(Meshes::Build(PrimitiveKind::Capsule, aspect));
    capsuleMeshes[key] = index;
    return index;
  }

  TextureId AddTexture(const Picture& p, bool mipmaps) {
    Texture t;
    t.width = p.width;
    t.height = p.height;
    glGenTextures(1, &t.gl);
    glBindTexture(GL_TEXTURE_2D, t.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    TextureId id = nextTexture++;
    textures[id] = t;
    return id;
  }

  void DropTexture(TextureId id) {
    auto it = textures.find(id);
    if (it == textures.end()) return;
    glDeleteTextures(1, &it->second.gl);
    textures.erase(it);
  }

  GLuint GlTexture(TextureId id) const {
    auto it = textures.find(id);
    return it == textures.end() ? white : it->second.gl;
  }

  void AddUiTriangles(GLuint texture, const UiVertex* v, size_t count) {
    if (count == 0) return;
    if (!uiCommands.empty() && uiCommands.back().texture == texture) {
      uiCommands.back().count += static_cast<GLsizei>(count);
    } else {
      uiCommands.push_back({texture, static_cast<GLint>(uiVertices.size()), static_cast<GLsizei>(count)});
    }
    uiVertices.insert(uiVertices.end(), v, v + count);
  }

  void Quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, glm::vec4 c) {
    uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    UiVertex q[6] = {{x0, y0, u0, v0, r, g, b, a}, {x1, y0, u1, v0, r, g, b, a}, {x1, y1, u1, v1, r, g, b, a},
                     {x0, y0, u0, v0, r, g, b, a}, {x1, y1, u1, v1, r, g, b, a}, {x0, y1, u0, v1, r, g, b, a}};
    AddUiTriangles(texture, q, 6);
  }

  void TrimTextCache() {
    if (frameNumber % 60 != 0 && textCache.size() <= TextCacheLimit) return;
    for (auto it = textCache.begin(); it != textCache.end();) {
      bool stale = frameNumber - it->second.lastUsed > TextKeepFrames;
      if (stale || textCache.size() > TextCacheLimit * 2) {
        DropTexture(it->second.texture);
        it = textCache.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = pictureTextures.begin(); it != pictureTextures.end();) {
      if (it->second.owner.expired()) {
        DropTexture(it->second.texture);
        it = pictureTextures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void DrawScene() {
    const float aspect = camera.aspect > 0 ? camera.aspect : (frameHeight > 0 ? float(frameWidth) / frameHeight : 1.0f);
    const float nearClip = std::max(camera.nearClip, 0.001f);
    const float farClip = std::max(camera.farClip, nearClip + 0.01f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
    glm::mat4 camWorld = glm::translate(glm::mat4(1), camera.position) * glm::mat4_cast(glm::normalize(camera.rotation));
    glm::mat4 view = glm::inverse(camWorld);
    glm::mat4 viewProj = proj * view;
    glm::vec3 lightDir = glm::length(lighting.lightDirection) > 0 ? glm::normalize(lighting.lightDirection) : glm::vec3(0, -1, 0);

    if (sky) {
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glDisable(GL_BLEND);
      glUseProgram(skyProgram);
      glm::mat4 inv = glm::inverse(viewProj);
      glUniformMatrix4fv(uSkyInv, 1, GL_FALSE, glm::value_ptr(inv));
      glUniform3fv(uSkyCamera, 1, glm::value_ptr(camera.position));
      glUniform3fv(uSkyTop, 1, glm::value_ptr(lighting.skyTop));
      glUniform3fv(uSkyHorizon, 1, glm::value_ptr(lighting.skyHorizon));
      glUniform3fv(uSkyBottom, 1, glm::value_ptr(lighting.skyBottom));
      glUniform3fv(uSkyLightDir, 1, glm::value_ptr(lightDir));
      glUniform3fv(uSkyLightColor, 1, glm::value_ptr(lighting.lightColor));
      glBindVertexArray(skyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      stats.drawCalls += 1;
      stats.triangles += 1;
    }
    if (batches.empty()) return;

    // One upload of every instance of the frame, batches back to back.
    size_t total = 0;
    for (auto& [key, list] : batches) total += list.size();
    std::vector<Instance> all;
    all.reserve(total);
    for (auto& [key, list] : batches) all.insert(all.end(), list.begin(), list.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound counter-clockwise in a right-handed frame; the game's frame is
    // left-handed, so outside faces reach the screen clockwise.
    glFrontFace(GL_CW);
    glUseProgram(meshProgram);
    glUniformMatrix4fv(uMeshViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uLightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(uLightColor, 1, glm::value_ptr(lighting.lightColor));
    glUniform3fv(uAmbientSky, 1, glm::value_ptr(lighting.ambientSky));
    glUniform3fv(uAmbientGround, 1, glm::value_ptr(lighting.ambientGround));
    glUniform3fv(uCameraPos, 1, glm::value_ptr(camera.position));
    glm::vec3 fogColor = lighting.fogColor;
    glUniform3fv(uFogColor, 1, glm::value_ptr(fogColor));
    if (lighting.fog) glUniform2f(uFogRange, lighting.fogStart, std::max(lighting.fogEnd, lighting.fogStart + 0.01f));
    else glUniform2f(uFogRange, 1e30f, 2e30f);

    size_t offset = 0;
    for (auto& [key, list] : batches) {
      if (key.transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
      glUniform1f(uUnlit, key.unlit ? 1.0f : 0.0f);
      const GpuMesh& mesh = meshes[static_cast<size_t>(key.mesh)];
      glBindVertexArray(mesh.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      const size_t base = offset * sizeof(Instance);
      for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 4 * sizeof(float)));
      }
      for (GLuint i = 0; i < 3; ++i) {
        glVertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, normal) + i * 3 * sizeof(float)));
      }
      glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
      glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size()));
      stats.drawCalls += 1;
      stats.triangles += static_cast<int64_t>(mesh.triangles) * static_cast<int64_t>(list.size());
      stats.meshInstances += static_cast<int>(list.size());
      offset += list.size();
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
  }

  void DrawUi() {
    if (uiCommands.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(uUiScreen, static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    glUniform1i(uUiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(), GL_STREAM_DRAW);
    for (const UiCommand& c : uiCommands) {
      glBindTexture(GL_TEXTURE_2D, c.texture);
      glDrawArrays(GL_TRIANGLES, c.first, c.count);
      stats.drawCalls += 1;
      stats.triangles += c.count / 3;
    }
    glDepthMask(GL_TRUE);
  }
};

Renderer::Renderer() : impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
  Impl& r = *impl;
  if (r.ready) return true;
  std::string why;
  r.meshProgram = Link(MeshVertexShader, MeshFragmentShader, why);
  if (r.meshProgram) r.skyProgram = Link(SkyVertexShader, SkyFragmentShader, why);
  if (r.skyProgram) r.uiProgram = Link(UiVertexShader, UiFragmentShader, why);
  if (!r.uiProgram) {
    glDeleteProgram(r.meshProgram);
    glDeleteProgram(r.skyProgram);
    r.meshProgram = r.skyProgram = 0;
    if (error) *error = why;
    Log::Error("Renderer: " + why);
    return false;
  }
  r.uMeshViewProj = glGetUniformLocation(r.meshProgram, "uViewProj");
  r.uLightDir = glGetUniformLocation(r.meshProgram, "uLightDir");
  r.uLightColor = glGetUniformLocation(r.meshProgram, "uLightColor");
  r.uAmbientSky = glGetUniformLocation(r.meshProgram, "uAmbientSky");
  r.uAmbientGround = glGetUniformLocation(r.meshProgram, "uAmbientGround");
  r.uCameraPos = glGetUniformLocation(r.meshProgram, "uCameraPos");
  r.uFogColor = glGetUniformLocation(r.meshProgram, "uFogColor");
  r.uFogRange = glGetUniformLocation(r.meshProgram, "uFogRange");
  r.uUnlit = glGetUniformLocation(r.meshProgram, "uUnlit");
  r.uSkyInv = glGetUniformLocation(r.skyProgram, "uInvViewProj");
  r.uSkyCamera = glGetUniformLocation(r.skyProgram, "uCameraPos");
  r.uSkyTop = glGetUniformLocation(r.skyProgram, "uTop");
  r.uSkyHorizon = glGetUniformLocation(r.skyProgram, "uHorizon");
  r.uSkyBottom = glGetUniformLocation(r.skyProgram, "uBottom");
  r.uSkyLightDir = glGetUniformLocation(r.skyProgram, "uLightDir");
  r.uSkyLightColor = glGetUniformLocation(r.skyProgram, "uLightColor");
  r.uUiScreen = glGetUniformLocation(r.uiProgram, "uScreen");
  r.uUiTexture = glGetUniformLocation(r.uiProgram, "uTexture");

  glGenBuffers(1, &r.instanceVbo);
  glGenVertexArrays(1, &r.skyVao);
  glGenVertexArrays(1, &r.uiVao);
  glGenBuffers(1, &r.uiVbo);
  glBindVertexArray(r.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);

  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &r.white);
  glBindTexture(GL_TEXTURE_2D, r.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  r.ready = true;
  for (int k = 0; k < PrimitiveKindCount; ++k) r.UploadMesh(Meshes::Build(static_cast<PrimitiveKind>(k)));
  r.capsuleMeshes[20] = static_cast<int>(PrimitiveKind::Capsule);
  return true;
}

bool Renderer::IsReady() const { return impl->ready; }

bool Renderer::SetFont(const std::string& path) {
  impl->textCache.clear();
  return impl->text.Open(path);
}

void Renderer::SetPictureFolder(const std::string& folder) { impl->pictureFolder = folder; }

void Renderer::BeginFrame(int width, int height, uint32_t target) {
  Impl& r = *impl;
  r.inFrame = true;
  r.frameWidth = std::max(1, width);
  r.frameHeight = std::max(1, height);
  r.frameTarget = target;
  r.batches.clear();
  r.uiVertices.clear();
  r.uiCommands.clear();
  ++r.frameNumber;
}

void Renderer::EndFrame() {
  Impl& r = *impl;
  if (!r.inFrame) return;
  r.inFrame = false;
  r.stats = FrameStats{};
  if (!r.ready) return;
  GLuint fbo = 0;
  if (r.frameTarget != 0) {
    auto it = r.targets.find(r.frameTarget);
    if (it == r.targets.end()) {
      Log::Error("Renderer: frame drawn into unknown target " + std::to_string(r.frameTarget) + "; drawing into the window instead.");
    } else {
      fbo = it->second.fbo;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, r.frameWidth, r.frameHeight);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glm::vec4 clear = r.sky ? glm::vec4(r.lighting.skyHorizon, 1) : r.clearColor;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  r.DrawScene();
  r.DrawUi();
  glBindVertexArray(0);
  glUseProgram(0);
  r.drawnWidth = r.frameWidth;
  r.drawnHeight = r.frameHeight;
  r.drawnTarget = fbo ? r.frameTarget : 0;
  r.TrimTextCache();
}

const FrameStats& Renderer::Stats() const { return impl->stats; }

void Renderer::SetCamera(const CameraView& camera) { impl->camera = camera; }
void Renderer::SetLighting(const SceneLighting& lighting) { impl->lighting = lighting; }
void Renderer::UseSky(bool sky) { impl->sky = sky; }
void Renderer::SetClearColor(glm::vec4 color) { impl->clearColor = color; }

void Renderer::DrawPrimitive(PrimitiveKind kind, const glm::mat4& model, glm::vec4 color, bool unlit) {
  Impl& r = *impl;
  if (!r.inFrame || !r.ready || color.a <= 0) return;
  glm::mat3 linear(model);
  float det = glm::determinant(linear);
  if (!(std::abs(det) > 1e-12f)) return;  // flattened to nothing (or NaN): nothing to see
  glm::mat3 normal = glm::transpose(glm::inverse(linear));
  Instance inst;
  std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
  std::memcpy(inst.normal, glm::value_ptr(normal), sizeof inst.normal);
  inst.color[0] = color.r;
  inst.color[1] = color.g;
  inst.color[2] = color.b;
  inst.color[3] = std::min(color.a, 1.0f);
  BatchKey key{color.a < 1.0f, unlit, r.MeshFor(kind, model)};
  r.batches[key].push_back(inst);
}

void Renderer::DrawRect(const ScreenRect& rect, glm::vec4 color) {
  Impl& r = *impl;
  if (!r.inFrame || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  r.Quad(r.white, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, 0, 0, 1, 1, color);
}

void Renderer::DrawImage(TextureId texture, const ScreenRect& rect, glm::vec4 color, FillMethod method,
                         float fillAmount, FillOrigin origin, bool clockwise, glm::vec4 uv) {
  Impl& r = *impl;
  if (!r.inFrame || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  GLuint tex = r.GlTexture(texture);
  float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (method == FillMethod::None || amount >= 1.0f) {
    r.Quad(tex, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, uv.x, uv.y, uv.z, uv.w, color);
    return;
  }
  if (amount <= 0) return;
  // Normalised position (0..1 across, 0..1 down) to screen and texture coordinates.
  auto at = [&](float s, float t, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) {
    return UiVertex{rect.x + s * rect.width, rect.y + t * rect.height, uv.x + s * (uv.z - uv.x),
                    uv.y + t * (uv.w - uv.y), cr, cg, cb, ca};
  };
  uint8_t cr = ToByte(color.r), cg = ToByte(color.g), cb = ToByte(color.b), ca = ToByte(color.a);
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    if (method == FillMethod::Horizontal) {
      if (origin == FillOrigin::Right) s0 = 1 - amount;
      else s1 = amount;
    } else {
      if (origin == FillOrigin::Top) t1 = amount;
      else t0 = 1 - amount;
    }
    UiVertex q[6] = {at(s0, t0, cr, cg, cb, ca), at(s1, t0, cr, cg, cb, ca), at(s1, t1, cr, cg, cb, ca),
                     at(s0, t0, cr, cg, cb, ca), at(s1, t1, cr, cg, cb, ca), at(s0, t1, cr, cg, cb, ca)};
    r.AddUiTriangles(tex, q, 6);
    return;
  }
  // Radial: a fan from the centre. Angles are measured in the unit square with y up, so the
  // rectangle's corners sit at 45, 135, 225 and 315 degrees; each corner inside the sweep is a
  // fan point, which keeps the outline exactly on the rectangle's edges.
  float start = 0;
  switch (origin) {
    case FillOrigin::Bottom: start = 270; break;
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Top: start = 90; break;
    case FillOrigin::Left: start = 180; break;
  }
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 360.0f;
  std::vector<float> offsets{0.0f};
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    float o = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
    if (o > 0 && o < sweep) offsets.push_back(o);
  }
  offsets.push_back(sweep);
  std::sort(offsets.begin(), offsets.end());
  auto edgePoint = [&](float offset) {
    float a = glm::radians(start + dir * offset);
    float dx = std::cos(a), dy = std::sin(a);
    float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return glm::vec2(0.5f + dx * k, 0.5f - dy * k);  // back to y down
  };
  std::vector<UiVertex> fan;
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    glm::vec2 a = edgePoint(offsets[i]), b = edgePoint(offsets[i + 1]);
    fan.push_back(at(0.5f, 0.5f, cr, cg, cb, ca));
    fan.push_back(at(a.x, a.y, cr, cg, cb, ca));
    fan.push_back(at(b.x, b.y, cr, cg, cb, ca));
  }
  r.AddUiTriangles(tex, fan.data(), fan.size());
}

void Renderer::DrawText(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color,
                        TextAlign align, bool wrap, bool bold) {
  Impl& r = *impl;
  if (!r.inFrame || !r.ready || utf8.empty() || color.a <= 0 || !r.text.IsOpen()) return;
  if (!std::isfinite(pixelSize)) return;
  int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 400);
  int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(rect.width))) : 0;
  std::string key;
  key.reserve(utf8.size() + 24);
  key.append(utf8);
  key += '\x1f';
  key += std::to_string(px) + ',' + std::to_string(wrapWidth) + ',' + std::to_string(static_cast<int>(align) % 3) + (bold ? "b" : "");
  auto it = r.textCache.find(key);
  if (it == r.textCache.end()) {
    CachedText entry;
    if (auto picture = r.text.Rasterize(utf8, px, wrapWidth, align, bold)) {
      entry.texture = r.AddTexture(*picture, false);
      entry.size = {picture->width, picture->height};
    }
    it = r.textCache.emplace(std::move(key), entry).first;
  }
  it->second.lastUsed = r.frameNumber;
  if (it->second.texture == 0) return;
  const float w = static_cast<float>(it->second.size.x), h = static_cast<float>(it->second.size.y);
  const int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float x = rect.x + (column == 0 ? 0 : column == 1 ? (rect.width - w) * 0.5f : rect.width - w);
  float y = rect.y + (row == 0 ? 0 : row == 1 ? (rect.height - h) * 0.5f : rect.height - h);
  x = std::round(x);
  y = std::round(y);
  r.Quad(r.GlTexture(it->second.texture), x, y, x + w, y + h, 0, 0, 1, 1, color);
}

glm::vec2 Renderer::MeasureText(std::string_view utf8, float pixelSize, float wrapWidth, bool bold) {
  if (!std::isfinite(pixelSize) || !std::isfinite(wrapWidth)) return {0, 0};
  int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 400);
  glm::ivec2 s = impl->text.Measure(utf8, px, wrapWidth > 0 ? static_cast<int>(wrapWidth) : 0, bold);
  return {static_cast<float>(s.x), static_cast<float>(s.y)};
}

TextureId Renderer::LoadTexture(const std::string& path) {
  Impl& r = *impl;
  if (!r.ready || path.empty()) return 0;
  auto it = r.fileTextures.find(path);
  if (it != r.fileTextures.end()) return it->second;
  std::string full = path;
  if (!path.empty() && path[0] != '/' && !r.pictureFolder.empty()) full = r.pictureFolder + "/" + path;
  TextureId id = 0;
  if (auto picture = PictureFile::Load(full)) id = r.AddTexture(*picture, true);
  r.fileTextures[path] = id;  // a missing file is remembered too, so it is reported once
  return id;
}

TextureId Renderer::TextureFor(const PictureRef& picture) {
  Impl& r = *impl;
  if (!r.ready || !picture) return 0;
  auto it = r.pictureTextures.find(picture.get());
  if (it != r.pictureTextures.end()) {
    if (it->second.owner.lock() == picture) return it->second.texture;
    r.DropTexture(it->second.texture);  // the address was reused by a new picture
    r.pictureTextures.erase(it);
  }
  TextureId id = 0;
  if (picture->IsValid()) {
    id = r.AddTexture(*picture, true);
  } else {
    Log::Warning("Picture \"" + picture->name + "\" has no pixels; it draws as a plain white rectangle.");
  }
  r.pictureTextures[picture.get()] = CachedPicture{picture, id};
  return id;
}

glm::ivec2 Renderer::TextureSize(TextureId texture) const {
  auto it = impl->textures.find(texture);
  return it == impl->textures.end() ? glm::ivec2(1, 1) : glm::ivec2(it->second.width, it->second.height);
}

uint32_t Renderer::CreateTarget(int width, int height) {
  Impl& r = *impl;
  if (!r.ready || width <= 0 || height <= 0) return 0;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) {
    Log::Error("Render target " + std::to_string(width) + "x" + std::to_string(height) +
               " is larger than this GPU allows (" + std::to_string(maxSize) + ").");
    return 0;
  }
  Target t;
  t.width = width;
  t.height = height;
  glGenFramebuffers(1, &t.fbo);
  glGenRenderbuffers(1, &t.color);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Render target could not be made (framebuffer status " + std::to_string(status) + ").");
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    return 0;
  }
  uint32_t id = r.nextTarget++;
  r.targets[id] = t;
  return id;
}

void Renderer::DestroyTarget(uint32_t target) {
  Impl& r = *impl;
  auto it = r.targets.find(target);
  if (it == r.targets.end()) return;
  glDeleteFramebuffers(1, &it->second.fbo);
  glDeleteRenderbuffers(1, &it->second.color);
  glDeleteRenderbuffers(1, &it->second.depth);
  r.targets.erase(it);
  if (r.drawnTarget == target) r.drawnWidth = r.drawnHeight = 0;
}

std::optional<Picture> Renderer::ReadPixels() {
  Impl& r = *impl;
  if (!r.ready || r.drawnWidth <= 0 || r.drawnHeight <= 0) {
    Log::Error("Screenshot: no frame has been drawn yet.");
    return std::nullopt;
  }
  GLuint fbo = 0;
  if (r.drawnTarget != 0) fbo = r.targets.at(r.drawnTarget).fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  Picture p;
  p.width = r.drawnWidth;
  p.height = r.drawnHeight;
  p.name = "screenshot";
  std::vector<uint8_t> rows(static_cast<size_t>(p.width) * p.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's rows run bottom to top.
  p.rgba.resize(rows.size());
  const size_t stride = static_cast<size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y) {
    std::memcpy(&p.rgba[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(p.height - 1 - y) * stride], stride);
  }
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  auto p = ReadPixels();
  return p && PictureFile::SavePng(path, *p);
}
