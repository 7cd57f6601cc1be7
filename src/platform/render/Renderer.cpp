// GLES 3.0 drawing: set-up and release of the GL objects, the frame's begin and end, textures,
// render targets and screenshots. The programs are in RendererShaders.cpp, the 3D path in
// Renderer3D.cpp and the UI batch in RendererUi.cpp. All GL calls of the game live in these files.
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/PictureFile.h"
#include "platform/render/RendererImpl.h"

using namespace gl_render;

// Deletes the GL objects, so the context they were made in must still be current. It does nothing
// unless Init succeeded, and clearing `ready` at the end makes a second call harmless.
void Renderer::Impl::Release() {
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
  glDeleteFramebuffers(1, &atlasFbo);
  atlasFbo = 0;
  glDeleteTextures(1, &atlas.gl);
  atlas.gl = 0;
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

namespace {
// A texture whose smaller levels the driver drew itself with glGenerateMipmap made every frame
// that showed it wait under llvmpipe until the drawing so far was finished (a HUD icon cost a
// quarter of a millisecond a frame). The same levels read back and uploaded as plain pictures
// sample the same and cost nothing extra. Returns the new texture, bound, and deletes `gl`;
// keeps `gl` when a level cannot be read.
GLuint WithPlainLevels(GLuint gl, int width, int height) {
  // The caller's framebuffer is remembered and bound again below, since reading the levels needs a
  // temporary one.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  std::vector<std::vector<uint8_t>> levels;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Walks the chain as GL defines it, halving and rounding down but never below 1: 6 x 4 gives 6 x
  // 4, 3 x 2, 1 x 1. The number of levels read so far is also the index of the next one to attach.
  for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl, static_cast<GLint>(levels.size()));
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Dropping the levels already read marks the whole attempt as failed, so a partial chain is
      // never uploaded.
      levels.clear();
      break;
    }
    levels.emplace_back(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
    if (w == 1 && h == 1) break;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  // Binds the old texture again for the early return: the caller sets the minifying filter on
  // whatever is bound, whichever texture it gets back.
  glBindTexture(GL_TEXTURE_2D, gl);
  if (levels.empty()) return gl;
  GLuint plain = 0;
  glGenTextures(1, &plain);
  glBindTexture(GL_TEXTURE_2D, plain);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int w = width, h = height;
  // Repeats the halving of the read loop, so each stored level is uploaded at the size it was read
  // with.
  for (size_t level = 0; level < levels.size(); ++level, w = std::max(1, w / 2), h = std::max(1, h / 2))
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[level].data());
  // Texture parameters belong to the texture object, so those AddTexture set on the old one have
  // to be set again here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glDeleteTextures(1, &gl);
  return plain;
}
}  // namespace

