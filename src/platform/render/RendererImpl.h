// The renderer's inside, shared by the render layer's sources: Renderer.cpp (set-up, frames,
// textures, targets, screenshots), RendererShaders.cpp (the GLSL programs), Renderer3D.cpp (the
// scene's instanced batches and sky) and RendererUi.cpp (the UI's textured triangles and text).
// Private to this layer: it includes GL, which nothing above the layer may see.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Meshes.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRaster.h"

namespace gl_render {

extern const char* const MeshVertexShader;
extern const char* const MeshFragmentShader;
extern const char* const SkyVertexShader;
extern const char* const SkyFragmentShader;
extern const char* const UiVertexShader;
extern const char* const UiFragmentShader;

/// A linked program of the two sources; 0 with `error` set when either does not compile or link.
GLuint Link(const char* vs, const char* fs, std::string& error);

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
  TextureId texture = 0;  // a text of its own texture (too large for the atlas, or the atlas full)
  bool inAtlas = false;
  glm::vec4 uv{0, 0, 1, 1};  // where it lies in the atlas (u0, v0, u1, v1)
  glm::ivec2 size{0, 0};
  uint64_t lastUsed = 0;
};

/// One texture that holds the frame's texts side by side in rows, and a white block for plain
/// rectangles, so that a UI of labels on panels is a few draw calls instead of one per label.
struct TextAtlas {
  static constexpr int Size = 1024;
  static constexpr int White = 4;   // the white block's side, in the top-left corner
  static constexpr int Gap = 1;     // clear texels between texts
  static constexpr int Largest = 512;
  GLuint gl = 0;
  int x = 0, y = 0, rowHeight = 0;
  bool full = false;
  /// Where a `width` x `height` text goes, or false when it does not fit (the atlas is then full
  /// until it is emptied).
  bool Place(int width, int height, glm::ivec2& at) {
    if (width > Largest || height > Largest) return false;
    if (x + width + Gap > Size) {
      x = 0;
      y += rowHeight + Gap;
      rowHeight = 0;
    }
    if (y + height + Gap > Size) {
      full = true;
      return false;
    }
    at = {x, y};
    x += width + Gap;
    rowHeight = std::max(rowHeight, height);
    return true;
  }
  void Empty() {
    x = White + Gap;
    y = 0;
    rowHeight = White;
    full = false;
  }
};

struct CachedPicture {
  std::weak_ptr<const Picture> owner;
  TextureId texture = 0;
};

inline uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

/// The size a text of `pixelSize` pixels is made at when it is drawn scaled: every size up to 12,
/// then steps of a fourth root of two, so one is never more than a fifth larger than wanted.
inline int TextStep(float pixelSize) {
  static constexpr int steps[] = {1,  2,  3,  4,  5,   6,   7,   8,   9,   10,  11,  12,  14,  17,  20, 24,
                                  29, 34, 40, 48, 57,  68,  81,  96,  114, 136, 161, 192, 228, 272, 323, 384};
  for (int s : steps)
    if (static_cast<float>(s) >= pixelSize) return s;
  return 400;
}

inline constexpr uint64_t TextKeepFrames = 120;
inline constexpr size_t TextCacheLimit = 1024;
inline constexpr size_t CapsuleMeshLimit = 64;

}  // namespace gl_render

struct Renderer::Impl {
  bool ready = false;
  GLuint meshProgram = 0, skyProgram = 0, uiProgram = 0;
  GLuint skyVao = 0, uiVao = 0, uiVbo = 0, instanceVbo = 0;
  GLint uMeshViewProj = -1, uLightDir = -1, uLightColor = -1, uAmbientSky = -1, uAmbientGround = -1,
        uCameraPos = -1, uFogColor = -1, uFogRange = -1, uUnlit = -1;
  GLint uSkyInv = -1, uSkyCamera = -1, uSkyTop = -1, uSkyHorizon = -1, uSkyBottom = -1,
        uSkyLightDir = -1, uSkyLightColor = -1;
  GLint uUiScreen = -1, uUiTexture = -1;

  std::vector<gl_render::GpuMesh> meshes;  // first PrimitiveKindCount are the fixed kinds
  std::map<int, int> capsuleMeshes;        // aspect * 10 -> mesh index
  std::unordered_map<TextureId, gl_render::Texture> textures;
  TextureId nextTexture = 1;
  GLuint white = 0;
  std::unordered_map<std::string, TextureId> fileTextures;
  std::unordered_map<const Picture*, gl_render::CachedPicture> pictureTextures;
  std::unordered_map<uint32_t, gl_render::Target> targets;
  uint32_t nextTarget = 1;
  std::string pictureFolder;

  TextRaster text;
  std::unordered_map<std::string, gl_render::CachedText> textCache;
  gl_render::TextAtlas atlas;
  GLuint atlasFbo = 0;  // the atlas as a target, so emptying it is a clear on the GPU
  TextCounters textWork;

  // The frame being described.
  bool inFrame = false;
  int frameWidth = 0, frameHeight = 0;
  uint32_t frameTarget = 0;
  uint64_t frameNumber = 0;
  CameraView camera;
  SceneLighting lighting;
  bool sky = true;
  glm::vec4 clearColor{0.1f, 0.1f, 0.12f, 1};
  std::map<gl_render::BatchKey, std::vector<gl_render::Instance>> batches;
  std::vector<gl_render::Instance> instances;  // the frame's upload, kept for its capacity
  std::vector<gl_render::UiVertex> uiVertices;
  std::vector<gl_render::UiCommand> uiCommands;
  FrameStats stats;
  // The frame last drawn, for ReadPixels.
  int drawnWidth = 0, drawnHeight = 0;
  uint32_t drawnTarget = 0;

  ~Impl() { Release(); }

  void Release();
  int UploadMesh(const MeshData& data);
  int MeshFor(PrimitiveKind kind, const glm::mat4& model);
  TextureId AddTexture(const Picture& p, bool mipmaps);
  void DropTexture(TextureId id);
  GLuint GlTexture(TextureId id) const;
  void AddUiTriangles(GLuint texture, const gl_render::UiVertex* v, size_t count);
  void Quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, glm::vec4 c);
  void TrimTextCache();
  void MakeAtlas();
  void EmptyAtlas();
  void Text(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color, TextAlign align,
            bool wrap, bool bold, bool stepped);
  void DrawScene();
  void DrawUi();
};
