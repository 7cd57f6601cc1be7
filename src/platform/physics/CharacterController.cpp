// The walking capsule: its world entry is a mover, and Move carries the object's transform along.
#include "platform/physics/CharacterController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/ColliderFields.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"

// Keeps a capsule's entry in the collision world matched to the component's fields and turns a
// requested displacement into movement of the object. AddTo and PushShape record the radius,
// height and mover settings they send, and ShapeChanged compares the fields with those records, so
// Collider's sync knows when to push again. Move syncs first, lets the world resolve the
// displacement, applies the offset to the transform, then syncs once more before storing the
// contact results.
MoverSettings CharacterController::Settings() const {
  MoverSettings m;
  m.stepOffset = stepOffset;
  m.slopeLimit = slopeLimit;
  m.skinWidth = skinWidth;
  m.collisionMask = collisionMask;
  return m;
}

ColliderId CharacterController::AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) {
  pushedRadius_ = radius;
  pushedHeight_ = height;
  pushedMover_ = Settings();
  // Absolute values keep a mirrored object's capsule positive: radius 0.5 and height 2 at scale
  // (1, 2, -3) give 1.5 and 4.
  Vec3 s = glm::abs(pose.scale);
  ColliderId id = world.AddCapsule(radius * std::max(s.x, s.z), height * s.y, settings);
  world.SetMoverSettings(id, pushedMover_);
  return id;
}

void CharacterController::PushShape(PhysicsWorld& world, Vec3 scale) {
  pushedRadius_ = radius;
  pushedHeight_ = height;
  pushedMover_ = Settings();
  Vec3 s = glm::abs(scale);
  world.SetCapsuleSize(colliderId(), radius * std::max(s.x, s.z), height * s.y);
  world.SetMoverSettings(colliderId(), pushedMover_);
}

bool CharacterController::ShapeChanged() const {
  return radius != pushedRadius_ || height != pushedHeight_ || !(Settings() == pushedMover_);
}

std::uint32_t CharacterController::Move(Vec3 displacement) {
  if (!isActiveAndEnabled() || IsDestroyPending()) {
    Log::Warning("CharacterController.Move on \"" + (gameObject() ? gameObject()->name : std::string("?")) +
                 "\", which is disabled or inactive; it does not move. Enable it before moving it.");
    return kCollidedNone;
  }
  EnsureInWorld();
  // Still null when EnsureInWorld could not make an entry, for example while no Engine exists.
  if (!system_) return kCollidedNone;
  // Everything that moves where its transform says now, this capsule included (it may have been
  // teleported).
  system_->SyncMovingColliders();
  PhysicsWorld& world = system_->world();
  SyncToWorld(world, false);  // its step and slope settings tell no one when they change
  Vec3 before = world.Position(colliderId());
  MoveResult result = world.MoveCapsule(colliderId(), displacement);
  Transform* t = transform();
  // Only the difference is applied, because the entry's position is the capsule's centre, which
  // `center` may offset from the transform's own position.
  t->SetPosition(t->position() + (result.position - before));
  SyncToWorld(world, false);
  grounded_ = result.grounded;
  flags_ = result.collisionFlags;
  return flags_;
}

SK_COMPONENT(CharacterController, "CharacterController") {
  f.Field("enabled", &Collider::enabledOnLoad);
  f.Field("center", &CharacterController::center);
  f.Field("radius", &CharacterController::radius);
  f.Field("height", &CharacterController::height);
  f.Field("stepOffset", &CharacterController::stepOffset);
  f.Field("slopeLimit", &CharacterController::slopeLimit);
  f.Field("skinWidth", &CharacterController::skinWidth);
  f.Field("collisionMask", &CharacterController::collisionMask);
}
