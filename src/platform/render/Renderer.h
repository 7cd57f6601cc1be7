// The GLES 3 renderer: lit primitive meshes under a sky with fog, then 2D quads, pictures and
// text over them. A frame is described between BeginFrame and EndFrame and drawn at EndFrame,
// 3D first and 2D on top, whatever order the calls came in. Needs the GL context of a Window
// (or of an offscreen one) to be current; it never creates one itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RenderTypes.h"
#include "platform/ui/Picture.h"

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders and uploads the primitive meshes. Returns false (and fills `error`)
  /// when the context lacks what GLES 3.0 guarantees.
  bool Init(std::string* error = nullptr);

  /// Draws one pixel with every program in every state a frame uses, and builds mipmaps of each
  /// shape, into the current framebuffer (then cleared). A driver makes the code for each of those
  /// the first time it meets it, which under llvmpipe froze the first frame of a scene for about
  /// 150 ms; a window does this while it opens, so no played frame waits for it.
  void WarmUp();

  /// TrueType font used by DrawText; without one text draws as nothing.
  bool SetFont(const std::string& path);
  /// Folder under which LoadTexture looks for relative paths.
  void SetPictureFolder(const std::string& folder);

  // ---- frame ----

  /// Starts describing a frame of `width` x `height` pixels into `target` (0: the window).
  void BeginFrame(int width, int height, uint32_t target = 0);
  /// Draws everything described since BeginFrame. The picture stays readable until Present.
  void EndFrame();
  /// Counters of the last frame drawn by EndFrame.
  const FrameStats& Stats() const;

  // ---- 3D ----

  void SetCamera(const CameraView& camera);
  void SetLighting(const SceneLighting& lighting);
  /// Background of the frame: the sky gradient (default) or a flat colour.
  void UseSky(bool sky);
  void SetClearColor(glm::vec4 color);
  /// One primitive with the world matrix `model`. `color.a` < 1 draws it see-through after the
  /// solid ones; `unlit` ignores light (muzzle flashes, tracers).
  void DrawPrimitive(PrimitiveKind kind, const glm::mat4& model, glm::vec4 color, bool unlit = false);

  // ---- 2D, in pixels from the top-left corner ----

  void DrawRect(const ScreenRect& rect, glm::vec4 color);
  /// A picture stretched over `rect`, tinted by `color`, cut down to `fillAmount` (0..1) by
  /// `method`. `uv` is the part of the texture shown (u0, v0, u1, v1), top-left origin.
  void DrawImage(TextureId texture, const ScreenRect& rect, glm::vec4 color,
                 FillMethod method = FillMethod::None, float fillAmount = 1,
                 FillOrigin origin = FillOrigin::Left, bool clockwise = true,
                 glm::vec4 uv = {0, 0, 1, 1});
  /// Text placed in `rect` by `align`; `wrap` breaks lines to the rect's width.
  void DrawText(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color,
                TextAlign align = TextAlign::UpperLeft, bool wrap = true, bool bold = false);
  /// Text whose size changes from frame to frame (a label in the world, sized by its distance):
  /// made at the nearest of a few fixed sizes at or above `pixelSize` and drawn scaled down to it
  /// (by at most a fifth), so a label walking away is not a new picture every frame. Otherwise as
  /// DrawText.
  void DrawScaledText(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color,
                      TextAlign align = TextAlign::UpperLeft, bool wrap = true, bool bold = false);
  /// Size in pixels DrawText would cover (before placement).
  glm::vec2 MeasureText(std::string_view utf8, float pixelSize, float wrapWidth = 0, bool bold = false);
  /// Texts turned into pictures and times the shared text texture was emptied, since Init.
  const TextCounters& TextWork() const;

  // ---- textures ----

  /// A picture file, loaded once and kept. A relative path is taken under the picture folder.
  /// A file that cannot be read gives 0 (white) and one log line, once.
  TextureId LoadTexture(const std::string& path);
  /// The texture of an in-memory picture, uploaded on first use and dropped once the picture
  /// itself is gone.
  TextureId TextureFor(const PictureRef& picture);
  glm::ivec2 TextureSize(TextureId texture) const;

  // ---- render targets and reading back ----

  /// An offscreen colour + depth target of `width` x `height`; 0 on failure.
  uint32_t CreateTarget(int width, int height);
  void DestroyTarget(uint32_t target);
  /// The pixels of the frame last drawn by EndFrame (before Present), top row first, opaque.
  std::optional<Picture> ReadPixels();
  /// ReadPixels written as a PNG. False, with a log line, on failure.
  bool SaveScreenshot(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};
