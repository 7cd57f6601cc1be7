#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneOrderRoll.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

SK_COMPONENT(Canvas, "Canvas") {
  f.Field("referenceResolution", &Canvas::referenceResolution);
  f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  f.Field("sortingOrder", &Canvas::sortingOrder);
  f.Field("renderMode", &Canvas::renderMode);
  f.Field("pixelsPerUnit", &Canvas::pixelsPerUnit);
}

Canvas::Canvas() { SceneOrderRoll<Canvas>::Join(this); }
Canvas::~Canvas() { SceneOrderRoll<Canvas>::Leave(this); }

namespace {
constexpr Vec2 kDefaultScreen{1280, 720};

// The size the UI is laid out for, one per engine: the window's drawable size, or the picture's.
struct CanvasScreen {
  Vec2 size = kDefaultScreen;
};

Vec2 Screen() { return Engine::Exists() ? Engine::Get().Service<CanvasScreen>().size : kDefaultScreen; }
}  // namespace

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
  // A blend in log space, so that doubling one side and halving the other gives 1.
  float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
  if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
  return ScaleFactorFor(Screen(), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::size() const {
  if (renderMode == CanvasRenderMode::WorldSpace) {
    // A world-space canvas is as large as its own rectangle (a 200 x 44 name label), not a screen.
    if (const RectTransform* rect = gameObject()->GetComponent<RectTransform>())
      if (rect->sizeDelta.x > 0 && rect->sizeDelta.y > 0) return rect->sizeDelta;
    return referenceResolution;
  }
  return Screen() / scaleFactor();
}

void Canvas::SetScreenSize(Vec2 pixels) {
  // Without an engine there is no UI to lay out (a window opened before the engine is made).
  if (pixels.x >= 1 && pixels.y >= 1 && Engine::Exists()) Engine::Get().Service<CanvasScreen>().size = pixels;
}

Vec2 Canvas::ScreenSize() { return Screen(); }

Vec2 Canvas::ReferenceScreenSize() { return Screen() / ScaleFactorFor(Screen(), {1280, 720}, 0.5f); }
