// The collision world: colliders by id, ray casts by layer mask, trigger overlaps and the kinematic
// capsule mover. Plain values in and out; Bullet never leaves the physics layer's sources.
//
// There are no rigid-body dynamics: nothing moves unless a caller moves it (SetPose or MoveCapsule),
// and nothing ever rotates on its own. Every query is a pure function of the calls made so far, so
// the same calls give the same results, run after run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/LayerMask.h"

/// A collider's id inside one world. Ids are handed out in creation order and never reused, so a
/// stale id names nothing (every call on it is a no-op or returns a default) instead of a newer collider.
using ColliderId = std::uint32_t;
inline constexpr ColliderId kNoCollider = 0;


enum class ColliderShape { Box, Sphere, Capsule, Mesh };

/// What every collider carries besides its shape.
struct ColliderSettings {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  int layer = 0;  ///< 0..31; anything else is clamped with a warning
  bool enabled = true;
  bool isTrigger = false;
  /// Level geometry: goes into CollectStaticTriangles and never enters a trigger (a trigger placed on
  /// the floor must not fire for the floor itself).
  bool isStatic = false;
  std::uint64_t userHandle = 0;  ///< opaque to the world; the component layer stores its handle here
  /// Colliders with the same nonzero body are parts of one thing (the component layer: one object
  /// tree, such as a soldier's hit zones and his aim-assist sphere): a trigger never tests its own
  /// body's parts. 0: a body of its own.
  std::uint64_t body = 0;
  /// Someone listens to this collider's trigger events, as the trigger or as the visitor (see
  /// SetHeard). A pair of a trigger and a visitor neither of which is heard is never tested.
  bool heard = true;
};

struct RayHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  ///< unit, facing the ray's origin
  float distance = 0.0f;   ///< from the ray's origin, along its (normalised) direction
  ColliderId collider = kNoCollider;
  std::uint64_t userHandle = 0;
};

/// Whether a ray cast reports trigger volumes. Triggers are hit by default (the aim-assist markers on
/// the soldiers are trigger volumes that the aim ray must touch).
enum class QueryTriggers { Hit, Ignore };

/// How a collider moves when it is driven by MoveCapsule.
struct MoverSettings {
  float stepOffset = 0.3f;  ///< highest ledge climbed without a jump, and deepest one followed down, metres
  float slopeLimit = 45.0f;  ///< steepest walkable slope, degrees
  float skinWidth = 0.02f;  ///< gap kept to every surface so the next sweep starts clear of it, metres
  LayerMask collisionMask = kAllLayers;  ///< layers that block the mover
  friend bool operator==(const MoverSettings&, const MoverSettings&) = default;
};

/// Which sides touched something during a move (bits, as in a character controller).
enum CollisionFlags : std::uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

struct MoveResult {
  Vec3 position{0.0f};  ///< the collider's new position
  std::uint32_t collisionFlags = kCollidedNone;
  bool grounded = false;  ///< stands on a walkable surface after the move
};

struct TriggerEvent {
  ColliderId trigger = kNoCollider;
  ColliderId other = kNoCollider;
  bool entered = true;  ///< false: the overlap ended
  friend bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};
using TriggerCallback = std::function<void(const TriggerEvent&)>;

/// What the last UpdateTriggers did: how many trigger and visitor pairs got the exact shape test.
struct TriggerStats {
  std::size_t narrowTests = 0;
};

