// The window loop: a fixed 60 Hz simulation with as many steps per drawn frame as real time asks
// (at most five, so a stall slows the game instead of freezing it), the scene and the UI drawn
// after the steps. Window events feed the raw input (keys, pointer), which the kit turns into the
// player's controls; mouse motion under pointer lock turns the view, the wheel switches weapons.
#include <chrono>
#include <cstdio>

#include "app/Options.h"
#include "kit/InputState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/core/Assets.h"

namespace {
// Mouse look: degrees of turn per pixel of motion before the look sensitivity.
constexpr float kMouseLook = 0.04f;

std::optional<KeyCode> KeyOf(const std::string& sdlName) {
  if (sdlName.size() == 1 && sdlName[0] >= 'A' && sdlName[0] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlName[0] - 'A'));
  if (sdlName.size() == 1 && sdlName[0] >= '0' && sdlName[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlName[0] - '0'));
  if (sdlName == "Escape") return KeyCode::Escape;
  if (sdlName == "Return") return KeyCode::Return;
  if (sdlName == "Space") return KeyCode::Space;
  if (sdlName == "Tab") return KeyCode::Tab;
  if (sdlName == "Left Shift") return KeyCode::LeftShift;
  if (sdlName == "Right Shift") return KeyCode::RightShift;
  if (sdlName == "Left Ctrl") return KeyCode::LeftControl;
  if (sdlName == "Up") return KeyCode::UpArrow;
  if (sdlName == "Down") return KeyCode::DownArrow;
  if (sdlName == "Left") return KeyCode::LeftArrow;
  if (sdlName == "Right") return KeyCode::RightArrow;
  return std::nullopt;
}

}  // namespace

bool WindowAvailable() { return Window::DisplayAvailable(); }

int RunWindow(const Options& opt, Engine& engine) {
  Window window;
  WindowOptions wo;
  if (!window.Open(wo, Assets::Root())) {
    std::fprintf(stderr, "skirmish: %s\n", window.LastError().c_str());
    return 1;
  }
  window.AddEventListener([&](const WindowEvent& e) {
    switch (e.type) {
      case WindowEvent::Type::KeyDown:
        if (e.repeat) break;
        if (auto k = KeyOf(e.key)) Input::PressKey(*k);
        break;
      case WindowEvent::Type::KeyUp:
        if (auto k = KeyOf(e.key)) Input::ReleaseKey(*k);
        break;
      case WindowEvent::Type::MouseMove:
        Input::MovePointer(e.position);
        if (window.IsPointerLocked()) {
          InputState::Current().lookX += e.delta.x * kMouseLook;
          InputState::Current().lookY -= e.delta.y * kMouseLook;
        }
        break;
      case WindowEvent::Type::MouseDown:
        Input::PressPointer(e.button == 3 ? PointerButton::Right : e.button == 2 ? PointerButton::Middle : PointerButton::Left);
        break;
      case WindowEvent::Type::MouseUp:
        Input::ReleasePointer(e.button == 3 ? PointerButton::Right : e.button == 2 ? PointerButton::Middle : PointerButton::Left);
        break;
      case WindowEvent::Type::MouseWheel:
        if (e.delta.y > 0) InputState::Current().nextWeapon = true;
        if (e.delta.y < 0) InputState::Current().previousWeapon = true;
        break;
      default:
        break;
    }
  });

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  double owed = 0;
  const double step = engine.time().fixedStep;
  double limit = opt.seconds ? *opt.seconds : -1;
  while (window.PollEvents() && !engine.quitRequested()) {
    auto now = Clock::now();
    owed += std::chrono::duration<double>(now - last).count();
    last = now;
    if (owed > 5 * step) owed = 5 * step;
    // The game asks for the pointer (mouse look) or lets it go (menus, pause).
    bool wantLock = Cursor::lockState() == CursorLockMode::Locked;
    if (wantLock != window.IsPointerLocked()) window.SetPointerLocked(wantLock);
    while (owed >= step) {
      engine.Step();
      owed -= step;
    }
    glm::ivec2 size = window.DrawableSize();
    DrawSceneFrame(window.renderer(), size.x, size.y);
    window.Present();
    if (limit >= 0 && engine.time().unscaledTime >= limit) break;
  }
  return 0;
}
