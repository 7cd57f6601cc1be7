#include "kit/InputState.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEventSystem.h"

SK_COMPONENT(InputState, "InputState") {}

InputControls& InputState::Current() {
  static InputControls controls;
  return controls;
}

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
  auto held = [](KeyCode k) { return Input::GetKey(k); };
  auto down = [](KeyCode k) { return Input::GetKeyDown(k); };
  float forward = (held(KeyCode::W) || held(KeyCode::UpArrow) ? 1.0f : 0.0f) -
                  (held(KeyCode::S) || held(KeyCode::DownArrow) ? 1.0f : 0.0f);
  float strafe = (held(KeyCode::D) || held(KeyCode::RightArrow) ? 1.0f : 0.0f) -
                 (held(KeyCode::A) || held(KeyCode::LeftArrow) ? 1.0f : 0.0f);
  if (forward != 0) c.moveY = forward;
  if (strafe != 0) c.moveX = strafe;
  c.fire = c.fire || Input::GetPointerButton(PointerButton::Left);
  c.zoom = c.zoom || Input::GetPointerButton(PointerButton::Right);
  c.use = c.use || held(KeyCode::F);
  c.sprint = c.sprint || held(KeyCode::LeftShift) || held(KeyCode::RightShift);
  c.leanLeft = c.leanLeft || held(KeyCode::Q);
  c.leanRight = c.leanRight || held(KeyCode::E);
  c.reload = c.reload || down(KeyCode::R);
  c.jump = c.jump || down(KeyCode::Space);
  c.crouch = c.crouch || down(KeyCode::C);
  c.prone = c.prone || down(KeyCode::Z);
  c.nextWeapon = c.nextWeapon || down(KeyCode::Tab);
  c.medicalKit = c.medicalKit || down(KeyCode::H);
  c.pause = c.pause || down(KeyCode::P);
  // 1 draws the first catalogue weapon's slot (its number + 2), and so on.
  constexpr KeyCode digits[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
                                KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
  for (int i = 0; i < 9 && c.weaponSlot < 0; ++i)
    if (down(digits[i])) c.weaponSlot = i + 3;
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
  source.reload = source.jump = source.crouch = source.prone = false;
  source.nextWeapon = source.previousWeapon = source.medicalKit = source.pause = false;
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
