// Raw input: which keys and pointer buttons are held, which went down or up in this frame, where
// the pointer is, and the cursor's lock and visibility. The running engine's own (a new engine
// starts with nothing held, the pointer at (0, 0), the cursor free and visible); the window feeds
// it from its events and scripts and tests feed it by hand. Main thread only.
//
// Frames: a change fed while frame F runs, or between frames F and F + 1, is seen from frame F + 1
// on, so every behaviour of a frame sees the same input. "Down" and "Up" hold for exactly that one
// frame: a key released while nobody was asking is not reported later as a fresh release.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

enum class KeyCode {
  None = 0,
  Escape,  // the back key: Escape on a desktop, the device back button on a phone
  Return,
  Space,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class PointerButton { Left = 0, Right, Middle, Count };

/// None: the pointer moves freely; Locked: held at the window's centre and hidden from the desktop
/// (mouse look); Confined: kept inside the window.
enum class CursorLockMode { None = 0, Locked, Confined };

class Input {
 public:
  // --- reading ---
  static bool GetKey(KeyCode key);
  /// Went down in this frame.
  static bool GetKeyDown(KeyCode key);
  /// Went up in this frame.
  static bool GetKeyUp(KeyCode key);

  /// Screen pixels from the window's top-left corner.
  static Vec2 pointerPosition();
  static bool GetPointerButton(PointerButton button);
  static bool GetPointerButtonDown(PointerButton button);

  // --- feeding: the window, scripts and tests ---
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  /// A press and its release, both seen in the same next frame (a tap of the back button).
  static void TapKey(KeyCode key);
  static void MovePointer(Vec2 screenPoint);
  static void PressPointer(PointerButton button);
  static void ReleasePointer(PointerButton button);

  /// "Escape", "A", "Alpha1", "F5", ... as written in scripts; nothing for an unknown name.
  static std::optional<KeyCode> KeyByName(std::string_view name);
  static const char* KeyName(KeyCode key);
};

/// The engine's cursor. The window applies these to the desktop pointer.
class Cursor {
 public:
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
  static bool visible();
  static void SetVisible(bool visible);
};
