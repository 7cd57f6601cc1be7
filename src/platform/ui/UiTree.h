// Walking the UI in draw order, for the renderer (what to draw where) and for the event system
// (what lies on top under a pointer). Draw order: canvases by sorting order, then creation; within
// a canvas, parents before children, siblings in order. Later is on top.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"

struct UiNode {
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;  // the root canvas it belongs to
  UiLayout layout;
  /// The rectangle drawn, in the canvas' reference pixels (y up).
  UiRect canvasRect;
  /// Screen pixels per reference pixel for this element, its scales included (x and y).
  Vec2 pixelScale{1, 1};
  PanelGroup::Effect group;
};

namespace UiTree {
/// Root canvases of `mode` that are active and enabled, in draw order.
std::vector<Canvas*> Canvases(CanvasRenderMode mode = CanvasRenderMode::ScreenSpace);
/// Visits the canvas and every object active under it, in draw order.
void Walk(Canvas& canvas, const std::function<void(const UiNode&)>& visit);
/// A screen-space canvas rectangle in screen pixels, origin top-left, y down: x, y is the
/// top-left corner.
UiRect ToScreen(const Canvas& canvas, const UiRect& canvasRect);
/// A screen point (pixels, top-left origin) in a screen-space canvas' reference pixels.
Vec2 ToCanvas(const Canvas& canvas, Vec2 screenPoint);
}  // namespace UiTree
