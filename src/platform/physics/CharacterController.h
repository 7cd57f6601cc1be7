// A capsule that walks: Move slides it along walls and floors, climbs low steps and follows them
// down, and moves its object's transform with it. The player's mover and the soldiers use it.
// Gravity is the caller's: add it to the displacement.
#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

class CharacterController : public Collider {
 public:
  ColliderSetting<Vec3> center{this, Vec3(0.0f)};
  ColliderSetting<float> radius{this, 0.5f};
  /// Full height, caps included. Change it for crouching; the capsule keeps its centre, so move
  /// `center` too to keep the feet where they were.
  ColliderSetting<float> height{this, 2.0f};
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;
  float skinWidth = 0.02f;
  /// Layers that block the controller.
  LayerMask collisionMask = kAllLayers;

  const char* TypeName() const override { return "CharacterController"; }

  /// Moves by `displacement` (metres, world space) as far as the level allows and returns which
  /// sides touched something (CollisionFlags bits). A disabled controller or one on an inactive
  /// object does not move.
  std::uint32_t Move(Vec3 displacement);
  /// Standing on walkable ground after the last Move.
  bool isGrounded() const { return grounded_; }
  std::uint32_t collisionFlags() const { return flags_; }

 protected:
  ColliderId AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) override;
  void PushShape(PhysicsWorld& world, Vec3 scale) override;
  bool ShapeChanged() const override;
  Vec3 LocalCenter() const override { return center; }
  bool KeepsUpright() const override { return true; }

 private:
  MoverSettings Settings() const;
  float pushedRadius_ = -1.0f, pushedHeight_ = -1.0f;
  MoverSettings pushedMover_;
  bool grounded_ = false;
  std::uint32_t flags_ = kCollidedNone;
};
