// What the game asks of physics: ray casts by layer mask, ignored collider pairs, and the static
// level geometry for the navigation bake. Every query first brings the moving colliders up to date
// with their transforms, so a ray cast right after a teleport sees the object where it is now.
//
// A collider hears of its own changes (its transform moved, its object changed layer or is being
// destroyed, one of its settings was assigned), so a query brings up to date only what changed
// since the last one, not every collider there is.
//
// Colliders marked isStatic are level geometry and are taken not to move between steps: a query
// leaves them be. A static collider that is moved anyway is picked up at the next physics step, or
// at once by SyncTransforms.
#pragma once

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  ///< unit, facing the ray's origin
  float distance = 0.0f;
  /// Empty once the collider is destroyed; safe to keep across frames.
  Ref<Collider> collider;

  Transform* transform() const { return collider ? collider->transform() : nullptr; }
  SceneObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// Closest hit within `maxDistance` on the layers in `mask`; equal distances go to the collider
  /// made first. A ray that starts inside a box, sphere or capsule does not hit it. Triggers are hit
  /// unless `triggers` says Ignore.
  static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                                           LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Hit);
  /// One hit per collider crossed, nearest first (equal distances: the collider made first first).
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                                            LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Hit);

  /// Two colliders that ignore each other pass through each other when moved by a character
  /// controller and never enter each other as trigger and visitor. Ray casts are not collisions:
  /// they still hit both. Works on colliders of inactive objects too (it holds once they wake).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);

  /// Brings every collider, static ones included, up to date with its transform now.
  static void SyncTransforms();

  /// The static level geometry (enabled, non-trigger colliders marked isStatic on active objects,
  /// on the layers in `mask`) as world-space triangles: x, y, z per vertex, three indices per triangle,
  /// wound counter-clockwise seen from outside. This is what the navigation mesh is baked from.
  static void CollectStaticGeometry(std::vector<float>& verts, std::vector<int>& tris, LayerMask mask = kAllLayers);

  /// The running engine's collision world.
  static PhysicsWorld& World();
};

/// The engine system that owns the collision world: brings moved transforms into it, then reports
/// trigger enters and exits, once per step after the navigation agents have moved.
class PhysicsSystem : public EngineSystem {
 public:
  /// The running engine's physics (made on first use).
  static PhysicsSystem& Get();

  PhysicsSystem() = default;
  ~PhysicsSystem() override;
  int Order() const override { return 60; }
  void Step(float dt) override;

  PhysicsWorld& world() { return world_; }
  /// Every collider.
  void SyncTransforms();
  /// Colliders not marked isStatic that changed since they were last brought up to date: what a
  /// query needs.
  void SyncMovingColliders();

 private:
  friend class Collider;
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  void Queue(Collider* collider);
  /// Brings the changed colliders up to date; with `movingOnly` static ones wait for the step.
  void SyncChanged(bool movingOnly);
  void Dispatch(const TriggerEvent& event);
  /// Listeners put on objects or destroyed since the last step: the colliders look again.
  void LookForListeners();

  PhysicsWorld world_;
  std::vector<Collider*> colliders_;  // in the world, in creation order; nullptr where one was taken away
  std::size_t holes_ = 0;             // how many of colliders_ are nullptr
  std::vector<Collider*> changed_;    // told of a change since their last sync
  std::vector<Collider*> batch_;      // what SyncChanged is working through
  std::vector<std::pair<ColliderId, Collider*>> order_;  // batch_ beside its ids, kept for its capacity
};
