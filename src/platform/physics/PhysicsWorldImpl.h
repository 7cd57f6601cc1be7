// The collision world's inside, shared by the physics layer's sources (PhysicsWorld.cpp, the world,
// its colliders and triggers; PhysicsRays.cpp, the ray casts; CapsuleMover.cpp, the capsule mover).
// Private to this layer: it includes Bullet, which nothing above the layer may see.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_internal {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToGlm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btTransform ToBt(Vec3 position, Quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace physics_internal

struct PhysicsWorld::Impl {
  struct Collider {
    ColliderId id = kNoCollider;
    ColliderShape shape = ColliderShape::Box;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> btShape;
    // Mesh data; Bullet reads the arrays in place, so they live as long as the shape.
    std::vector<float> meshVerts;
    std::vector<int> meshTris;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    Vec3 meshScale{1.0f};

    Vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The shape's bounding box in the world as of its last pose or shape, for the trigger pass.
    btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    int layer = 0;
    bool enabled = true;
    bool isTrigger = false;
    bool isStatic = false;
    std::uint64_t userHandle = 0;
    std::uint64_t body = 0;

    MoverSettings mover;
    bool grounded = false;

    TriggerCallback onTrigger;
    bool heard = true;           // as SetHeard left it
    bool listened = true;        // heard, or a trigger callback: its pairs are tested
    bool listenedAtPass = true;  // listened as of the last UpdateTriggers: what its overlaps were kept by
    bool hearingNoted = false;   // in hearingChanged
    std::uint64_t bornPass = 0;  // the count of passes when it was made
    std::vector<ColliderId> overlaps;     // sorted visitor ids, triggers only
    std::vector<ColliderId> ignoredWith;  // partners in ignored pairs, sorted

