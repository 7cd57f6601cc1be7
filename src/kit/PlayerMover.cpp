/*
 * Moves the player's capsule from the move axes and keeps stance, falls and lean in step with it.
 * Update settles the stance first, since it decides the speed, then builds the velocity, calls
 * Move once, reads back whether the capsule is on the ground, and leans the head last, from the
 * new position. The position saved at the end lets the next frame notice that something else moved
 * the player.
 */
#include "kit/PlayerMover.h"

#include <algorithm>

#include "kit/CameraRig.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/LookController.h"
#include "kit/PlayerBody.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(PlayerMover, "PlayerMover") {
  f.Field("capsule", &PlayerMover::capsule);
  f.Field("leanObj", &PlayerMover::leanObj);
  f.Field("leanCol", &PlayerMover::leanCol);
  f.Field("walkSpeed", &PlayerMover::walkSpeed);
  f.Field("sprintSpeed", &PlayerMover::sprintSpeed);
  f.Field("crouchSpeed", &PlayerMover::crouchSpeed);
  f.Field("proneSpeed", &PlayerMover::proneSpeed);
  f.Field("acceleration", &PlayerMover::acceleration);
  f.Field("airControl", &PlayerMover::airControl);
  f.Field("jumpSpeed", &PlayerMover::jumpSpeed);
  f.Field("gravity", &PlayerMover::gravity);
  f.Field("standingHeight", &PlayerMover::standingHeight);
  f.Field("crouchHeight", &PlayerMover::crouchHeight);
  f.Field("proneHeight", &PlayerMover::proneHeight);
  f.Field("eyeBelowTop", &PlayerMover::eyeBelowTop);
  f.Field("stanceSpeed", &PlayerMover::stanceSpeed);
  f.Field("leanDistance", &PlayerMover::leanDistance);
  f.Field("leanSpeed", &PlayerMover::leanSpeed);
  f.Field("dropHeight", &PlayerMover::dropHeight);
}

namespace {
/// What blocks the player's head and lean: everything the capsule collides with but the player.
uint32_t SolidMask(const CharacterController& cc) { return cc.collisionMask & ~LayerBit(Layers::Player); }
}  // namespace

void PlayerMover::Awake() {
  if (!capsule) capsule = gameObject()->GetComponent<CharacterController>();
  if (!leanCol)
    if (SceneObject* lean = leanObj.Get()) leanCol = lean->GetComponent<Collider>();
  if (CharacterController* cc = capsule.Get()) {
    if (Collider* lean = leanCol.Get()) Physics::IgnoreCollision(cc, lean);
    cc->height = standingHeight;
  }
}

float PlayerMover::height() const {
  CharacterController* cc = capsule.Get();
  return cc ? cc->height : standingHeight;
}

float PlayerMover::StanceHeight() const { return prone ? proneHeight : crouched ? crouchHeight : standingHeight; }

bool PlayerMover::HeadroomFor(float newHeight) const {
  CharacterController* cc = capsule.Get();
  if (!cc || newHeight <= cc->height) return true;
  Vec3 centre = transform()->position() + cc->center;
  // The feet stay put while the capsule grows, so the new top lies this far above the centre: from
  // 1.2 to 1.9 it is 1.9 - 0.6 = 1.3.
  float reach = newHeight - cc->height * 0.5f;
  return !Physics::Raycast(centre, Math::Up, reach, SolidMask(*cc), QueryTriggers::Ignore);
}

