// The player's controls for one frame. Input sources (the window, the --script runner, the autopilot)
// write the running engine's `InputState::Current()`; at the start of every frame the kit copies it into
// each enabled InputState component, which is all the kit and the game read. The desktop's keys and
// pointer buttons (held in the raw input) are added on top, so a keyboard plays without a source of
// its own; look deltas come only from the sources.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

/// What the input sources write. Held controls stay as a source leaves them; look deltas add up and
/// presses latch until the next frame takes them (then they are cleared here).
struct InputControls {
  /// Look deltas since the last frame, in look units: the view turns delta × sensitivity degrees.
  float lookX = 0;
  float lookY = 0;  ///< positive looks up
  /// Movement axes, −1..1: strafe right, walk forward.
  float moveX = 0;
  float moveY = 0;

  // held
  bool fire = false;
  bool use = false;
  bool zoom = false;
  bool sprint = false;
  bool leanLeft = false;
  bool leanRight = false;

  // pressed (latched until the next frame)
  bool reload = false;
  bool jump = false;
  bool crouch = false;  ///< toggles crouching
  bool prone = false;   ///< toggles lying prone
  bool nextWeapon = false;
  bool previousWeapon = false;
  int weaponSlot = -1;  ///< rack index to draw; −1 none
  bool medicalKit = false;
  bool pause = false;

  bool operator==(const InputControls&) const = default;
};

class InputState : public Behaviour {
 public:
  // --- this frame's controls (the names the game reads) ---
  float lookX = 0;
  float lookY = 0;
  float moveX = 0;
  float moveY = 0;
  /// The fire control is held. The player body may force it for this frame (auto-shoot); the next
  /// frame sets it from the control again.
  bool fireHold = false;
  bool useHold = false;
  /// The use control went down this frame.
  bool usePress = false;
  bool zoomHold = false;
  bool sprintHold = false;
  bool leanLeftHold = false;
  bool leanRightHold = false;
  bool reloadPress = false;
  bool jumpPress = false;
  bool crouchPress = false;
  bool pronePress = false;
  bool selectNextPress = false;
  bool selectPrevPress = false;
  int selectWeapon = -1;
  bool medicalKitPress = false;
  bool pausePress = false;

  /// The controls the sources write: the running engine's, so a new engine starts with nothing
  /// held (main thread only).
  static InputControls& Current();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Copies one frame's controls into the fields; the use press is the use control's edge.
  void Apply(const InputControls& controls);
};

/// Takes the sources' controls once per frame, before any behaviour updates, adds the desktop keys
/// and pointer buttons of the controls table (kit/Controls.h) and the number keys 1-9, and hands
/// them to every enabled InputState.
class InputStateSystem : public EngineSystem {
 public:
  int Order() const override { return 5; }
  void ReadInput() override;
  void Add(InputState* state);
  void Remove(InputState* state);

 private:
  std::vector<Ref<InputState>> states_;
};
