// Window events to the player's input. Everything goes through InputFeed (so a recording sees
// it) or into InputState::Current (which the window loop records before each frame). A game
// controller's buttons and axes are kept by GamepadInput, which writes the controls once before
// each step; its Back button is the back key, fed as Escape like the keyboard's.
#include "app/WindowInput.h"

#include <optional>
#include <string>

#include "app/InputFeed.h"
#include "game/npc/SoldierDump.h"
#include "kit/Controls.h"
#include "kit/GamepadInput.h"
#include "kit/InputState.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"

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

PointerButton ButtonOf(int sdlButton) {
  return sdlButton == 3 ? PointerButton::Right : sdlButton == 2 ? PointerButton::Middle : PointerButton::Left;
}

void FeedControllerButton(int control, bool down) {
  if (control < 0 || control >= static_cast<int>(GamepadButton::Count)) return;  // paddles, touchpad click...
  const auto button = static_cast<GamepadButton>(control);
  GamepadInput& pad = GamepadInput::Get();
  if (button == GamepadInput::kBackKeyButton && pad.ButtonHeld(button) != down) {
    if (down) InputFeed::KeyDown(KeyCode::Escape);
    else InputFeed::KeyUp(KeyCode::Escape);
  }
  pad.SetButton(button, down);
}

void ReleaseController() {
  GamepadInput& pad = GamepadInput::Get();
  if (pad.ButtonHeld(GamepadInput::kBackKeyButton)) InputFeed::KeyUp(KeyCode::Escape);
  pad.ReleaseAll();
}

}  // namespace

void FeedWindowEvent(const WindowEvent& e, Window& window) {
  using T = WindowEvent::Type;
  // Under pointer lock the mouse aims; the cursor is hidden and has no place on the screen.
  const bool uiMouse = !window.IsPointerLocked();
  const int finger = static_cast<int>(e.finger % 1000) + 1000;
  switch (e.type) {
    case T::Resized:
      InputFeed::ScreenSize({float(e.size.x), float(e.size.y)});
      break;
    case T::KeyDown:
      if (e.repeat) break;
      // A look inside the soldiers for whoever watches the window; not a player's control, so
      // neither the game nor a recording sees the key.
      if (e.key == "F9") {
        Log::Info(DumpSoldiers());
        break;
      }
      if (auto k = KeyOf(e.key)) InputFeed::KeyDown(*k);
      break;
    case T::KeyUp:
      if (auto k = KeyOf(e.key)) InputFeed::KeyUp(*k);
      break;
    case T::MouseMove:
      InputFeed::PointerMove(e.position);
      if (uiMouse) InputFeed::UiMove(e.position, 0);
      if (window.IsPointerLocked()) {
        InputState::Current().lookX += e.delta.x * kMouseLook;
        InputState::Current().lookY -= e.delta.y * kMouseLook;
      }
      break;
    case T::MouseDown:
      InputFeed::PointerDown(ButtonOf(e.button));
      if (uiMouse && e.button == 1) InputFeed::UiDown(e.position, 0);
      break;
    case T::MouseUp:
      InputFeed::PointerUp(ButtonOf(e.button));
      if (e.button == 1) InputFeed::UiUp(e.position, 0);
      break;
    case T::MouseWheel:
      for (const Control& k : Controls::All())
        if (static_cast<float>(k.wheel) * e.delta.y > 0) Controls::Hold(InputState::Current(), k, true);
      break;
    case T::TouchDown: InputFeed::UiDown(e.position, finger); break;
    case T::TouchMove: InputFeed::UiMove(e.position, finger); break;
    case T::TouchUp: InputFeed::UiUp(e.position, finger); break;
    case T::ControllerButtonDown: FeedControllerButton(e.control, true); break;
    case T::ControllerButtonUp: FeedControllerButton(e.control, false); break;
    case T::ControllerAxis:
      if (e.control >= 0 && e.control < static_cast<int>(GamepadAxis::Count))
        GamepadInput::Get().SetAxis(static_cast<GamepadAxis>(e.control), e.value);
      break;
    case T::ControllerRemoved:
      // What the unplugged pad held would otherwise stay held. With two pads in, the other one's
      // held controls go too, until it moves again.
      ReleaseController();
      break;
    default:
      break;
  }
}
