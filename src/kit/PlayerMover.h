// The player's movement: a capsule character controller walked by the move axes relative to where
// the camera looks, with gravity, jumping, sprinting, crouching and lying prone (each a capsule
// height, with the eye following), and leaning sideways around corners. The lean point is the object
// the soldiers aim at while the player leans; its sideways offset is the signed lean amount.
#pragma once

#include "platform/core/Engine.h"

class CharacterController;
class Collider;
class InputState;
class PlayerBody;

class PlayerMover : public Behaviour {
 public:
  /// The player's capsule. The player's position is its centre.
  Ref<CharacterController> capsule;
  /// The head: carries the camera and the lean collider, and moves sideways when the player leans.
  Ref<SceneObject> leanObj;
  Ref<Collider> leanCol;
  /// Sideways offset of the lean point, metres: negative to the left, positive to the right.
  float leanAmt = 0;
  /// Game time the player last landed from a drop (a fall of at least `dropHeight`).
  float dropTime = -16;
  bool sprintActive = false;
  bool crouched = false;
  bool prone = false;
  bool grounded = false;
  Vec3 velocity{0.0f};

  // --- tuning ---
  float walkSpeed = 4.5f;
  float sprintSpeed = 7.5f;
  float crouchSpeed = 2.2f;
  float proneSpeed = 1.0f;
  /// How fast the speed follows the controls on the ground, and the share of it in the air.
  float acceleration = 40;
  float airControl = 0.3f;
  float jumpSpeed = 5.5f;
  float gravity = 20;
  float standingHeight = 1.9f;
  float crouchHeight = 1.2f;
  float proneHeight = 0.6f;
  /// How far below the top of the capsule the eye sits, metres.
  float eyeBelowTop = 0.15f;
  /// Metres per second at which the capsule and the eye follow a change of stance.
  float stanceSpeed = 4;
  float leanDistance = 0.6f;
  float leanSpeed = 4;
  float dropHeight = 0.8f;

  void Awake() override;
  void Update() override;

  /// The capsule's current height (standing, crouched or prone, or on the way between).
  float height() const;
  /// Height of the stance asked for.
  float StanceHeight() const;

 private:
  void Stance(InputState* input);
  void Lean(InputState* input, Vec3 right);
  bool HeadroomFor(float newHeight) const;
  Vec3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
  float fallTopY_ = 0;
  bool wasGrounded_ = false;
};
