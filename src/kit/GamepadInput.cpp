#include "kit/GamepadInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace {
constexpr size_t Index(GamepadButton b) { return static_cast<size_t>(b); }
constexpr size_t Index(GamepadAxis a) { return static_cast<size_t>(a); }
}  // namespace

GamepadInput& GamepadInput::Get() {
  static GamepadInput pad;
  return pad;
}

GamepadControl GamepadInput::ControlOf(GamepadButton button) {
  switch (button) {
    case GamepadButton::A: return GamepadControl::Jump;
    case GamepadButton::B: return GamepadControl::Crouch;
    case GamepadButton::X: return GamepadControl::Reload;
    case GamepadButton::Y: return GamepadControl::NextWeapon;
    case GamepadButton::LeftStick: return GamepadControl::Sprint;
    case GamepadButton::LeftShoulder: return GamepadControl::LeanLeft;
    case GamepadButton::RightShoulder: return GamepadControl::LeanRight;
    case GamepadButton::DPadUp: return GamepadControl::MedicalKit;
    case GamepadButton::Start: return GamepadControl::Pause;
    case GamepadButton::Back: return GamepadControl::BackKey;
    default: return GamepadControl::None;
  }
}

Vec2 GamepadInput::ApplyDeadZone(Vec2 stick) {
  if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) return {0, 0};
  const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
  if (length <= kDeadZone) return {0, 0};
  const float scaled = std::min((length - kDeadZone) / (1.0f - kDeadZone), 1.0f);
  return stick * (scaled / length);
}

void GamepadInput::SetButton(GamepadButton button, bool down) {
  if (button < GamepadButton::A || button >= GamepadButton::Count) return;
  const bool was = buttons_[Index(button)];
  buttons_[Index(button)] = down;
  if (!down || was) return;
  switch (ControlOf(button)) {
    case GamepadControl::Jump: jump_ = true; break;
    case GamepadControl::Crouch: crouch_ = true; break;
    case GamepadControl::Reload: reload_ = true; break;
    case GamepadControl::NextWeapon: next_ = true; break;
    case GamepadControl::MedicalKit: medicalKit_ = true; break;
    case GamepadControl::Pause: pause_ = true; break;
    default: break;
  }
}

void GamepadInput::SetAxis(GamepadAxis axis, float value) {
  if (axis < GamepadAxis::LeftX || axis >= GamepadAxis::Count) return;
  if (!std::isfinite(value)) value = 0;
  const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
  value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  axes_[Index(axis)] = value;
  if (trigger) {
    bool& pulled = axis == GamepadAxis::TriggerRight ? fireTrigger_ : zoomTrigger_;
    if (!pulled && value >= kTriggerPull) pulled = true;
    if (pulled && value <= kTriggerRelease) pulled = false;
  }
}

void GamepadInput::ReleaseAll() {
  buttons_.fill(false);
  axes_.fill(0);
  fireTrigger_ = zoomTrigger_ = false;
}

bool GamepadInput::ButtonHeld(GamepadButton button) const {
  return button >= GamepadButton::A && button < GamepadButton::Count && buttons_[Index(button)];
}

GamepadInput::Held GamepadInput::Wanted() const {
  Held h;
  h.fire = fireTrigger_;
  h.zoom = zoomTrigger_;
  h.sprint = buttons_[Index(GamepadButton::LeftStick)];
  h.leanLeft = buttons_[Index(GamepadButton::LeftShoulder)];
  h.leanRight = buttons_[Index(GamepadButton::RightShoulder)];
  // Pads report down as positive; forward is positive here.
  Vec2 move = ApplyDeadZone({axes_[Index(GamepadAxis::LeftX)], axes_[Index(GamepadAxis::LeftY)]});
  h.move = {move.x, -move.y};
  return h;
}

void GamepadInput::BeforeStep(InputControls& c, bool playing, float stepSeconds) {
  const Held want = playing ? Wanted() : Held{};
  if (want.fire != sent_.fire) c.fire = want.fire;
  if (want.zoom != sent_.zoom) c.zoom = want.zoom;
  if (want.sprint != sent_.sprint) c.sprint = want.sprint;
  if (want.leanLeft != sent_.leanLeft) c.leanLeft = want.leanLeft;
  if (want.leanRight != sent_.leanRight) c.leanRight = want.leanRight;
  if (want.move != sent_.move) {
    c.moveX = want.move.x;
    c.moveY = want.move.y;
  }
  sent_ = want;

  if (playing) {
    // Squared response: small tilts aim finely, a full tilt turns at the whole rate.
    Vec2 look = ApplyDeadZone({axes_[Index(GamepadAxis::RightX)], axes_[Index(GamepadAxis::RightY)]});
    const float length = std::sqrt(look.x * look.x + look.y * look.y);
    const float step = kLookRate * length * std::max(stepSeconds, 0.0f);
    c.lookX += look.x * step;
    c.lookY -= look.y * step;  // stick up (negative) looks up
    c.jump = c.jump || jump_;
    c.crouch = c.crouch || crouch_;
    c.reload = c.reload || reload_;
    c.nextWeapon = c.nextWeapon || next_;
    c.medicalKit = c.medicalKit || medicalKit_;
    c.pause = c.pause || pause_;
  }
  jump_ = crouch_ = reload_ = next_ = medicalKit_ = pause_ = false;
}

bool GamepadInput::Idle() const {
  for (bool b : buttons_)
    if (b) return false;
  for (float a : axes_)
    if (a != 0) return false;
  return !jump_ && !crouch_ && !reload_ && !next_ && !medicalKit_ && !pause_ && sent_ == Held{};
}

void GamepadInput::BeforeEngineStep() {
  // Without a controller (or with one at rest) there is nothing to write, and no need to look for
  // a player among the scene's objects.
  if (Get().Idle()) return;
  const bool engine = Engine::Exists();
  const bool playing = engine && Engine::Get().FindObjectOfType<InputState>() != nullptr;
  const float step = engine ? Engine::Get().time().fixedStep : 1.0f / 60.0f;
  Get().BeforeStep(InputState::Current(), playing, step);
}
