// The scene and its UI turned into renderer calls: meshes from the main camera and the shot effects,
// then world-space labels, then screen canvases in draw order. Also the offscreen screenshot.
#include "platform/render/SceneRenderer.h"

#include <cmath>
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/DrawnState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/AdScreen.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/HitSignals.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace {
glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
glm::vec4 Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

SceneLighting LightingOfScene() {
  SceneLighting l;
  if (const RenderSettings* s = RenderSettings::Current()) {
    l.ambientSky = Rgb(s->ambientSky);
    l.ambientGround = Rgb(s->ambientGround);
    l.fog = s->fog;
    l.fogColor = Rgb(s->fogColor);
    l.fogStart = s->fogStart;
    l.fogEnd = s->fogEnd;
    l.skyTop = Rgb(s->skyTop);
    l.skyHorizon = Rgb(s->skyHorizon);
    l.skyBottom = Rgb(s->skyBottom);
  }
  if (const Light* light = Light::Shining()) {
    l.lightDirection = light->transform()->forward();
    l.lightColor = Rgb(light->color) * light->intensity;
  }
  return l;
}

TextAlign ToAlign(TextAnchor a) { return static_cast<TextAlign>(static_cast<int>(a)); }

FillOrigin ToOrigin(ImageFillMethod method, int origin) {
  switch (method) {
    case ImageFillMethod::Horizontal: return origin == 1 ? FillOrigin::Right : FillOrigin::Left;
    case ImageFillMethod::Vertical: return origin == 1 ? FillOrigin::Top : FillOrigin::Bottom;
    case ImageFillMethod::Radial360: {
      static const FillOrigin order[] = {FillOrigin::Bottom, FillOrigin::Right, FillOrigin::Top, FillOrigin::Left};
      return order[((origin % 4) + 4) % 4];
    }
    case ImageFillMethod::None: break;
  }
  return FillOrigin::Left;
}

FillMethod ToFill(ImageFillMethod m) {
  switch (m) {
    case ImageFillMethod::Horizontal: return FillMethod::Horizontal;
    case ImageFillMethod::Vertical: return FillMethod::Vertical;
    case ImageFillMethod::Radial360: return FillMethod::Radial360;
    case ImageFillMethod::None: break;
  }
  return FillMethod::None;
}

ScreenRect Fit(const ScreenRect& r, float aspect) {
  if (!(aspect > 0) || r.height <= 0) return r;
  ScreenRect out = r;
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x += (r.width - out.width) * 0.5f;
  } else {
    out.height = r.width / aspect;
    out.y += (r.height - out.height) * 0.5f;
  }
  return out;
}

// Draws the graphics of one UI object. `toScreen` maps the node's canvas rectangle to pixels.
// `inWorld`: a world-space canvas, whose texts change size with the distance every frame.
template <class ToScreen>
void DrawNode(Renderer& r, const UiNode& node, const ToScreen& toScreen, bool inWorld = false) {
  const float alpha = node.group.alpha;
  if (alpha <= 0) return;
  const UiRect cr = node.canvasRect;
  if (cr.width <= 0 || cr.height <= 0) return;
  const UiRect sr = toScreen(cr);
  const ScreenRect rect{sr.x, sr.y, sr.width, sr.height};
  glm::vec4 tint(1);
  if (const Selectable* s = node.object->GetComponent<Selectable>(); s && s->enabled()) tint = Rgba(s->CurrentTint());
  for (const auto& component : node.object->components()) {
    if (component->IsDestroyPending()) continue;
    if (auto* image = dynamic_cast<const Image*>(component.get())) {
      if (!image->enabled()) continue;
      glm::vec4 c = Rgba(image->color) * tint;
      c.a *= alpha;
      TextureId tex = 0;
      ScreenRect where = rect;
      if (image->sprite && image->sprite->found) {
        tex = r.LoadTexture(image->sprite->path);
        if (image->preserveAspect) where = Fit(rect, float(image->sprite->width) / float(image->sprite->height));
      }
      r.DrawImage(tex, where, c, ToFill(image->fillMethod), image->fillAmount,
                  ToOrigin(image->fillMethod, image->fillOrigin), image->fillClockwise);
    } else if (auto* raw = dynamic_cast<const RawImage*>(component.get())) {
      if (!raw->enabled()) continue;
      glm::vec4 c = Rgba(raw->color) * tint;
      c.a *= alpha;
      TextureId tex = 0;
      if (raw->picture) tex = r.TextureFor(raw->picture);
      else if (raw->texture && raw->texture->found) tex = r.LoadTexture(raw->texture->path);
      const Vec4 uv = raw->uvRect;  // x, y, w, h from the bottom-left; the renderer's v runs down
      r.DrawImage(tex, rect, c, FillMethod::None, 1, FillOrigin::Left, true,
                  {uv.x, 1 - (uv.y + uv.w), uv.x + uv.z, 1 - uv.y});
    } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
      if (!text->enabled() || text->text.empty()) continue;
      const float px = static_cast<float>(text->fontSize) * node.pixelScale.y;
      if (px < 2) continue;
      glm::vec4 c = Rgba(text->color);
      c.a *= alpha;
      auto draw = inWorld ? &Renderer::DrawScaledText : &Renderer::DrawText;
      if (text->shadow) {
        const float d = std::max(1.0f, px / 18.0f);
        ScreenRect shadow = rect;
        shadow.x += d;
        shadow.y += d;
        (r.*draw)(text->text, px, shadow, {0, 0, 0, 0.6f * c.a}, ToAlign(text->alignment), text->wrap, text->bold);
      }
      (r.*draw)(text->text, px, rect, c, ToAlign(text->alignment), text->wrap, text->bold);
    }
  }
}

