// The root of a UI tree. A screen canvas scales its reference resolution (1280 x 720) to the
// window: the scale follows width and height by `matchWidthOrHeight` (0 width, 1 height,
// in between a blend of the two), so the canvas is 1280 x 720 reference pixels only when the
// window has that shape. Canvases draw in `sortingOrder` (then creation) order, later on top.
// A world-space canvas (a name label over a soldier) floats at its object's position instead.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/NamedEnum.h"

enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };
SK_NAMED_ENUM(CanvasRenderMode, "ScreenSpace", "WorldSpace");

class Canvas : public Behaviour {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  /// World space: reference pixels per metre (a 200 x 50 label is 2 m x 0.5 m at 100).
  float pixelsPerUnit = 100;

  Canvas();
  ~Canvas() override;

  /// Screen pixels per reference pixel.
  float scaleFactor() const;
  /// The canvas' size in reference pixels for the current screen; a world-space canvas's is its
  /// own rectangle's size (the reference resolution when it has none).
  Vec2 size() const;

  /// The size of the screen the UI is laid out for, in pixels: the running engine's, 1280 x 720
  /// until a window says otherwise (headless runs keep that). With no engine running the size
  /// reads as 1280 x 720 and setting it does nothing.
  static void SetScreenSize(Vec2 pixels);
  static Vec2 ScreenSize();
  /// Size of a default canvas for the current screen (what elements under no canvas fill).
  static Vec2 ReferenceScreenSize();
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
};
