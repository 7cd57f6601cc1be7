// A game controller as the player's controls: sticks move and look, and the triggers and buttons
// drive the controls the controls table (kit/Controls.h) gives them. Holds the pad's state as its
// events left it and writes the controls once before every engine step, so the look speed does not
// depend on how many frames are drawn. Knows nothing of SDL: the window translates its events.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "kit/InputState.h"

/// The pad's buttons, in the order the window reports them.
enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};

/// The pad's axes, in the order the window reports them. Sticks run −1..1 with down and right
/// positive, as pads report them; triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

class GamepadInput {
 public:
  /// Stick travel below this radius reads as centred; the rest is stretched back to 0..1.
  static constexpr float kDeadZone = 0.2f;
  /// Look units per second at full right-stick tilt. At the default look sensitivity (4) this is
  /// 160 degrees a second, about what a brisk mouse sweep turns.
  static constexpr float kLookRate = 40.0f;
  /// Trigger travel that pulls (fire, zoom) and the lower travel that lets go again, so a trigger
  /// resting near the threshold does not chatter.
  static constexpr float kTriggerPull = 0.5f;
  static constexpr float kTriggerRelease = 0.35f;

  /// The running engine's pad (main thread only); every connected controller feeds it.
  static GamepadInput& Get();

  /// The back key (menus' back, the pause), which the window side feeds as Escape. The other
  /// buttons and the triggers drive the controls the controls table (kit/Controls.h) gives them.
  static constexpr GamepadButton kBackKeyButton = GamepadButton::Back;
  /// A stick's two axes with the radial dead zone applied: centred inside it, the direction kept
  /// and the length rescaled from the zone's edge to 1 outside it (never longer than 1).
  static Vec2 ApplyDeadZone(Vec2 stick);

  void SetButton(GamepadButton button, bool down);
  void SetAxis(GamepadAxis axis, float value);
  /// Every button up, every axis centred (a controller was unplugged).
  void ReleaseAll();

  /// Call once before every engine step. Adds this step's look (rate × `stepSeconds`), and writes
  /// the held controls that changed and the presses since the last step into `controls`. With
  /// `playing` false (no player listens: menus, loading) nothing is added and every control the pad
  /// holds is let go, so nothing piles up for the next mission.
  void BeforeStep(InputControls& controls, bool playing, float stepSeconds);
  /// The same for the running game: `InputState::Current()`, playing while an enabled InputState
  /// exists, one engine step at a time. The window loop calls this before each `Engine::Step`;
  /// without an engine there is nothing to write to.
  static void BeforeEngineStep();

  bool ButtonHeld(GamepadButton button) const;
  /// Nothing held, pressed or tilted, and nothing left to let go.
  bool Idle() const;

 private:
  /// The held controls as one bit per control of the table, and the stick's movement.
  struct Held {
    uint32_t controls = 0;
    Vec2 move{0, 0};
    bool operator==(const Held&) const = default;
  };
  Held Wanted() const;

  std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons_{};
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes_{};
  /// Per axis: a trigger pulled past kTriggerPull and not yet back below kTriggerRelease.
  std::array<bool, static_cast<size_t>(GamepadAxis::Count)> pulled_{};
  /// Presses since the last step, one bit per control of the table.
  uint32_t pressed_ = 0;
  /// What this pad last wrote of the held controls; only changes are written, so the keyboard,
  /// the touch layer and scripts keep theirs.
  Held sent_;
};
