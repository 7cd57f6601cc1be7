// The touch-controls layer's settings that menus change: its own pointer lock and pointer
// visibility (kept apart from the engine's cursor, which the layer hands to the window when it
// runs on a desktop), the back key as the layer reports it (the device back button arrives as
// the Escape key), and whether the on-screen controls are wanted: from the first touch on, or
// when the player asked for them. A mouse never makes them wanted. They belong to the running
// engine: a new one starts unlocked and visible, with no touch seen and nothing forced.
#pragma once

class TouchControls {
 public:
  /// The back key (Escape, or the device back button) went up in this frame.
  static bool BackKeyReleased();

  static bool pointerLocked();
  static void SetPointerLock(bool locked);
  static bool pointerVisible();
  static void SetPointerVisible(bool visible);

  /// A finger touched the screen. From now on this is a touch device for the rest of the run.
  static void NoteTouch();
  static bool touchSeen();
  /// Shows the on-screen controls without a touch (or stops forcing them; a touch seen still counts).
  static void SetForceShown(bool shown);
  static bool forceShown();
  /// The on-screen controls should be on screen: a touch was seen or they are forced.
  static bool layerWanted();
};