void PlayerMover::Update() {
  float dt = Time::deltaTime();
  CharacterController* cc = capsule.Get();
  if (dt <= 0 || !cc) return;
  auto* body = gameObject()->GetComponent<PlayerBody>();
  auto* in = gameObject()->GetComponent<InputState>();
  bool alive = !body || !body->IsDead();
  float now = Time::time();

  Vec3 position = transform()->position();
  // lastPosition_ is saved after this method's own moves, so they never count here. Resetting
  // fallTopY_ keeps a move downwards from passing for a drop.
  if (hasLastPosition_ && Math::Distance(position, lastPosition_) > 0.01f) {
    // Someone else put the player somewhere (a respawn, a start point): start still, and let the
    // view follow without smoothing for a moment.
    velocity = Vec3{0.0f};
    fallTopY_ = position.y;
    CameraRig* rig = body ? body->cameraRig() : nullptr;
    if (LookController* look = LookController::On(rig ? rig->gameObject() : gameObject())) look->playerMovedTime = now;
  }

  Transform* view = body ? body->mainCamera() : transform();
  Vec3 forward = Math::ProjectOnPlane(view->forward(), Math::Up);
  // Looking straight up or down leaves almost nothing in the ground plane to normalise.
  forward = Math::Magnitude(forward) > 1e-4f ? Math::Normalized(forward) : Math::Forward;
  Vec3 right = glm::cross(Math::Up, forward);

  if (alive && in) Stance(in);

  float moveX = alive && in ? in->moveX : 0.0f;
  float moveY = alive && in ? in->moveY : 0.0f;
  sprintActive = alive && in && in->sprintHold && moveY > 0.1f && grounded && !crouched && !prone;
  float speed = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
  Vec3 wish = forward * moveY + right * moveX;
  // Both axes at 1 give a length of 1.41; cutting it to 1 keeps diagonals from being faster, while
  // half-pushed axes stay slower.
  if (Math::Magnitude(wish) > 1) wish = Math::Normalized(wish);
  wish *= speed;

  Vec3 flat{velocity.x, 0, velocity.z};
  // With acceleration 40 and a frame of 0.02 s the speed changes by at most 0.8 m/s on the ground
  // and 0.24 in the air.
  flat = Math::MoveTowards(flat, wish, acceleration * (grounded ? 1.0f : airControl) * dt);
  float vy = velocity.y;
  // On the ground the speed is a small push down rather than 0, so that Move still meets the
  // floor: -0.4 m/s for gravity 20 and 0.02 s.
  if (grounded)
    vy = alive && in && in->jumpPress && !crouched && !prone ? jumpSpeed : -gravity * dt;
  else
    vy -= gravity * dt;
  velocity = Vec3{flat.x, vy, flat.z};

  float startY = transform()->position().y;
  uint32_t flags = cc->Move(velocity * dt);
  if ((flags & kCollidedAbove) && velocity.y > 0) velocity.y = 0;
  grounded = cc->isGrounded();
  float y = transform()->position().y;
  if (grounded) {
    if (!wasGrounded_ && fallTopY_ - y >= dropHeight) dropTime = now;
    velocity.y = 0;
  } else {
    // The first frame off the ground starts a new highest point and later ones only raise it, so a
    // landing is measured from the top of the arc: from 3.0 down to 2.0 is a fall of 1.0, past a
    // dropHeight of 0.8.
    fallTopY_ = wasGrounded_ ? std::max(startY, y) : std::max(fallTopY_, y);
  }
  wasGrounded_ = grounded;

  Lean(alive ? in : nullptr, right);
  lastPosition_ = transform()->position();
  hasLastPosition_ = true;
}

void PlayerMover::Stance(InputState* in) {
  CharacterController* cc = capsule.Get();
  if (in->crouchPress) {
    if (crouched) {
      if (HeadroomFor(standingHeight)) crouched = false;
    } else {
      crouched = true;
      prone = false;
    }
  }
  if (in->pronePress) {
    if (prone) {
      prone = false;
      // Getting up under a low ceiling ends in a crouch instead.
      if (!HeadroomFor(standingHeight)) crouched = true;
    } else {
      prone = true;
      crouched = false;
    }
  }
  if (in->jumpPress && (crouched || prone) && HeadroomFor(standingHeight)) crouched = prone = false;

  float target = StanceHeight();
  float h = cc->height;
  if (h != target) {
    float next = Math::MoveTowards(h, target, stanceSpeed * Time::deltaTime());
    // Room is tested again at each step, because the stance flags change at once while the capsule
    // takes time: 0.6 to 1.2 at 4 m/s needs 0.15 s. When blocked, the height waits and the stance
    // asked for stays set.
    if (next > h && !HeadroomFor(next)) next = h;
    if (next != h) {
      // The capsule keeps its centre when it changes height; moving the player by half the change
      // keeps the feet where they were.
      cc->height = next;
      transform()->SetPosition(transform()->position() + Math::Up * ((next - h) * 0.5f));
    }
  }
}

void PlayerMover::Lean(InputState* in, Vec3 right) {
  CharacterController* cc = capsule.Get();
  // Measured from the capsule's centre: 0.95 - 0.15 = 0.8 standing, 0.3 - 0.15 = 0.15 prone.
  float eye = cc->height * 0.5f - eyeBelowTop;
  float target = 0;
  if (in && grounded && !sprintActive) {
    if (in->leanLeftHold && !in->leanRightHold) target = -leanDistance;
    if (in->leanRightHold && !in->leanLeftHold) target = leanDistance;
  }
  if (target != 0) {
    // Never lean the head into a wall.
    Vec3 head = transform()->position() + cc->center + Math::Up * eye;
    Vec3 side = right * (target < 0 ? -1.0f : 1.0f);
    const float clearance = 0.3f;
    // For a lean of 0.6 the ray is 0.9 long; a wall at 0.7 leaves a lean of 0.4, and one nearer
    // than 0.3 leaves none.
    if (auto hit = Physics::Raycast(head, side, std::abs(target) + clearance, SolidMask(*cc), QueryTriggers::Ignore))
      target = (target < 0 ? -1.0f : 1.0f) * std::max(0.0f, hit->distance - clearance);
  }
  leanAmt = Math::MoveTowards(leanAmt, target, leanSpeed * Time::deltaTime());
  if (SceneObject* lean = leanObj.Get()) {
    // The right direction comes from the view, which may be turned differently from the player, so
    // it is brought into the player's space first.
    Vec3 sideways = transform()->InverseTransformDirection(right) * leanAmt;
    lean->transform()->SetLocalPosition(cc->center + Vec3{0, eye, 0} + sideways);
  }
}