// World-space canvases float at their object's position, facing the screen, sized by distance.
void DrawWorldCanvases(Renderer& r, const Camera& camera, int width, int height) {
  std::vector<Canvas*> canvases = UiTree::Canvases(CanvasRenderMode::WorldSpace);
  if (canvases.empty()) return;
  const float aspect = float(width) / float(height);
  CameraView view = camera.View(aspect);
  const Mat4 world = glm::translate(Mat4(1), view.position) * glm::mat4_cast(view.rotation);
  const Mat4 toCamera = glm::inverse(world);
  const float tanHalf = std::tan(glm::radians(std::clamp(view.fieldOfView, 1.0f, 179.0f)) * 0.5f);
  for (Canvas* canvas : canvases) {
    Vec3 p = Vec3(toCamera * Vec4(canvas->transform()->position(), 1));
    if (p.z <= view.nearClip || p.z > view.farClip) continue;  // behind the camera or too far
    const float pixelsPerMetre = float(height) / (2 * tanHalf * p.z);
    const float scale = pixelsPerMetre / std::max(canvas->pixelsPerUnit, 1e-3f);
    const Vec2 centre{(p.x / (p.z * tanHalf * aspect) * 0.5f + 0.5f) * float(width),
                      (0.5f - p.y / (p.z * tanHalf) * 0.5f) * float(height)};
    const Vec2 size = canvas->size();
    // A label over a soldier who walks right past the camera would fill the view with a wall of
    // letters, and drawing its text that large stalled the frame (50 ms for one name); it shows
    // again once it is no taller than a quarter of the screen.
    if (size.y * scale > 0.25f * float(height)) continue;
    auto toScreen = [&](const UiRect& cr) {
      return UiRect{centre.x + (cr.x - size.x * 0.5f) * scale, centre.y - (cr.y + cr.height - size.y * 0.5f) * scale,
                    cr.width * scale, cr.height * scale};
    };
    UiTree::Walk(*canvas, [&](const UiNode& node) {
      UiNode scaled = node;
      scaled.pixelScale = node.layout.inner.scale * scale;
      DrawNode(r, scaled, toScreen, true);
    });
  }
}
}  // namespace

void DrawUi(Renderer& renderer, int width, int height) {
  if (!Engine::Exists()) return;
  Canvas::SetScreenSize({float(width), float(height)});
  if (const Camera* camera = Camera::main()) DrawWorldCanvases(renderer, *camera, width, height);
  for (Canvas* canvas : UiTree::Canvases(CanvasRenderMode::ScreenSpace)) {
    auto toScreen = [canvas](const UiRect& cr) { return UiTree::ToScreen(*canvas, cr); };
    UiTree::Walk(*canvas, [&](const UiNode& node) { DrawNode(renderer, node, toScreen); });
  }
}

FrameStats DrawSceneFrame(Renderer& renderer, int width, int height, uint32_t target) {
  width = std::max(1, width);
  height = std::max(1, height);
  renderer.BeginFrame(width, height, target);
  if (Engine::Exists()) {
    DrawnState::Settle();  // drawn parts written only when looked at are looked at now
    if (const Camera* camera = Camera::main()) {
      renderer.SetCamera(camera->View(float(width) / float(height)));
      renderer.SetLighting(LightingOfScene());
      renderer.UseSky(camera->skybox);
      renderer.SetClearColor(Rgba(camera->backgroundColor));
      for (const MeshRenderer* m : MeshRenderer::InSceneOrder()) {
        if (!m->enabled()) continue;
        renderer.DrawPrimitive(m->primitive, m->WorldMatrix(), Rgba(m->color), m->unlit);
      }
      Effects::Draw(renderer);
      HitSignals::Draw(renderer, width, height, camera->transform()->position(), camera->transform()->rotation());
    } else {
      // A scene without a camera (a menu made only of UI) shows its canvases over black.
      renderer.UseSky(false);
      renderer.SetClearColor({0, 0, 0, 1});
    }
    DrawUi(renderer, width, height);
    DrawAds(renderer, width, height);  // over every canvas, as a phone's ad library draws
  }
  renderer.EndFrame();
  return renderer.Stats();
}

bool RenderScreenshot(const std::string& file, int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Log::Error("Screenshot size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable.");
    return false;
  }
  // Opening a window lays the UI out for it; the picture's size must not stay behind.
  const Vec2 screen = Canvas::ScreenSize();
  Window* window = Window::Current();
  std::unique_ptr<Window> own;
  if (!window) {
    own = std::make_unique<Window>();
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.hidden = true;
    o.vsync = false;
    o.requireDisplay = false;
    o.warmUp = false;
    if (!own->Open(o, Assets::Root())) {
      Canvas::SetScreenSize(screen);
      Log::Error("Screenshot \"" + file + "\" not taken: " + own->LastError());
      return false;
    }
    window = own.get();
  }
  Renderer& r = window->renderer();
  uint32_t target = r.CreateTarget(width, height);
  if (!target) {
    Canvas::SetScreenSize(screen);
    return false;
  }
  DrawSceneFrame(r, width, height, target);
  bool ok = r.SaveScreenshot(file);
  r.DestroyTarget(target);
  Canvas::SetScreenSize(screen);
  if (ok) Log::Info("Screenshot written to " + file);
  return ok;
}
