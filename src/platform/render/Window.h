// The game's window: an SDL2 window with an OpenGL ES 3.0 context and the Renderer that draws
// into it, or the same without a display through SDL's offscreen driver (for screenshots and
// tests). One window per process. SDL and GL stay inside Window.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/RenderTypes.h"

class Renderer;

struct WindowOptions {
  std::string title = "Skirmish";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  /// SDL's offscreen video driver: an EGL context without a display. Nothing is shown; frames
  /// are read back with Renderer::ReadPixels.
  bool offscreen = false;
  bool hidden = false;
  /// Refuse to open when the only video driver SDL finds draws nowhere (no display). A game
  /// started by a player wants to say so; tests that set SDL_VIDEODRIVER=offscreen do not.
  bool requireDisplay = true;
  /// Mouse presses (without pointer lock) and touches go to the UI's buttons and sliders.
  bool routePointerToUi = true;
  /// The driver's work for every drawing state done while opening (Renderer::WarmUp), so the
  /// first frames of a scene do not wait for it. A window for one picture has no use for it.
  bool warmUp = true;
};

/// One input or window event, in drawable pixels from the top-left corner.
struct WindowEvent {
  enum class Type {
    Quit, Resized, FocusLost, FocusGained,
    KeyDown, KeyUp, TextInput,
    MouseMove, MouseDown, MouseUp, MouseWheel,
    TouchDown, TouchMove, TouchUp,
    // Game controllers: plugged in (also each one present when the window opens), unplugged,
    // a button, an axis.
    ControllerAdded, ControllerRemoved, ControllerButtonDown, ControllerButtonUp, ControllerAxis
  };
  Type type = Type::Quit;
  int scancode = 0;     // SDL scancode value (keys)
  std::string key;      // key name as SDL spells it: "W", "Space", "Left Shift", "Escape"
  bool repeat = false;  // key held down and repeating
  int button = 0;       // mouse: 1 left, 2 middle, 3 right
  glm::vec2 position{0, 0};
  glm::vec2 delta{0, 0};  // mouse motion (also under pointer lock) or wheel steps
  int64_t finger = 0;     // touch id
  std::string text;       // TextInput
  glm::ivec2 size{0, 0};  // Resized: new drawable size
  int controller = -1;    // controller events: the controller's id while it stays plugged in
  /// Controller button (A, B, X, Y, Back, Guide, Start, left stick, right stick, left shoulder,
  /// right shoulder, d-pad up, down, left, right: 0..14) or axis (left x, left y, right x,
  /// right y, left trigger, right trigger: 0..5).
  int control = -1;
  /// Controller axis: sticks −1..1 (right and down positive), triggers 0..1.
  float value = 0;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and its context and readies the renderer (font and pictures from
  /// `assetsFolder`, if given). False, with LastError() saying why and what to do instead.
  bool Open(const WindowOptions& options, const std::string& assetsFolder = "");
  void Close();
  bool IsOpen() const;
  const std::string& LastError() const;

  /// Handles pending events: sends them to the listeners, toggles fullscreen on F11 or
  /// Alt+Enter, follows resizes. Returns false once the player asked to close the window.
  bool PollEvents();
  /// Shows the frame drawn since the last Present. Returns once the frame before it is drawn,
  /// so no more than one frame waits in the driver.
  void Present();

  int AddEventListener(std::function<void(const WindowEvent&)> listener);
  void RemoveEventListener(int id);

  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  void ToggleFullscreen();
  /// Pointer lock for mouse look: the cursor hides and motion arrives as deltas.
  void SetPointerLocked(bool locked);
  bool IsPointerLocked() const;

  /// Size of the drawing surface in pixels.
  glm::ivec2 DrawableSize() const;
  Renderer& renderer();

  /// The window the running engine draws into (the one opened while it runs), or nullptr; always
  /// nullptr with no engine running.
  static Window* Current();
  /// Whether a window can be shown here: a display exists, or SDL_VIDEODRIVER names a driver
  /// explicitly (offscreen included). Cheap enough to call once at start-up.
  static bool DisplayAvailable();

 private:
  void RoutePointer(const WindowEvent& e);
  struct Impl;
  std::unique_ptr<Impl> impl;
};
