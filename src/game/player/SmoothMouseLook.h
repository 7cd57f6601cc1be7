// The player's view: turns the first-person camera by the look deltas with the stored sensitivity,
// smooths it, folds in the weapon's recoil, clamps the pitch, and pulls towards an aim-assist target
// while the player's aim-assist setting is on. Does not touch the view while the game is paused.
// The pull never wins over the player: it lets go of a target the player has looked away from, and
// of one that a wall or crate now hides.
#pragma once

#include "kit/LookController.h"

class InputState;
class PlayerBody;

class SmoothMouseLook : public LookController {
 public:
  float minimumX = -360;
  float maximumX = 360;
  float minimumY = -85;
  float maximumY = 85;
  /// Yaw and pitch accumulated from the input, degrees.
  float rotationX = 0;
  float rotationY = 0;
  Quat xQuaternion{1, 0, 0, 0};
  Quat yQuaternion{1, 0, 0, 0};
  /// Pitch including recoil, for other components.
  float inputY = 0;
  /// Signed yaw change of the last frame, degrees.
  float horizontalDelta = 0;
  /// Share of the way to the input's rotation covered per 1/60 s.
  float smoothSpeed = 0.35f;
  /// Base rotation: the parent's pitch and yaw at start.
  Quat originalRotation{1, 0, 0, 0};
  Ref<Transform> myTransform;
  /// Input does not turn the view.
  bool dzAiming = false;
  bool invertVerticalLook = false;
  /// Another component turns the camera; this one only keeps its accumulators.
  bool thirdPerson = false;
  /// The pull lets go once the player's own aim is farther than this from the target, degrees.
  /// (The view sits between the two, so without this a target could hold it against any drag.)
  float assistReleaseAngle = 15;
  /// Aim-assist target point; empty when none is held.
  Ref<Transform> target;
  Ref<SceneObject> playerObj;
  Ref<InputState> inputState;
  Ref<PlayerBody> playerBody;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void InitAimAssistTarget(Transform* t);
  void ExitAimAssistant();
  /// Turns the camera to look straight at the target.
  void AutoAim();
  /// Whether the held target may still pull a view whose own aim is `aim` from `eye`: the aim
  /// within `assistReleaseAngle` of it and no level or cover in between.
  bool TargetStillInReach(Vec3 eye, Quat aim) const;
  /// `angle` modulo 360 with its sign kept, then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);

  /// The scene's look controller (the last one enabled that still lives), or null.
  static SmoothMouseLook* Current();

 private:
  /// The running engine's look controller, the last one enabled.
  struct CurrentLook {
    Ref<SmoothMouseLook> look;
  };
};
