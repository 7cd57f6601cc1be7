// The on-screen controls of a mission on a touch screen: a move stick that starts wherever a finger
// lands in the left third, a look drag over the right half, and buttons for fire, zoom, jump,
// crouch, reload and weapon switch (pause and the medical kit are the HUD's own buttons). Each
// control is a UI element, so every finger is routed (and recorded) by the UI on its own; the pad
// turns what they hold into the player's controls at the start of each step. It never reads a
// device: what it knows came through the UI's pointer routing.
//
// The controls stay hidden until the first touch of the run (or until forced on); a mouse never
// shows them. They sit beneath the HUD's other elements, so the HUD's buttons and the pause and
// level-end screens keep their presses.
#pragma once

#include <vector>

#include "kit/InputState.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

/// A touch control: where its finger went down, where it is now, how far it dragged since the
/// pad last looked, and how often it was pressed. Positions are canvas reference pixels (y up).
/// One finger holds it at a time: the first to land keeps it until it lifts, and a second finger
/// on it moves nothing (so a thumb resting on the look area cannot be pulled away by another).
class TouchArea : public Selectable {
 public:
  Vec2 downPoint{0, 0};
  Vec2 point{0, 0};

  /// Held by a finger now.
  bool held() const { return HeldByAFinger() && IsInteractable(); }
  /// Drag since the last call, in reference pixels.
  Vec2 TakeMoved();
  /// Presses since the last call.
  int TakePresses();

  void OnPointerDown(Vec2 canvasPoint, int pointer) override;
  void OnPointerDrag(Vec2 canvasPoint, int pointer) override;
  void OnPointerUp(Vec2 canvasPoint, int pointer) override;
  void OnDisable() override;

 private:
  Vec2 moved_{0, 0};
  int presses_ = 0;
};

class TouchPad : public Behaviour {
 public:
  /// The object that holds every on-screen control; shown only when the layer is wanted.
  Ref<SceneObject> controls;

  Ref<TouchArea> stickArea;
  /// The stick's ring, a child of the stick area anchored at its lower-left corner; it jumps to
  /// where the finger lands and returns to `stickRest` when the finger lifts.
  Ref<RectTransform> stickBase;
  /// The knob, a child of the ring anchored at its centre.
  Ref<RectTransform> stickKnob;
  Vec2 stickRest{230, 200};
  /// Finger travel, in reference pixels, that moves at full speed.
  float stickRadius = 90;

  Ref<TouchArea> lookArea;
  /// Look units per reference pixel of drag (the view turns this × the look sensitivity degrees).
  float lookSpeed = 0.05f;

  /// Buttons held to fire (the HUD's fire buttons, which the auto-shoot setting hides).
  std::vector<Ref<Selectable>> fireButtons;
  /// The HUD's zoom button: each press also toggles the sight zoom.
  Ref<Button> zoomButton;
  /// Buttons whose taps press a control, as the controls table (kit/Controls.h) pairs them.
  Ref<TouchArea> jumpButton;
  Ref<TouchArea> crouchButton;
  Ref<TouchArea> reloadButton;
  Ref<TouchArea> switchButton;

  /// Shows the on-screen controls on any device from now on (true), or only after a touch (false).
  static void ForceShow(bool show);
  /// A finger touched the screen: the controls come up at once, so this very touch can use them.
  /// Call before the touch is routed to the UI.
  static void NoteTouch();

  void OnEnable() override;
  void OnDisable() override;

  /// Shows or hides the controls as the layer is wanted.
  void SyncShown();
  /// Writes what the fingers hold into `c`: held controls when they change, drags and presses as
  /// they come. Called by the pad's system at the start of each step.
  void Feed(InputControls& c);

 private:
  void Release(InputControls& c);
  void PlaceStick(Vec2 offset, bool held);
  void ListenToZoom();

  bool zoomOn_ = false;
  int zoomListener_ = 0;
  Ref<Button> listenedZoom_;
  // What this pad last wrote of the held controls; only changes are written, so the keyboard,
  // a game controller and scripts keep theirs.
  Vec2 sentMove_{0, 0};
  bool sentFire_ = false;
  bool sentZoom_ = false;
};

/// Hands every enabled pad's controls over before the kit copies the player's controls.
class TouchPadSystem : public EngineSystem {
 public:
  int Order() const override { return 4; }  // before InputStateSystem
  void ReadInput() override;
  void Add(TouchPad* pad);
  void Remove(TouchPad* pad);
  void SyncShown();

 private:
  std::vector<Ref<TouchPad>> pads_;
};