    float SegmentHalf() const { return std::max(0.0f, height * 0.5f - radius); }
  };

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // Nothing here asks the broadphase for overlapping pairs (queries walk its trees directly), so it
  // keeps none: no pair bookkeeping on every move, and no pairs piling up that nobody cleans.
  btNullPairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};

  Impl() {
    broadphase.m_deferedcollide = true;
    broadphase.setVelocityPrediction(1.0f);
  }

  // Indexed by id (ids are never reused, so a removed collider leaves an empty slot): a lookup is
  // an index, not a tree walk, and a walk in slot order is a walk in creation order.
  std::vector<std::unique_ptr<Collider>> colliders{1};
  // Colliders that are triggers, or were and still have visitors to send out: what UpdateTriggers
  // walks, in id order. The level's hundreds of static pieces are not in it.
  std::vector<ColliderId> triggerIds;
  // The enabled-or-not, non-static non-triggers: what may visit a trigger, in id order.
  std::vector<ColliderId> visitorIds;
  // What a pass walks while no visitor is heard: the triggers someone hears, and those with visitors
  // still to let go (every trigger with overlaps is in it), in id order.
  std::vector<ColliderId> liveTriggerIds;
  // The visitors someone hears, in id order: every trigger must be tested against these.
  std::vector<ColliderId> heardVisitorIds;
  // Colliders whose hearing changed since the last pass (made before it), to settle after the next.
  std::vector<ColliderId> hearingChanged;
  std::uint64_t passes = 0;  // UpdateTriggers calls so far
  // Counts changes to which colliders may visit a trigger (made, removed, switched on or off,
  // regrouped): while it stands still, the trigger pass keeps last step's order of the visitors.
  std::uint64_t visitorChanges = 0;
  ColliderId nextId = 1;
  bool broadphaseDirty = false;

  ~Impl() {
    for (auto& c : colliders)
      if (c) world.removeCollisionObject(&c->object);
  }

  Collider* Find(ColliderId id) const { return id < colliders.size() ? colliders[id].get() : nullptr; }

  // Keeps the trigger and visitor lists in step with a collider's flags.
  void Regroup(const Collider& c) {
    const bool visitor = !c.isTrigger && !c.isStatic;
    SortedSet(triggerIds, c.id, c.isTrigger || !c.overlaps.empty());
    bool visitorsMoved = SortedSet(visitorIds, c.id, visitor);
    SortedSet(liveTriggerIds, c.id, (c.isTrigger && c.listened) || !c.overlaps.empty());
    visitorsMoved = SortedSet(heardVisitorIds, c.id, visitor && c.listened) || visitorsMoved;
    if (visitorsMoved) ++visitorChanges;
  }
  // After the heard flag or the callback changed.
  void Rehear(Collider& c) {
    const bool listened = c.heard || bool(c.onTrigger);
    if (listened == c.listened) return;
    c.listened = listened;
    if (c.bornPass == passes) {
      c.listenedAtPass = listened;  // no pass has seen it yet: it was like this from the start
    } else if (!c.hearingNoted) {
      c.hearingNoted = true;
      hearingChanged.push_back(c.id);
    }
    Regroup(c);
  }
  /// Whether the list changed.
  static bool SortedSet(std::vector<ColliderId>& ids, ColliderId id, bool in) {
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    const bool there = it != ids.end() && *it == id;
    if (in && !there) ids.insert(it, id);
    if (!in && there) ids.erase(it);
    return in != there;
  }
  static bool SortedHas(const std::vector<ColliderId>& ids, ColliderId id) {
    return std::binary_search(ids.begin(), ids.end(), id);
  }

  Collider* FindOrWarn(ColliderId id, const char* call) const {
    Collider* c = Find(id);
    if (!c) Log::Warning(std::string("PhysicsWorld::") + call + ": no collider " + std::to_string(id) +
                         " (removed, or from another world); the call is ignored.");
    return c;
  }

  static Collider& Of(const btCollisionObject* object) {
    return *static_cast<Collider*>(object->getUserPointer());
  }

  bool Ignored(const Collider& a, const Collider& b) const {
    // The player's capsule ignores every soldier's parts, a soldier's parts only the capsule: look
    // in the shorter list.
    if (a.ignoredWith.size() <= b.ignoredWith.size()) return SortedHas(a.ignoredWith, b.id);
    return SortedHas(b.ignoredWith, a.id);
  }

  static int SanitizeLayer(int layer) {
    if (layer >= 0 && layer < 32) return layer;
    Log::Warning("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31; using " +
                 std::to_string(std::clamp(layer, 0, 31)) + ".");
    return std::clamp(layer, 0, 31);
  }

  ColliderId Add(ColliderShape shape, std::unique_ptr<Collider> c, const ColliderSettings& s);
  static std::unique_ptr<btCollisionShape> MakeBox(Vec3 half);
  static std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height);

  void ReplaceShape(Collider& c, std::unique_ptr<btCollisionShape> shape) {
    c.object.setCollisionShape(shape.get());
    c.btShape = std::move(shape);
    c.btShape->getAabb(c.object.getWorldTransform(), c.boundsMin, c.boundsMax);
    world.updateSingleAabb(&c.object);
  }

  void ApplyPose(Collider& c) {
    c.object.setWorldTransform(physics_internal::ToBt(c.position, c.rotation));
    // A collider that stays inside its broadphase leaf (stretched ahead of its motion) leaves the
    // tree as it is; the broadphase would come to the same, after some list keeping nothing here
    // reads. Otherwise the broadphase re-slots it.
    c.btShape->getAabb(c.object.getWorldTransform(), c.boundsMin, c.boundsMax);
    btVector3 low = c.boundsMin, high = c.boundsMax;
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    auto* proxy = static_cast<btDbvtProxy*>(c.object.getBroadphaseHandle());
    if (proxy && proxy->leaf && proxy->stage != btDbvtBroadphase::STAGECOUNT &&
        proxy->leaf->volume.Contain(btDbvtVolume::FromMM(low, high))) {
      proxy->m_aabbMin = low;  // what the next re-slot measures the motion from
      proxy->m_aabbMax = high;
      return;
    }
    world.updateSingleAabb(&c.object);
  }

  void BuildMeshShape(Collider& c);

  void OptimizeIfDirty() {
    // Level geometry added piece by piece leaves a lopsided tree; a level is built once and queried
    // every frame. The rebuild costs far more than a few soldiers' colliders slotted into the tree
    // as they appear, so only new static geometry asks for it.
    if (!broadphaseDirty) return;
    broadphase.optimize();
    broadphaseDirty = false;
  }

  // --- ray casts ---

  struct RayQuery {
    Vec3 origin;
    Vec3 direction;  // unit
    float maxDistance;
    LayerMask mask;
    bool hitTriggers;
  };

  bool RayAccepts(const Collider& c, const RayQuery& q) const;
  std::optional<RayHit> RayVsCollider(Collider& c, const RayQuery& q, float limit) const;
  std::optional<RayHit> RayVsMesh(Collider& c, const RayQuery& q, float limit) const;
  static bool Before(const RayHit& a, const RayHit& b);
  void CastRay(const RayQuery& q, bool closestOnly, std::vector<RayHit>& hits);
  static std::optional<RayQuery> MakeQuery(Vec3 origin, Vec3 direction, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers);

  // --- movers ---

  bool BlocksMover(const Collider& mover, const Collider& other) const;

  struct Sweep {
    bool hit = false;
    float travel = 0.0f;  // how far the mover may go, skin kept
    Vec3 normal{0.0f};
    Vec3 point{0.0f};  // the contact, world space
    Collider* other = nullptr;
  };

  Sweep SweepMover(Collider& mover, Vec3 from, Vec3 motion) const;
  bool IsGround(const Sweep& s, float walkable, float rimLimitY) const;
  void Depenetrate(Collider& mover);

  struct MoveAttempt {
    Vec3 position;
    std::uint32_t flags = kCollidedNone;
    bool grounded = false;
    bool landedSteep = false;
  };

  static float FootY(const Collider& mover, Vec3 position);
  MoveAttempt TryMove(Collider& mover, Vec3 start, Vec3 d, float step, bool snap) const;
  MoveResult Move(Collider& mover, Vec3 d);

  // --- triggers ---

  // A collider's bounding box in the world, for pairing triggers with what may visit them.
  struct Box {
    btVector3 min, max;
    Collider* collider = nullptr;
    int row = 0;  // visitors: the strip of the world its low Z falls in
    ColliderId id = kNoCollider;
  };
  // What the pair test needs of a trigger or visitor, worked out once a step rather than once a pair.
  struct Shape {
    enum class Kind : std::uint8_t { Other, Round, Box } kind = Kind::Other;
    bool ignores = false;  // has ignored partners
    std::uint64_t body = 0;
    Vec3 a{0.0f}, b{0.0f};  // Round: the core segment's ends (equal for a sphere); Box: the centre
    float radius = 0.0f;    // Round: the radius; Box: Bullet's margin (its rounding)
    Vec3 inner{0.0f};       // Box: the half extents inside the margin
    Quat inverse{1.0f, 0.0f, 0.0f, 0.0f};  // Box: world to box turn
  };
  static Shape ShapeOf(const Collider& c);
  // One set of visitors' boxes, sorted for the triggers to scan.
  struct VisitorSweep {
    std::vector<Box> boxes;     // the enabled ones, by strip, then low X
    std::vector<Shape> shapes;  // of boxes, index for index
    btVector3 widest{0, 0, 0};  // the largest box extents, per axis
    // The strips: about the square root of the visitors' count of them over the Z they span, none
    // shallower than a metre, so a crowd gets many and a few soldiers far apart get one or two.
    btScalar rowOrigin = 0.0f;
    btScalar rowDepth = 1.0f;  // [m]
    // visitorChanges when the boxes were gathered: while it holds, they are refreshed in place and
    // last step's order mended.
    std::uint64_t changes = ~std::uint64_t(0);
    // Where each strip from firstRow on starts in boxes, and where the last ends; empty when the
    // strips in use are too far apart to list.
    int firstRow = 0;
    std::vector<std::uint32_t> rowStart;
    int RowOf(btScalar z) const {
      // Far-flung colliders share the outermost strips rather than overflow the count.
      return int(std::floor(std::clamp((z - rowOrigin) / rowDepth, btScalar(-1e6), btScalar(1e6))));
    }
  };
  // Added round every box, so a pair whose boxes only just miss still gets the exact test rather
  // than lose a touch that the shapes' margins would report [m].
  static constexpr btScalar kTriggerSlack = 0.02f;
  std::vector<Box> triggerBoxes;  // the enabled triggers, in id order
  VisitorSweep everyVisitor;      // for the heard triggers
  VisitorSweep heardVisitors;     // for the others
  // Few heard triggers among many visitors ask the broadphase tree for their neighbours instead:
  // no boxes to make and sort every step for a handful of ledges. Likewise a few heard visitors
  // among many triggers nobody hears (the player among the soldiers' spheres) ask it for theirs.
  // The tree serves when those asking are fewer than one in this many of what they would scan.
  static constexpr std::size_t kTreeShare = 16;
  bool heardTriggersByTree = false;
  std::vector<Collider*> treeScratch;
  std::vector<ColliderId> nearScratch, walkScratch;
  static bool Meets(const Box& a, const Box& b) {
    return a.min.x() <= b.max.x() && a.max.x() >= b.min.x() && a.min.y() <= b.max.y() && a.max.y() >= b.min.y() &&
           a.min.z() <= b.max.z() && a.max.z() >= b.min.z();
  }
  /// Into treeScratch: every collider whose box may meet `box` (and others; each collider's
  /// broadphase leaf holds its bounds, the boxes are the bounds grown by the slack).
  void TreeNear(const Box& box);
  /// The triggers a pass must walk when some visitors are heard.
  const std::vector<ColliderId>& TriggersToWalk();
  std::vector<ColliderId> overlapScratch;  // this step's visitors of one trigger
  TriggerStats triggerStats;  // of the last UpdateTriggers

  bool CanVisit(const Collider& trigger, const Shape& triggerShape, const Collider& other,
                const Shape& otherShape) const;
  /// The boxes of the enabled triggers in `walk`, and of the visitors they may meet.
  void FindTriggerBoxes(const std::vector<ColliderId>& walk);
  /// Gathers (or refreshes and re-sorts) the boxes of the visitors in `ids`.
  void Sort(VisitorSweep& sweep, const std::vector<ColliderId>& ids);
  Box BoxOf(Collider& c) const;
  /// The pair test of a trigger's box with a visitor's, after the boxes met.
  void TestPair(Collider& trigger, const Shape& triggerShape, Collider& visitor, const Shape& visitorShape);
  bool Touching(Collider& trigger, const Shape& triggerShape, Collider& other, const Shape& otherShape);
  static std::optional<bool> QuickTouch(const Shape& trigger, const Shape& other);
  /// This step's visitors of the trigger, sorted, into overlapScratch.
  void Overlapping(const Box& trigger);
  std::vector<TriggerEvent> UpdateTriggers();
  void RemoveFromOverlaps(ColliderId gone);
};
