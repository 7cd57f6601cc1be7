// The touch-controls layer's settings that menus change: its own pointer lock and pointer
// visibility (kept apart from the engine's cursor, which the layer hands to the window when it
// runs on a desktop), and the back key as the layer reports it: the device back button arrives as
// the Escape key.
#pragma once

class TouchControls {
 public:
  /// The back key (Escape, or the device back button) went up in this frame.
  static bool BackKeyReleased();

  static bool pointerLocked();
  static void SetPointerLock(bool locked);
  static bool pointerVisible();
  static void SetPointerVisible(bool visible);

  /// Unlocked and visible again; for a new engine in tests.
  static void Reset();
};
