// Pointer routing for the UI: a press at a screen point goes to the top-most graphic that takes
// presses there (panel groups with touch blocking off let presses through), and from it to the
// button or slider it belongs to. A graphic that belongs to no control, or to one that cannot be
// used now, swallows the press. A button fires when the pointer goes up on it again.
// Something drawn over every canvas (an ad on screen) takes presses first through PressCover.
// Screen points are in pixels from the top-left corner, as the window reports them.
#pragma once

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

class Button;

/// An engine system that draws over every canvas and takes the presses that land on it (the ads).
/// The event system asks every system that is one; a press, drag or release on a covered point
/// never reaches a control beneath.
class PressCover {
 public:
  virtual ~PressCover() = default;
  virtual bool Covers(Vec2 screenPoint) const = 0;
  /// A press the cover took, as it came in (between frames, from the window or a replay). What it
  /// does is for the cover to decide in its own step, so a replayed run acts on the same frame.
  virtual void TakePress(Vec2 screenPoint, int pointer) = 0;
};

class UiEventSystem : public EngineSystem {
 public:
  /// The running engine's event system (made on first use).
  static UiEventSystem& Get();

  struct Hit {
    Graphic* graphic = nullptr;   // top-most graphic taking presses under the point
    Selectable* target = nullptr; // the usable control it belongs to, if any
    Vec2 canvasPoint{0, 0};
  };
  Hit Raycast(Vec2 screenPoint) const;
  /// Something drawn over every canvas (an ad) is at this point.
  bool IsCovered(Vec2 screenPoint) const { return CoverAt(screenPoint) != nullptr; }

  /// Returns the control the press went to, if any.
  Selectable* PointerDown(Vec2 screenPoint, int pointer = 0);
  void PointerMove(Vec2 screenPoint, int pointer = 0);
  /// Returns the button that fired, if any.
  Button* PointerUp(Vec2 screenPoint, int pointer = 0);
  /// Down and up at the same point.
  Button* Click(Vec2 screenPoint);

  void SceneUnloaded(int) override { pressed_.clear(); }

 private:
  PressCover* CoverAt(Vec2 screenPoint) const;
  /// Ends `pointer`'s hold and tells the control it held; returns that control.
  Selectable* Release(int pointer, Vec2 screenPoint);
  bool HeldByAnother(const Selectable* s, int pointer) const;
  static Vec2 CanvasPointOf(const Selectable& s, Vec2 screenPoint);
  std::map<int, Ref<Selectable>> pressed_;
};
