// Placement of a UI element inside its parent's rectangle: anchors, pivot, anchored position and
// size delta, in reference pixels of the canvas (1280 x 720 by default), y up, origin at the
// canvas' bottom-left corner. The object's Transform scale (x, y) scales the element and its
// children about the pivot; its position and rotation play no part in UI placement.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const UiRect&) const = default;
};

/// An axis-aligned scale and offset from one element's coordinates to its canvas'.
struct UiPlacement {
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  Vec2 Apply(Vec2 p) const { return offset + scale * p; }
  UiRect Apply(const UiRect& r) const;
};

/// An element's rectangle in its parent's coordinates, and the placement of its own coordinates
/// (those its children are laid out in) on the canvas.
struct UiLayout {
  UiRect rect;
  UiPlacement inner;
  /// Where the element is drawn on its canvas.
  UiRect CanvasRect() const { return inner.Apply(rect); }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// Size in reference pixels, before any scale.
  Vec2 size() const { return Layout().rect.size(); }
  /// The rectangle relative to the pivot, before any scale (x, y: offsets of the lower-left corner).
  UiRect rect() const;
  /// Where the element is drawn on its canvas, the scales of it and its parents applied.
  UiRect CanvasRect() const { return Layout().CanvasRect(); }
  UiLayout Layout() const;

  /// The rectangle of an element with these fields inside `parent`.
  UiRect Place(const UiRect& parent) const;
};

namespace UiLayouts {
/// Layout of `object` on its canvas. An object without a RectTransform fills its parent; a root
/// canvas (or an object under no canvas) fills the reference screen.
UiLayout Of(const SceneObject& object);
/// Layout of `child` given its parent's layout, without walking up again.
UiLayout Child(const UiLayout& parent, const SceneObject& child);
/// Layout of a root canvas.
UiLayout Root();
}  // namespace UiLayouts