/// World-space triangles: verts holds x, y, z per vertex; tris holds three vertex indices per triangle,
/// wound counter-clockwise seen from outside (so (v1 - v0) x (v2 - v0) points out of a solid).
struct TriangleSoup {
  std::vector<float> verts;
  std::vector<int> tris;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Sizes are absolute values; a negative one is read as its magnitude, a non-finite one as 0 (with a
  /// warning). A capsule stands along its local Y axis; `height` is its full height, caps included, and
  /// a height below 2 * radius makes it a sphere.
  ColliderId AddBox(Vec3 halfExtents, const ColliderSettings& settings = {});
  ColliderId AddSphere(float radius, const ColliderSettings& settings = {});
  ColliderId AddCapsule(float radius, float height, const ColliderSettings& settings = {});
  /// A triangle mesh for level geometry: `triangles` holds three indices into `vertices` per triangle.
  /// Triangles with an index out of range or a non-finite corner are dropped with a warning. Meshes are
  /// two-sided for ray casts and never move a mover out of their inside. They cannot be driven by
  /// MoveCapsule.
  ColliderId AddMesh(std::vector<Vec3> vertices, std::vector<int> triangles,
                     const ColliderSettings& settings = {});
  /// Forgets the collider, its ignored pairs and its trigger overlaps (no exit events are sent for it).
  void Remove(ColliderId id);
  bool Exists(ColliderId id) const;

  void SetPose(ColliderId id, Vec3 position, Quat rotation);
  Vec3 Position(ColliderId id) const;
  Quat Rotation(ColliderId id) const;

  void SetBoxHalfExtents(ColliderId id, Vec3 halfExtents);
  void SetSphereRadius(ColliderId id, float radius);
  /// Changes a capsule's size around its centre (the pose stays).
  void SetCapsuleSize(ColliderId id, float radius, float height);
  /// Scales a mesh collider's vertices (in its local frame, before rotation and translation); a
  /// negative scale is taken as its magnitude.
  void SetMeshScale(ColliderId id, Vec3 scale);

  void SetLayer(ColliderId id, int layer);
  int Layer(ColliderId id) const;
  /// A disabled collider is never hit by a ray, never blocks a mover and is never in a trigger.
  void SetEnabled(ColliderId id, bool enabled);
  void SetTrigger(ColliderId id, bool isTrigger);
  void SetStatic(ColliderId id, bool isStatic);
  void SetBody(ColliderId id, std::uint64_t body);
  void SetUserHandle(ColliderId id, std::uint64_t handle);
  std::uint64_t UserHandle(ColliderId id) const;

  /// Two colliders that ignore each other never block each other's moves and never enter each other
  /// as trigger and visitor. Ray casts are not collisions: they still hit both.
  void IgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);
  bool IsCollisionIgnored(ColliderId a, ColliderId b) const;

  /// Closest hit of the ray within `maxDistance` on the layers in `mask`; ties go to the lower id.
  /// A ray that starts inside a box, sphere or capsule does not hit it. A zero or non-finite
  /// direction, origin or distance hits nothing; distances beyond 100 km are cut to 100 km.
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                LayerMask mask = kAllLayers,
                                QueryTriggers triggers = QueryTriggers::Hit) const;
  /// One hit per collider crossed (its first), nearest first, equal distances by collider id.
  std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                 LayerMask mask = kAllLayers,
                                 QueryTriggers triggers = QueryTriggers::Hit) const;

  /// Called from UpdateTriggers for each enter and exit of this trigger. A trigger with a callback
  /// is heard whatever SetHeard says.
  void SetTriggerCallback(ColliderId trigger, TriggerCallback callback);
  /// Whether anyone listens to this collider's trigger events. UpdateTriggers tests a trigger
  /// against a visitor, and reports their enters and exits, only while one of the two is heard: the
  /// crowd's aim-assist spheres and hit zones, which nobody listens to, cost the pass nothing.
  /// A pair that starts being heard starts from what overlaps at the next UpdateTriggers, with no
  /// enter for a visitor inside then (it entered unheard; its exit is reported); a pair that stops
  /// being heard is dropped without an exit. A collider made since the last UpdateTriggers counts as
  /// heard from the start if it is heard at the next one.
  void SetHeard(ColliderId id, bool heard);
  /// Tests every enabled trigger against the enabled, non-trigger, non-static colliders (the pairs
  /// where either side is heard) and reports what changed since the last call: per trigger in id
  /// order, exits then enters, each by visitor id.
  /// An overlap also ends when either side is disabled, becomes a trigger or starts ignoring the
  /// other. All events are worked out before any callback runs, so a callback may add, remove or
  /// change colliders; a trigger removed by an earlier callback gets no further calls.
  std::vector<TriggerEvent> UpdateTriggers();
  /// Only pairs of a trigger and a visitor whose bounding boxes meet get the exact shape test.
  TriggerStats LastTriggerStats() const;

  void SetMoverSettings(ColliderId id, const MoverSettings& settings);
  MoverSettings GetMoverSettings(ColliderId id) const;
  /// Moves a box, sphere or capsule by `displacement`, sliding along what blocks it: first up (the
  /// upward part plus a step), then across in a few sliding sweeps, then down (the downward part, the
  /// step, and, when it stood on the ground and is not rising, a snap down to a floor up to a step
  /// below). Gravity is the caller's: pass it in the displacement. A collider that starts inside
  /// another is pushed out first. Returns the new position (also the collider's pose).
  MoveResult MoveCapsule(ColliderId id, Vec3 displacement);
  /// Grounded as of the collider's last move.
  bool IsGrounded(ColliderId id) const;

  /// Every enabled, static, non-trigger collider on the layers in `mask`, as world-space triangles
  /// (spheres and capsules coarsely tessellated). The navigation mesh is baked from this.
  TriangleSoup CollectStaticTriangles(LayerMask mask = kAllLayers) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};