// Uploads the picture and returns a new id for it. The size is kept beside the GL name so that
// TextureSize can answer without asking GL.
TextureId Renderer::Impl::AddTexture(const Picture& p, bool mipmaps) {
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
    // The GL name may change here, so it is stored back before the texture is recorded. The new
    // texture is left bound for the filter call that follows.
    t.gl = WithPlainLevels(t.gl, p.width, p.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects mip levels; a texture with only level 0 would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  TextureId id = nextTexture++;
  textures[id] = t;
  return id;
}

// An id with no entry is ignored, so callers may pass the 0 that stands for a picture without
// pixels.
void Renderer::Impl::DropTexture(TextureId id) {
  auto it = textures.find(id);
  if (it == textures.end()) return;
  glDeleteTextures(1, &it->second.gl);
  textures.erase(it);
}

// An id with no entry, for example one already dropped, falls back to the 1 x 1 white texture
// instead of failing.
GLuint Renderer::Impl::GlTexture(TextureId id) const {
  auto it = textures.find(id);
  return it == textures.end() ? white : it->second.gl;
}

Renderer::Renderer() : impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// Needs a current GL context. Once it has succeeded, further calls return true and make nothing
// new. On failure `ready` stays false, and the calls that check it do nothing or return an empty
// result.
bool Renderer::Init(std::string* error) {
  Impl& r = *impl;
  if (r.ready) return true;
  std::string why;
  r.meshProgram = Link(MeshVertexShader, MeshFragmentShader, why);
  // Each program is linked only if the one before it succeeded, so `why` keeps the first failure
  // and testing the last program covers all three.
  if (r.meshProgram) r.skyProgram = Link(SkyVertexShader, SkyFragmentShader, why);
  if (r.skyProgram) r.uiProgram = Link(UiVertexShader, UiFragmentShader, why);
  if (!r.uiProgram) {
    // Deleting program 0 is ignored by GL, so this serves whichever of the links failed.
    glDeleteProgram(r.meshProgram);
    glDeleteProgram(r.skyProgram);
    r.meshProgram = r.skyProgram = 0;
    if (error) *error = why;
    Log::Error("Renderer: " + why);
    return false;
  }
  // Locations are looked up once per link. GL gives -1 for a uniform the shader does not use, and
  // setting location -1 is silently ignored.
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
  // The vertex array records which buffer is bound at each glVertexAttribPointer call, so uiVbo
  // must be bound before the attributes are described. The layout must match both UiVertex and the
  // UI shader's inputs: 0 is position, 1 texture coordinates, 2 colour.
  glBindVertexArray(r.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
  // Unbound so that later attribute calls cannot change the UI layout by accident.
  glBindVertexArray(0);

  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &r.white);
  glBindTexture(GL_TEXTURE_2D, r.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  // A filter without mip levels is needed here too, as this texture has a single level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  r.MakeAtlas();
  r.ready = true;
  // Uploaded in enum order, so that a kind's value is also the index of its mesh. Reordering this
  // loop or the enum alone would draw the wrong shapes.
  for (int k = 0; k < PrimitiveKindCount; ++k) r.UploadMesh(Meshes::Build(static_cast<PrimitiveKind>(k)));
  // The loop built the capsule with Build's default aspect of 2.0. It is filed under ten times
  // that aspect, matching the steps of a tenth that QuantiseCapsuleAspect rounds to.
  r.capsuleMeshes[20] = static_cast<int>(PrimitiveKind::Capsule);
  return true;
}

// Software GL builds its mipmaps by drawing, with a program of its own for each shape of the chain
// of levels (even sides all the way, or an odd width, height or both somewhere down it).
void Renderer::WarmUp() {
  Impl& r = *impl;
  if (!r.ready) return;
  auto flat = [](int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<size_t>(width) * height * 4, 128);
    return p;
  };
  // 64 x 64 halves evenly all the way down to 1 x 1, which covers the even chain.
  const TextureId plain = r.AddTexture(flat(2, 2), false), mipmapped = r.AddTexture(flat(64, 64), true);
  // These become odd one step down: 6 x 4 gives 3 x 2 (odd width), 4 x 6 gives 2 x 3 (odd height),
  // 6 x 6 gives 3 x 3 (both). Making them is enough, so each is dropped at once.
  for (glm::ivec2 odd : {glm::ivec2(6, 4), glm::ivec2(4, 6), glm::ivec2(6, 6)}) r.DropTexture(r.AddTexture(flat(odd.x, odd.y), true));
  BeginFrame(1, 1);
  const glm::mat4 ahead = glm::translate(glm::mat4(1), glm::vec3(0, 0, 5));
  // One small draw of each sort: an opaque and a half-transparent box, a rectangle, and an image
  // without and with mip levels.
  DrawPrimitive(PrimitiveKind::Box, ahead, {1, 1, 1, 1});
  DrawPrimitive(PrimitiveKind::Box, ahead, {1, 1, 1, 0.5f});
  DrawRect({0, 0, 1, 1}, {1, 1, 1, 0.5f});
  DrawImage(plain, {0, 0, 1, 1}, {1, 1, 1, 1});
  DrawImage(mipmapped, {0, 0, 1, 1}, {1, 1, 1, 1});
  EndFrame();
  // Waits until GL has really carried out the work, so its cost falls here and not in the first
  // real frame.
  glFinish();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  r.DropTexture(plain);
  r.DropTexture(mipmapped);
  // Leaves no trace of the warm-up: the counters are zero again, and with no drawn size ReadPixels
  // reports that no frame has been drawn.
  r.stats = FrameStats{};
  r.drawnWidth = r.drawnHeight = 0;
}

// Affects only paths LoadTexture has not met yet, since its results are remembered under the path
// as it was given.
void Renderer::SetPictureFolder(const std::string& folder) { impl->pictureFolder = folder; }

// Opens a frame and empties the lists that drawing calls fill; the clear and the drawing itself
// happen in EndFrame. `target` is only looked up there, 0 meaning the window.
void Renderer::BeginFrame(int width, int height, uint32_t target) {
  Impl& r = *impl;
  r.inFrame = true;
  // A window shrunk to nothing can report a size of 0; at least 1 keeps divisions by the height
  // valid.
  r.frameWidth = std::max(1, width);
  r.frameHeight = std::max(1, height);
  r.frameTarget = target;
  // A full atlas is emptied between frames, never during one (its texts are already placed).
  if (r.atlas.full) {
    r.EmptyAtlas();
    ++r.textWork.atlasEmptied;
  }
  // The batches stay, emptied, so a frame like the last one allocates nothing for them.
  for (auto& [key, list] : r.batches) list.clear();
  r.uiVertices.clear();
  r.uiCommands.clear();
  ++r.frameNumber;
}

void Renderer::EndFrame() {
  Impl& r = *impl;
  if (!r.inFrame) return;
  r.inFrame = false;
  // Reset before the ready check, so Stats does not go on showing an older frame's numbers when
  // nothing is drawn.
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
  // glClear obeys the scissor box and the write masks, so state left by earlier drawing could
  // otherwise leave part of the old picture or depth in place.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glm::vec4 clear = r.sky ? glm::vec4(r.lighting.skyHorizon, 1) : r.clearColor;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The scene goes first so that the UI lands on top of it.
  r.DrawScene();
  r.DrawUi();
  glBindVertexArray(0);
  glUseProgram(0);
  // Remembered for ReadPixels, which runs after the frame is over.
  r.drawnWidth = r.frameWidth;
  r.drawnHeight = r.frameHeight;
  // After the fallback for an unknown target fbo is 0, so the frame is recorded as the window's
  // and ReadPixels looks where the pixels really went.
  r.drawnTarget = fbo ? r.frameTarget : 0;
  r.TrimTextCache();
}

const FrameStats& Renderer::Stats() const { return impl->stats; }

// Returns 0 before Init without remembering it, so the same path can still load later. Otherwise
// each path is read from disk at most once.
TextureId Renderer::LoadTexture(const std::string& path) {
  Impl& r = *impl;
  if (!r.ready || path.empty()) return 0;
  auto it = r.fileTextures.find(path);
  if (it != r.fileTextures.end()) return it->second;
  std::string full = path;
  // With the folder "art", "hud/a.png" becomes "art/hud/a.png". A path starting with '/' is used
  // as it is, as is a relative one when no folder is set.
  if (!path.empty() && path[0] != '/' && !r.pictureFolder.empty()) full = r.pictureFolder + "/" + path;
  TextureId id = 0;
  if (auto picture = PictureFile::Load(full)) id = r.AddTexture(*picture, true);
  r.fileTextures[path] = id;  // a missing file is remembered too, so it is reported once
  return id;
}

// Textures are cached by the picture's address, so pixels changed after the first call are not
// uploaded again; a changed picture needs a new object.
TextureId Renderer::TextureFor(const PictureRef& picture) {
  Impl& r = *impl;
  if (!r.ready || !picture) return 0;
  auto it = r.pictureTextures.find(picture.get());
  if (it != r.pictureTextures.end()) {
    // The cache holds only a weak reference and does not keep pictures alive. If the first owner
    // has died, lock() gives null, which cannot equal the non-null picture.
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
  // An id of 0 is stored as well, so a picture without pixels is warned about once, not every
  // frame.
  r.pictureTextures[picture.get()] = CachedPicture{picture, id};
  return id;
}

// An unknown id reports 1 x 1, the size of the white texture GlTexture draws in its place.
glm::ivec2 Renderer::TextureSize(TextureId texture) const {
  auto it = impl->textures.find(texture);
  return it == impl->textures.end() ? glm::ivec2(1, 1) : glm::ivec2(it->second.width, it->second.height);
}

// Makes an off-screen target for BeginFrame and returns its id, or 0 on failure. Its colour is a
// renderbuffer, so it can be read back but not sampled as a texture.
uint32_t Renderer::CreateTarget(int width, int height) {
  Impl& r = *impl;
  if (!r.ready || width <= 0 || height <= 0) return 0;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // Either side alone can be too large: with a limit of 8192, 10000 x 10 is refused.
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
  // Nothing has been recorded yet, so the three objects must be deleted here or their names would
  // be lost.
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
  // Forgets the last frame if it was drawn into this target, so ReadPixels reports no frame
  // instead of looking up a target that is gone.
  if (r.drawnTarget == target) r.drawnWidth = r.drawnHeight = 0;
}

// Copies the last finished frame, from the window or the target it went into, and leaves the
// window's framebuffer bound.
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
    // Flips the rows: in a picture 3 high, row 0 is copied from GL's row 2, row 1 from row 1 and
    // row 2 from row 0.
    std::memcpy(&p.rgba[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(p.height - 1 - y) * stride], stride);
  }
  // Byte 3 of each pixel is its alpha. It is forced to opaque so that whatever alpha the drawing
  // left does not make the saved picture see-through.
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  auto p = ReadPixels();
  // False when there was no frame to read or the file could not be written; the step that failed
  // has already logged why.
  return p && PictureFile::SavePng(path, *p);
}
