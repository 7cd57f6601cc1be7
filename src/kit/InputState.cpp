#include "kit/InputState.h"

#include <algorithm>

#include "kit/Controls.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEventSystem.h"

SK_COMPONENT(InputState, "InputState") {}

InputControls& InputState::Current() { return Engine::Get().Service<InputControls>(); }

void InputState::Awake() { Engine::Get().GetSystem<InputStateSystem>(); }

void InputState::OnEnable() { Engine::Get().GetSystem<InputStateSystem>().Add(this); }

void InputState::OnDisable() {
  if (auto* system = Engine::Get().FindSystem<InputStateSystem>()) system->Remove(this);
}

void InputState::Apply(const InputControls& c) {
  lookX = c.lookX;
  lookY = c.lookY;
  moveX = std::clamp(c.moveX, -1.0f, 1.0f);
  moveY = std::clamp(c.moveY, -1.0f, 1.0f);
  fireHold = c.fire;
  usePress = c.use && !useHold;
  useHold = c.use;
  zoomHold = c.zoom;
  sprintHold = c.sprint;
  leanLeftHold = c.leanLeft;
  leanRightHold = c.leanRight;
  reloadPress = c.reload;
  jumpPress = c.jump;
  crouchPress = c.crouch;
  pronePress = c.prone;
  selectNextPress = c.nextWeapon;
  selectPrevPress = c.previousWeapon;
  selectWeapon = c.weaponSlot;
  medicalKitPress = c.medicalKit;
  pausePress = c.pause;
}

namespace {
void AddDesktopKeys(InputControls& c) {
  // An ad on screen takes the keyboard and the mouse: its close button must not fire the gun.
  if (Engine::Exists() && UiEventSystem::Get().IsCovered(Input::pointerPosition())) return;
  InputControls keys;  // the directions the keys hold, added up: opposite keys cancel
  for (const Control& k : Controls::All()) {
    const bool press = k.kind == ControlKind::Press;
    bool on = k.pointer != PointerButton::Count &&
              (press ? Input::GetPointerButtonDown(k.pointer) : Input::GetPointerButton(k.pointer));
    for (KeyCode key : k.keys)
      on = on || (key != KeyCode::None && (press ? Input::GetKeyDown(key) : Input::GetKey(key)));
    if (!on) continue;
    if (k.kind == ControlKind::Move) keys.*k.axis += k.direction;
    else c.*k.flag = true;
  }
  // Keys at rest (or cancelling) leave another source's movement as it is.
  if (keys.moveY != 0) c.moveY = keys.moveY;
  if (keys.moveX != 0) c.moveX = keys.moveX;
  // 1 draws the first catalogue weapon's slot (its number + 2), and so on.
  constexpr KeyCode digits[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
                                KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
  for (int i = 0; i < 9 && c.weaponSlot < 0; ++i)
    if (Input::GetKeyDown(digits[i])) c.weaponSlot = i + 3;
}
}  // namespace

void InputStateSystem::ReadInput() {
  InputControls& source = InputState::Current();
  InputControls frame = source;
  AddDesktopKeys(frame);
  // Under a full-screen ad nothing the player does reaches the game; presses and look moves made
  // meanwhile are dropped below, not kept for later.
  if (Time::held()) frame = InputControls{};
  // Deltas and presses belong to one frame; held controls stay until the source lets go.
  source.lookX = source.lookY = 0;
  Controls::ClearPresses(source);
  source.weaponSlot = -1;
  states_.erase(std::remove_if(states_.begin(), states_.end(), [](const Ref<InputState>& s) { return !s; }),
                states_.end());
  for (auto& s : states_) s->Apply(frame);
}

void InputStateSystem::Add(InputState* state) {
  for (auto& s : states_)
    if (s == state) return;
  states_.emplace_back(state);
}

void InputStateSystem::Remove(InputState* state) {
  states_.erase(std::remove_if(states_.begin(), states_.end(), [&](const Ref<InputState>& s) { return !s || s == state; }),
                states_.end());
}
