/*
 * Gathers a controller's reports and writes them into InputControls before an engine step.
 * SetButton and SetAxis only record state; BeforeStep compares what the controller wants now with
 * what it last sent and writes just the differences, so a resting controller does not overwrite
 * what another source holds. Presses travel separately, latched in pressed_ until the next step.
 */
#include "kit/GamepadInput.h"

#include <algorithm>
#include <cmath>

#include "kit/Controls.h"
#include "platform/core/Engine.h"

namespace {
constexpr size_t Index(GamepadButton b) { return static_cast<size_t>(b); }
constexpr size_t Index(GamepadAxis a) { return static_cast<size_t>(a); }
uint32_t Bit(const Control& c) { return 1u << Controls::IndexOf(c); }
}  // namespace

GamepadInput& GamepadInput::Get() { return Engine::Get().Service<GamepadInput>(); }

// Rescales the length so that output grows from 0 at the edge of the dead zone instead of jumping.
// If kDeadZone were 0.2, a length of 0.6 would give (0.6 - 0.2) / 0.8 = 0.5.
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
  // Only the change from up to down latches, so a tap shorter than a step still counts and a
  // repeated report does not press again.
  if (!down || was) return;
  const Control* control = Controls::OfPadButton(button);
  if (control && control->kind == ControlKind::Press) pressed_ |= Bit(*control);
}

void GamepadInput::SetAxis(GamepadAxis axis, float value) {
  if (axis < GamepadAxis::LeftX || axis >= GamepadAxis::Count) return;
  if (!std::isfinite(value)) value = 0;
  const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
  value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  axes_[Index(axis)] = value;
  if (trigger) {
    // Between the two thresholds the old state stands, so a trigger hovering there does not
    // flicker.
    bool& pulled = pulled_[Index(axis)];
    if (!pulled && value >= kTriggerPull) pulled = true;
    if (pulled && value <= kTriggerRelease) pulled = false;
  }
}

// sent_ stays as it is, so the next BeforeStep sees the difference and switches off what was held.
void GamepadInput::ReleaseAll() {
  buttons_.fill(false);
  axes_.fill(0);
  pulled_.fill(false);
}

bool GamepadInput::ButtonHeld(GamepadButton button) const {
  return button >= GamepadButton::A && button < GamepadButton::Count && buttons_[Index(button)];
}

GamepadInput::Held GamepadInput::Wanted() const {
  Held h;
  for (const Control& c : Controls::All()) {
    if (c.kind != ControlKind::Held) continue;
    const bool on = (c.padButton != GamepadButton::Count && buttons_[Index(c.padButton)]) ||
                    (c.padTrigger != GamepadAxis::Count && pulled_[Index(c.padTrigger)]);
    if (on) h.controls |= Bit(c);
  }
  // Pads report down as positive; forward is positive here.
  Vec2 move = ApplyDeadZone({axes_[Index(GamepadAxis::LeftX)], axes_[Index(GamepadAxis::LeftY)]});
  h.move = {move.x, -move.y};
  return h;
}

void GamepadInput::BeforeStep(InputControls& c, bool playing, float stepSeconds) {
  const Held want = playing ? Wanted() : Held{};
  // The XOR leaves the changed bits: with fire sent and both fire and zoom wanted, 101 ^ 001 =
  // 100, so only zoom is written.
  for (const Control& k : Controls::All())
    if ((want.controls ^ sent_.controls) & Bit(k)) c.*k.flag = (want.controls & Bit(k)) != 0;
  if (want.move != sent_.move) {
    c.moveX = want.move.x;
    c.moveY = want.move.y;
  }
  sent_ = want;

  if (playing) {
    // Squared response: small tilts aim finely, a full tilt turns at the whole rate.
    Vec2 look = ApplyDeadZone({axes_[Index(GamepadAxis::RightX)], axes_[Index(GamepadAxis::RightY)]});
    const float length = std::sqrt(look.x * look.x + look.y * look.y);
    // A rescaled tilt of 0.5 turns at 0.5 * 0.5 = 0.25 of kLookRate.
    const float step = kLookRate * length * std::max(stepSeconds, 0.0f);
    c.lookX += look.x * step;
    c.lookY -= look.y * step;  // stick up (negative) looks up
    for (const Control& k : Controls::All())
      if (pressed_ & Bit(k)) Controls::Hold(c, k, true);
  }
  // Dropped even when not playing, so an earlier press does not act once play begins.
  pressed_ = 0;
}

bool GamepadInput::Idle() const {
  for (bool b : buttons_)
    if (b) return false;
  for (float a : axes_)
    if (a != 0) return false;
  // A controller just let go is not idle until one more step has sent the release.
  return pressed_ == 0 && sent_ == Held{};
}

void GamepadInput::BeforeEngineStep() {
  // Without a controller (or with one at rest) there is nothing to write, and no need to look for
  // a player among the scene's objects.
  if (!Engine::Exists() || Get().Idle()) return;
  Engine& engine = Engine::Get();
  const bool playing = engine.FindObjectOfType<InputState>() != nullptr;
  Get().BeforeStep(InputState::Current(), playing, engine.time().fixedStep);
}
