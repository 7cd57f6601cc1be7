// A control the player can press or drag: the base of Button and Slider. It can be used only
// while `interactable`, enabled, active in the hierarchy, and every panel group above it allows.
#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  /// Tints of the control's own graphic in each state (multiplied with the graphic's colour).
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  /// The tint its graphic shows now.
  Color CurrentTint() const;
  /// Held down by at least one pointer right now (set by the UI event system).
  bool isPressed = false;

  /// Pointer handling, called by UiEventSystem with the pointer's canvas position and its id
  /// (a finger, or the mouse). Drags and the release of a pointer go to the control that took its
  /// press, wherever the pointer is by then; a control held by two fingers hears both.
  virtual void OnPointerDown(Vec2 /*canvasPoint*/, int /*pointer*/) {}
  virtual void OnPointerDrag(Vec2 /*canvasPoint*/, int /*pointer*/) {}
  virtual void OnPointerUp(Vec2 /*canvasPoint*/, int /*pointer*/) {}

  void OnDisable() override {
    isPressed = false;
    finger_.reset();
  }

 protected:
  /// For controls that follow one finger at a time (a slider, a touch area): the first finger to
  /// land takes the control and keeps it until it lifts; others are ignored. False when another
  /// finger already holds it.
  bool TakeFinger(int pointer) {
    if (finger_) return false;
    finger_ = pointer;
    return true;
  }
  bool HeldBy(int pointer) const { return finger_ == pointer; }
  bool HeldByAFinger() const { return finger_.has_value(); }
  void LetGo(int pointer) {
    if (finger_ == pointer) finger_.reset();
  }

 private:
  std::optional<int> finger_;
};
