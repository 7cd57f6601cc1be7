// The collision world on Bullet: a btCollisionWorld over a dbvt broadphase, with no dynamics.
// Ray casts on boxes, spheres and capsules are solved exactly here (Bullet's convex ray casts are a
// few millimetres off and round box edges); Bullet finds the candidates, casts rays on triangle
// meshes, sweeps the movers and finds trigger overlaps. No Bullet type leaves this file.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>

#include <btBulletCollisionCommon.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Log.h"

namespace {

constexpr float kMaxRayDistance = 100000.0f;
constexpr float kBoxMargin = 0.04f;  // Bullet's default; shrunk for thin boxes so they keep their size
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 ToGlm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btTransform ToBt(Vec3 position, Quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float SanitizeSize(float value, const char* what) {
  if (!std::isfinite(value)) {
    Log::Warning(std::string("PhysicsWorld: ") + what + " is not a finite number; using 0.");
    return 0.0f;
  }
  return std::fabs(value);
}

Vec3 SanitizeSize(Vec3 value, const char* what) {
  return Vec3(SanitizeSize(value.x, what), SanitizeSize(value.y, what), SanitizeSize(value.z, what));
}

Quat SanitizeRotation(Quat q) {
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!std::isfinite(len) || len < 1e-6f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  return q / len;
}

std::uint64_t PairKey(ColliderId a, ColliderId b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

// First hit of a ray on a solid, in the solid's local frame; `direction` is unit length.
// Origins inside the solid give no hit.
struct LocalHit {
  float distance;
  Vec3 normal;
};

std::optional<LocalHit> RayBox(Vec3 origin, Vec3 direction, Vec3 half, float limit) {
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  Vec3 normal(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(direction[axis]) < 1e-12f) {
      if (std::fabs(origin[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    float t1 = (-half[axis] - origin[axis]) / direction[axis];
    float t2 = (half[axis] - origin[axis]) / direction[axis];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      normal = Vec3(0.0f);
      normal[axis] = direction[axis] > 0.0f ? -1.0f : 1.0f;
    }
    leave = std::min(leave, t2);
    if (leave < enter) return std::nullopt;
  }
  if (enter < 0.0f || enter > limit) return std::nullopt;  // inside, behind, or too far
  return LocalHit{enter, normal};
}

std::optional<LocalHit> RaySphere(Vec3 origin, Vec3 direction, Vec3 center, float radius,
                                  float limit) {
  Vec3 oc = origin - center;
  float c = glm::dot(oc, oc) - radius * radius;
  if (c < 0.0f) return std::nullopt;  // inside
  float b = glm::dot(oc, direction);
  if (b > 0.0f) return std::nullopt;  // outside and moving away
  float disc = b * b - c;
  if (disc < 0.0f) return std::nullopt;
  float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > limit) return std::nullopt;
  Vec3 n = origin + direction * t - center;
  float len = glm::length(n);
  return LocalHit{t, len > 1e-12f ? n / len : -direction};
}

// Capsule along local Y: the segment from (0, -segmentHalf, 0) to (0, segmentHalf, 0), swept by `radius`.
std::optional<LocalHit> RayCapsule(Vec3 origin, Vec3 direction, float radius, float segmentHalf,
                                   float limit) {
  Vec3 nearest(0.0f, std::clamp(origin.y, -segmentHalf, segmentHalf), 0.0f);
  Vec3 offset = origin - nearest;
  if (glm::dot(offset, offset) < radius * radius) return std::nullopt;  // inside
  std::optional<LocalHit> best;
  auto consider = [&](std::optional<LocalHit> hit) {
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  };
  float a = direction.x * direction.x + direction.z * direction.z;
  if (a > 1e-12f) {
    float b = origin.x * direction.x + origin.z * direction.z;
    float c = origin.x * origin.x + origin.z * origin.z - radius * radius;
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float t = (-b - std::sqrt(disc)) / a;
      float y = origin.y + direction.y * t;
      if (t >= 0.0f && t <= limit && std::fabs(y) <= segmentHalf) {
        Vec3 p = origin + direction * t;
        Vec3 n(p.x, 0.0f, p.z);
        float len = glm::length(n);
        consider(LocalHit{t, len > 1e-12f ? n / len : -direction});
      }
    }
  }
  consider(RaySphere(origin, direction, Vec3(0.0f, segmentHalf, 0.0f), radius, limit));
  consider(RaySphere(origin, direction, Vec3(0.0f, -segmentHalf, 0.0f), radius, limit));
  return best;
}

// Appends a tessellated capsule (a sphere when segmentHalf is 0) in local space.
void AppendCapsuleTriangles(float radius, float segmentHalf, std::vector<Vec3>& verts,
                            std::vector<int>& tris) {
  constexpr int kSegments = 8;  // around Y
  constexpr int kRings = 2;     // per hemisphere, between pole and equator
  int base = int(verts.size());
  verts.push_back(Vec3(0.0f, -segmentHalf - radius, 0.0f));  // bottom pole
  // Rings from the bottom up: kRings on the lower hemisphere (equator included), then kRings on the upper.
  std::vector<std::pair<float, float>> rings;  // (latitude, centre y)
  for (int r = 1; r <= kRings; ++r) rings.push_back({-glm::half_pi<float>() * float(kRings - r) / kRings, -segmentHalf});
  // A sphere shares its equator between the halves; a capsule joins the two equators with its side.
  for (int r = segmentHalf > 0.0f ? 0 : 1; r < kRings; ++r)
    rings.push_back({glm::half_pi<float>() * float(r) / kRings, segmentHalf});
  for (auto [lat, cy] : rings) {
    for (int s = 0; s < kSegments; ++s) {
      float lon = glm::two_pi<float>() * float(s) / kSegments;
      verts.push_back(Vec3(radius * std::cos(lat) * std::cos(lon), cy + radius * std::sin(lat),
                                radius * std::cos(lat) * std::sin(lon)));
    }
  }
  int top = int(verts.size());
  verts.push_back(Vec3(0.0f, segmentHalf + radius, 0.0f));
  auto ring = [&](int r, int s) { return base + 1 + r * kSegments + (s % kSegments); };
  int ringCount = int(rings.size());
  // Longitude runs from +X towards +Z, which is clockwise seen from above; the windings below make
  // every normal point outwards.
  for (int s = 0; s < kSegments; ++s) {
    tris.insert(tris.end(), {base, ring(0, s), ring(0, s + 1)});
    for (int r = 0; r + 1 < ringCount; ++r) {
      tris.insert(tris.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
      tris.insert(tris.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
    }
    tris.insert(tris.end(), {top, ring(ringCount - 1, s + 1), ring(ringCount - 1, s)});
  }
}

}  // namespace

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
    int layer = 0;
    bool enabled = true;
    bool isTrigger = false;
    bool isStatic = false;
    bool freezeRotation = false;
    std::uint64_t userHandle = 0;
    std::uint64_t body = 0;

    MoverSettings mover;
    bool grounded = false;

    TriggerCallback onTrigger;
    std::vector<ColliderId> overlaps;     // sorted visitor ids, triggers only
    std::vector<ColliderId> ignoredWith;  // partners in ignored pairs, for cleanup on removal

    float SegmentHalf() const { return std::max(0.0f, height * 0.5f - radius); }
  };

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // Nothing here asks the broadphase for overlapping pairs (queries walk its trees directly), so it
  // keeps none: no pair bookkeeping on every move, and no pairs piling up that nobody cleans.
  btNullPairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};

  Impl() { broadphase.m_deferedcollide = true; }

  std::map<ColliderId, std::unique_ptr<Collider>> colliders;  // ordered: id order is creation order
  std::unordered_set<std::uint64_t> ignoredPairs;
  ColliderId nextId = 1;
  bool broadphaseDirty = false;

  ~Impl() {
    for (auto& [id, c] : colliders) world.removeCollisionObject(&c->object);
  }

  Collider* Find(ColliderId id) const {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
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

  bool Ignored(ColliderId a, ColliderId b) const {
    return !ignoredPairs.empty() && ignoredPairs.count(PairKey(a, b)) != 0;
  }

  static int SanitizeLayer(int layer) {
    if (layer >= 0 && layer < 32) return layer;
    Log::Warning("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31; using " +
                 std::to_string(std::clamp(layer, 0, 31)) + ".");
    return std::clamp(layer, 0, 31);
  }

  ColliderId Add(ColliderShape shape, std::unique_ptr<Collider> c, const ColliderSettings& s) {
    c->id = nextId++;
    c->shape = shape;
    c->position = Finite(s.position) ? s.position : Vec3(0.0f);
    c->rotation = SanitizeRotation(s.rotation);
    c->layer = SanitizeLayer(s.layer);
    c->enabled = s.enabled;
    c->isTrigger = s.isTrigger;
    c->isStatic = s.isStatic;
    c->freezeRotation = s.freezeRotation;
    c->userHandle = s.userHandle;
    c->body = s.body;
    c->object.setCollisionShape(c->btShape.get());
    c->object.setWorldTransform(ToBt(c->position, c->rotation));
    c->object.setUserPointer(c.get());
    world.addCollisionObject(&c->object);
    broadphaseDirty = true;
    ColliderId id = c->id;
    colliders.emplace(id, std::move(c));
    return id;
  }

  static std::unique_ptr<btCollisionShape> MakeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
    return box;
  }

  static std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height) {
    float segment = std::max(0.0f, height - 2.0f * radius);
    if (segment <= 0.0f) return std::make_unique<btSphereShape>(radius);
    return std::make_unique<btCapsuleShape>(radius, segment);
  }

  void ReplaceShape(Collider& c, std::unique_ptr<btCollisionShape> shape) {
    c.object.setCollisionShape(shape.get());
    c.btShape = std::move(shape);
    world.updateSingleAabb(&c.object);
  }

  void ApplyPose(Collider& c) {
    c.object.setWorldTransform(ToBt(c.position, c.rotation));
    world.updateSingleAabb(&c.object);
  }

  void BuildMeshShape(Collider& c) {
    int triangleCount = int(c.meshTris.size() / 3);
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    if (triangleCount == 0) {
      shape = std::make_unique<btEmptyShape>();
    } else {
      arrays = std::make_unique<btTriangleIndexVertexArray>(triangleCount, c.meshTris.data(), 3 * int(sizeof(int)),
                                                            int(c.meshVerts.size() / 3), c.meshVerts.data(),
                                                            3 * int(sizeof(float)));
      auto mesh = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
      if (c.meshScale != Vec3(1.0f)) mesh->setLocalScaling(ToBt(c.meshScale));
      shape = std::move(mesh);
    }
    // The old arrays must outlive the old shape until it is replaced.
    ReplaceShape(c, std::move(shape));
    c.meshArrays = std::move(arrays);
  }

  void OptimizeIfDirty() {
    // Colliders added one by one leave a lopsided tree; a level is built once and queried every frame.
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

  bool RayAccepts(const Collider& c, const RayQuery& q) const {
    return c.enabled && (q.mask & LayerBit(c.layer)) != 0 && (q.hitTriggers || !c.isTrigger);
  }

  std::optional<RayHit> RayVsCollider(Collider& c, const RayQuery& q, float limit) const {
    std::optional<LocalHit> local;
    Quat inverse = glm::conjugate(c.rotation);
    Vec3 lo = inverse * (q.origin - c.position);
    Vec3 ld = inverse * q.direction;
    switch (c.shape) {
      case ColliderShape::Box:
        local = RayBox(lo, ld, c.halfExtents, limit);
        break;
      case ColliderShape::Sphere:
        local = RaySphere(lo, ld, Vec3(0.0f), c.radius, limit);
        break;
      case ColliderShape::Capsule:
        local = RayCapsule(lo, ld, c.radius, c.SegmentHalf(), limit);
        break;
      case ColliderShape::Mesh:
        return RayVsMesh(c, q, limit);
    }
    if (!local) return std::nullopt;
    RayHit hit;
    hit.distance = local->distance;
    hit.point = q.origin + q.direction * local->distance;
    hit.normal = glm::normalize(c.rotation * local->normal);
    hit.collider = c.id;
    hit.userHandle = c.userHandle;
    return hit;
  }

  std::optional<RayHit> RayVsMesh(Collider& c, const RayQuery& q, float limit) const {
    if (c.meshTris.empty()) return std::nullopt;
    struct NearestTriangle : btCollisionWorld::RayResultCallback {
      btVector3 normal{0, 0, 0};
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
      }
    } nearest;
    btVector3 from = ToBt(q.origin);
    btVector3 to = ToBt(q.origin + q.direction * limit);
    btTransform fromT(btQuaternion::getIdentity(), from);
    btTransform toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, &c.object, c.btShape.get(), c.object.getWorldTransform(), nearest);
    if (!nearest.hasHit()) return std::nullopt;
    RayHit hit;
    hit.distance = nearest.m_closestHitFraction * limit;
    hit.point = q.origin + q.direction * hit.distance;
    Vec3 n = ToGlm(nearest.normal);
    float len = glm::length(n);
    hit.normal = len > 1e-12f ? n / len : -q.direction;
    if (glm::dot(hit.normal, q.direction) > 0.0f) hit.normal = -hit.normal;  // two-sided: face the ray
    hit.collider = c.id;
    hit.userHandle = c.userHandle;
    return hit;
  }

  static bool Before(const RayHit& a, const RayHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
  }

  // Walks the broadphase along the ray; with `closestOnly` the walk shrinks to the best hit so far.
  void CastRay(const RayQuery& q, bool closestOnly, std::vector<RayHit>& hits) {
    struct Walk : btBroadphaseRayCallback {
      Impl* impl;
      const RayQuery* query;
      bool closestOnly;
      std::vector<RayHit>* hits;
      bool process(const btBroadphaseProxy* proxy) override {
        Collider& c = Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!impl->RayAccepts(c, *query)) return true;
        float limit = closestOnly && !hits->empty() ? hits->front().distance : query->maxDistance;
        std::optional<RayHit> hit = impl->RayVsCollider(c, *query, limit);
        if (!hit) return true;
        if (!closestOnly) {
          hits->push_back(*hit);
        } else if (hits->empty() || Before(*hit, hits->front())) {
          hits->assign(1, *hit);
        }
        return true;
      }
    } walk;
    walk.impl = this;
    walk.query = &q;
    walk.closestOnly = closestOnly;
    walk.hits = &hits;
    for (int i = 0; i < 3; ++i) {
      walk.m_rayDirectionInverse[i] = q.direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / q.direction[i];
      walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
    }
    // The broadphase keeps strictly nearer boxes only; reach a hair further so that a surface at
    // exactly maxDistance is still tested (the exact tests above apply the real limit).
    float reach = q.maxDistance * (1.0f + 1e-5f) + 1e-4f;
    walk.m_lambda_max = reach;
    OptimizeIfDirty();
    broadphase.rayTest(ToBt(q.origin), ToBt(q.origin + q.direction * reach), walk);
    std::sort(hits.begin(), hits.end(), Before);
  }

  static std::optional<RayQuery> MakeQuery(Vec3 origin, Vec3 direction, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f || mask == 0)
      return std::nullopt;
    float len = glm::length(direction);
    if (!(len > 1e-12f)) return std::nullopt;
    return RayQuery{origin, direction / len, std::min(maxDistance, kMaxRayDistance), mask,
                    triggers == QueryTriggers::Hit};
  }

  // --- movers ---

  bool BlocksMover(const Collider& mover, const Collider& other) const {
    return &other != &mover && other.enabled && !other.isTrigger &&
           (mover.mover.collisionMask & LayerBit(other.layer)) != 0 && !Ignored(mover.id, other.id);
  }

  struct Sweep {
    bool hit = false;
    float travel = 0.0f;  // how far the mover may go, skin kept
    Vec3 normal{0.0f};
    Vec3 point{0.0f};  // the contact, world space
    Collider* other = nullptr;
  };

  // Sweeps the mover's shape from `from` by `motion`. Surfaces the motion leaves (or grazes) are
  // not hits: a mover resting on a floor slides across it freely.
  Sweep SweepMover(Collider& mover, Vec3 from, Vec3 motion) const {
    Sweep result;
    float length = glm::length(motion);
    if (length < 1e-6f) return result;
    Vec3 dir = motion / length;
    struct Cb : btCollisionWorld::ConvexResultCallback {
      const Impl* impl;
      const Collider* mover;
      btVector3 dir;
      btVector3 normal{0, 0, 0};
      btVector3 point{0, 0, 0};
      ColliderId hitId = kNoCollider;
      Collider* hitCollider = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider& other = Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return impl->BlocksMover(*mover, other);
      }
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        ColliderId id = Of(r.m_hitCollisionObject).id;
        if (r.m_hitFraction == m_closestHitFraction && hitId != kNoCollider && id > hitId) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        point = r.m_hitPointLocal;  // world space for sweeps, despite the name
        hitId = id;
        hitCollider = &Of(r.m_hitCollisionObject);
        return r.m_hitFraction;
      }
    } cb;
    cb.impl = this;
    cb.mover = &mover;
    cb.dir = ToBt(dir);
    auto* shape = static_cast<const btConvexShape*>(mover.btShape.get());
    world.convexSweepTest(shape, ToBt(from, mover.rotation), ToBt(from + motion, mover.rotation), cb);
    if (cb.hitId == kNoCollider) {
      result.travel = length;
      return result;
    }
    result.hit = true;
    result.travel = std::max(0.0f, cb.m_closestHitFraction * length - mover.mover.skinWidth);
    Vec3 n = ToGlm(cb.normal);
    float len = glm::length(n);
    result.normal = len > 1e-12f ? n / len : -dir;
    result.point = ToGlm(cb.point);
    result.other = cb.hitCollider;
    return result;
  }

  // Ground under a contact: a walkable surface, or the rim of a ledge no higher than `rimLimitY`
  // whose top is walkable. A capsule's round foot meets a ledge's edge at a steep angle, so the
  // edge alone would read as a wall and the mover could neither step onto the ledge nor stand at its
  // brink; the top face next to the contact tells the two apart.
  bool IsGround(const Sweep& s, float walkable, float rimLimitY) const {
    if (s.normal.y >= walkable) return true;
    if (!s.other || s.point.y > rimLimitY || s.normal.y <= 0.0f) return false;
    Vec3 flat(s.normal.x, 0.0f, s.normal.z);
    float flatLength = glm::length(flat);
    if (flatLength < 1e-6f) return false;
    // Look straight down just past the contact, on the far side from the mover.
    RayQuery q{s.point - flat / flatLength * 0.01f + Vec3(0.0f, 0.05f, 0.0f), Vec3(0.0f, -1.0f, 0.0f),
               0.1f, kAllLayers, true};
    std::optional<RayHit> top = RayVsCollider(*s.other, q, q.maxDistance);
    return top && top->normal.y >= walkable;
  }

  // Pushes a mover that starts inside something out along the contact normals.
  void Depenetrate(Collider& mover) {
    struct Contacts : btCollisionWorld::ContactResultCallback {
      const Impl* impl;
      Collider* mover;
      std::map<ColliderId, std::pair<float, btVector3>> deepest;  // per blocker: depth, push direction
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider& other = Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return impl->BlocksMover(*mover, other);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                               const btCollisionObjectWrapper* b, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        bool moverIsA = a->getCollisionObject() == &mover->object;
        const btCollisionObject* other = moverIsA ? b->getCollisionObject() : a->getCollisionObject();
        btVector3 push = moverIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        auto& slot = deepest[Of(other).id];
        if (depth > slot.first) slot = {depth, push};
        return 0;
      }
    };
    for (int i = 0; i < kDepenetrationIterations; ++i) {
      Contacts contacts;
      contacts.impl = this;
      contacts.mover = &mover;
      world.contactTest(&mover.object, contacts);
      if (contacts.deepest.empty()) return;
      Vec3 push(0.0f);
      for (auto& [id, depthAndDir] : contacts.deepest)
        push += ToGlm(depthAndDir.second) * (depthAndDir.first + mover.mover.skinWidth * 0.5f);
      if (!Finite(push)) return;
      mover.position += push;
      ApplyPose(mover);
    }
  }

  struct MoveAttempt {
    Vec3 position;
    std::uint32_t flags = kCollidedNone;
    bool grounded = false;
    bool landedSteep = false;
  };

  static float FootY(const Collider& mover, Vec3 position) {
    btVector3 lo, hi;
    mover.btShape->getAabb(ToBt(position, mover.rotation), lo, hi);
    return lo.y();
  }

  MoveAttempt TryMove(Collider& mover, Vec3 start, Vec3 d, float step, bool snap) const {
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const float walkable = std::cos(glm::radians(std::clamp(mover.mover.slopeLimit, 0.0f, 90.0f))) - 1e-4f;
    MoveAttempt m;
    Vec3 pos = start;
    float rimLimitY = FootY(mover, start) + std::max(0.0f, mover.mover.stepOffset) + 1e-3f;

    // Up: the rising part of the move, then the step.
    float rise = std::max(d.y, 0.0f);
    float stepUsed = 0.0f;
    if (rise + step > 0.0f) {
      Sweep s = SweepMover(mover, pos, up * (rise + step));
      pos += up * s.travel;
      if (s.hit) m.flags |= kCollidedAbove;
      stepUsed = std::max(0.0f, s.travel - rise);
    }

    // Across: slide along what blocks the way.
    Vec3 wanted(d.x, 0.0f, d.z);
    Vec3 remaining = wanted;
    for (int i = 0; i < kSlideIterations && glm::length(remaining) > 1e-6f; ++i) {
      Sweep s = SweepMover(mover, pos, remaining);
      float length = glm::length(remaining);
      Vec3 dir = remaining / length;
      pos += dir * s.travel;
      if (!s.hit) break;
      Vec3 n = s.normal;
      if (IsGround(s, walkable, rimLimitY)) {
        m.flags |= kCollidedBelow;
      } else {
        m.flags |= kCollidedSides;
        // A wall: slide along it horizontally, never up it.
        n.y = 0.0f;
        float nl = glm::length(n);
        if (nl < 1e-6f) break;
        n /= nl;
      }
      Vec3 left = dir * (length - s.travel);
      remaining = left - n * glm::dot(left, n);
      if (glm::dot(remaining, wanted) <= 0.0f) break;  // pushed back into a corner: stop there
    }

    // Down: the falling part and the step taken back, looking a little further (or a step further,
    // to follow stairs down) for ground. A steep surface met on the way, such as the edge of a ledge
    // the mover leans on, is slid along, so the floor beside it is still found.
    float fall = std::max(-d.y, 0.0f) + stepUsed;
    float probe = 2.0f * mover.mover.skinWidth + (snap ? mover.mover.stepOffset : 0.0f);
    Vec3 motion = -up * (fall + probe);
    bool metSteep = false;
    for (int i = 0; i < kSlideIterations; ++i) {
      float length = glm::length(motion);
      if (length < 1e-6f) break;
      Vec3 dir = motion / length;
      Sweep s = SweepMover(mover, pos, motion);
      float free = std::max(0.0f, length - probe);  // the probe is only travelled onto ground
      if (!s.hit) {
        pos += dir * free;
        break;
      }
      if (IsGround(s, walkable, rimLimitY)) {
        pos += dir * s.travel;
        m.flags |= kCollidedBelow;
        m.grounded = true;
        break;
      }
      metSteep = true;
      m.flags |= kCollidedSides;
      float moved = std::min(s.travel, free);
      pos += dir * moved;
      Vec3 left = dir * (length - moved);
      motion = left - s.normal * glm::dot(left, s.normal);
    }
    m.landedSteep = metSteep && !m.grounded;
    m.position = pos;
    return m;
  }

  MoveResult Move(Collider& mover, Vec3 d) {
    Depenetrate(mover);
    bool moving = d.x != 0.0f || d.z != 0.0f;
    float step = mover.grounded && moving ? std::max(0.0f, mover.mover.stepOffset) : 0.0f;
    bool snap = mover.grounded && d.y <= 0.0f;
    MoveAttempt m = TryMove(mover, mover.position, d, 0.0f, snap);
    // Blocked on the flat: try again from a step up, and keep whichever got farther across. Trying
    // the flat move first keeps a crouched mover able to pass under a beam that a step would hit.
    if (step > 0.0f && (m.flags & kCollidedSides)) {
      MoveAttempt stepped = TryMove(mover, mover.position, d, step, snap);
      auto across = [&](const MoveAttempt& a) {
        Vec3 delta = a.position - mover.position;
        return delta.x * delta.x + delta.z * delta.z;
      };
      // A step that ends on a slope too steep to stand on was not a step.
      if (!stepped.landedSteep && across(stepped) > across(m) + 1e-8f) m = stepped;
    }
    mover.position = m.position;
    mover.grounded = m.grounded;
    ApplyPose(mover);
    return MoveResult{m.position, m.flags, m.grounded};
  }

  // --- triggers ---

  bool CanVisit(const Collider& trigger, const Collider& other) const {
    return &other != &trigger && other.enabled && !other.isTrigger && !other.isStatic &&
           (trigger.body == 0 || other.body != trigger.body) && !Ignored(trigger.id, other.id);
  }

  std::vector<ColliderId> Overlapping(Collider& trigger) {
    struct Cb : btCollisionWorld::ContactResultCallback {
      const Impl* impl;
      Collider* trigger;
      std::vector<ColliderId> found;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider& other = Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return impl->CanVisit(*trigger, other);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                               const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == &trigger->object ? b->getCollisionObject() : a->getCollisionObject();
        found.push_back(Of(other).id);
        return 0;
      }
    } cb;
    cb.impl = this;
    cb.trigger = &trigger;
    world.contactTest(&trigger.object, cb);
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
  }

  std::vector<TriggerEvent> UpdateTriggers() {
    OptimizeIfDirty();
    std::vector<TriggerEvent> events;
    for (auto& [id, c] : colliders) {
      Collider& trigger = *c;
      std::vector<ColliderId> now;
      if (trigger.isTrigger && trigger.enabled) now = Overlapping(trigger);
      if (now == trigger.overlaps) continue;
      std::vector<ColliderId> gone, came;
      std::set_difference(trigger.overlaps.begin(), trigger.overlaps.end(), now.begin(), now.end(),
                          std::back_inserter(gone));
      std::set_difference(now.begin(), now.end(), trigger.overlaps.begin(), trigger.overlaps.end(),
                          std::back_inserter(came));
      for (ColliderId other : gone) events.push_back({id, other, false});
      for (ColliderId other : came) events.push_back({id, other, true});
      trigger.overlaps = std::move(now);
    }
    for (const TriggerEvent& e : events) {
      Collider* trigger = Find(e.trigger);
      if (!trigger || !trigger->onTrigger) continue;
      TriggerCallback callback = trigger->onTrigger;  // the callback may replace itself
      callback(e);
    }
    return events;
  }

  void RemoveFromOverlaps(ColliderId gone) {
    for (auto& [id, c] : colliders) {
      auto it = std::lower_bound(c->overlaps.begin(), c->overlaps.end(), gone);
      if (it != c->overlaps.end() && *it == gone) c->overlaps.erase(it);
    }
  }
};

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::AddBox(Vec3 halfExtents, const ColliderSettings& settings) {
  auto c = std::make_unique<Impl::Collider>();
  c->halfExtents = SanitizeSize(halfExtents, "box half extent");
  c->btShape = Impl::MakeBox(c->halfExtents);
  return impl->Add(ColliderShape::Box, std::move(c), settings);
}

ColliderId PhysicsWorld::AddSphere(float radius, const ColliderSettings& settings) {
  auto c = std::make_unique<Impl::Collider>();
  c->radius = SanitizeSize(radius, "sphere radius");
  c->btShape = std::make_unique<btSphereShape>(c->radius);
  return impl->Add(ColliderShape::Sphere, std::move(c), settings);
}

ColliderId PhysicsWorld::AddCapsule(float radius, float height, const ColliderSettings& settings) {
  auto c = std::make_unique<Impl::Collider>();
  c->radius = SanitizeSize(radius, "capsule radius");
  c->height = SanitizeSize(height, "capsule height");
  c->btShape = Impl::MakeCapsule(c->radius, c->height);
  return impl->Add(ColliderShape::Capsule, std::move(c), settings);
}

namespace {

// Copies a mesh into Bullet's flat arrays, dropping triangles that would make it unsafe to read.
void FillMesh(const char* call, const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
              std::vector<float>& verts, std::vector<int>& tris) {
  verts.clear();
  tris.clear();
  verts.reserve(vertices.size() * 3);
  for (Vec3 v : vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  int vertexCount = int(vertices.size());
  int dropped = 0;
  if (triangles.size() % 3 != 0)
    Log::Warning(std::string("PhysicsWorld::") + call + ": the index list is not a multiple of 3; the last " +
                 std::to_string(triangles.size() % 3) + " indices are ignored.");
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    bool valid = true;
    for (std::size_t k = 0; k < 3; ++k) {
      int index = triangles[t + k];
      valid = valid && index >= 0 && index < vertexCount && Finite(vertices[std::size_t(index)]);
    }
    if (!valid) {
      ++dropped;
      continue;
    }
    tris.insert(tris.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
  }
  if (dropped > 0)
    Log::Warning(std::string("PhysicsWorld::") + call + ": dropped " + std::to_string(dropped) +
                 " triangles with an index outside 0.." + std::to_string(vertexCount - 1) + " or a non-finite corner.");
}

}  // namespace

ColliderId PhysicsWorld::AddMesh(std::vector<Vec3> vertices, std::vector<int> triangles,
                                 const ColliderSettings& settings) {
  auto c = std::make_unique<Impl::Collider>();
  FillMesh("AddMesh", vertices, triangles, c->meshVerts, c->meshTris);
  c->btShape = std::make_unique<btEmptyShape>();
  ColliderId id = impl->Add(ColliderShape::Mesh, std::move(c), settings);
  impl->BuildMeshShape(*impl->Find(id));
  return id;
}

void PhysicsWorld::SetMeshTriangles(ColliderId id, std::vector<Vec3> vertices, std::vector<int> triangles) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetMeshTriangles");
  if (!c || c->shape != ColliderShape::Mesh) return;
  FillMesh("SetMeshTriangles", vertices, triangles, c->meshVerts, c->meshTris);
  impl->BuildMeshShape(*c);
}

void PhysicsWorld::Remove(ColliderId id) {
  auto it = impl->colliders.find(id);
  if (it == impl->colliders.end()) return;  // removing twice is harmless
  Impl::Collider& c = *it->second;
  for (ColliderId partner : c.ignoredWith) {
    impl->ignoredPairs.erase(PairKey(id, partner));
    if (Impl::Collider* p = impl->Find(partner)) std::erase(p->ignoredWith, id);
  }
  impl->world.removeCollisionObject(&c.object);
  impl->colliders.erase(it);
  impl->RemoveFromOverlaps(id);
}

bool PhysicsWorld::Exists(ColliderId id) const { return impl->Find(id) != nullptr; }
std::size_t PhysicsWorld::ColliderCount() const { return impl->colliders.size(); }

void PhysicsWorld::SetPose(ColliderId id, Vec3 position, Quat rotation) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetPose");
  if (!c) return;
  if (!Finite(position)) {
    Log::Warning("PhysicsWorld::SetPose: collider " + std::to_string(id) +
                 " was given a non-finite position; it stays where it is.");
    return;
  }
  Quat q = SanitizeRotation(rotation);
  if (c->position == position && c->rotation == q) return;
  c->position = position;
  c->rotation = q;
  impl->ApplyPose(*c);
}

Vec3 PhysicsWorld::Position(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->position : Vec3(0.0f);
}

Quat PhysicsWorld::Rotation(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->rotation : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetBoxHalfExtents(ColliderId id, Vec3 halfExtents) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetBoxHalfExtents");
  if (!c || c->shape != ColliderShape::Box) return;
  Vec3 h = SanitizeSize(halfExtents, "box half extent");
  if (h == c->halfExtents) return;
  c->halfExtents = h;
  impl->ReplaceShape(*c, Impl::MakeBox(h));
}

void PhysicsWorld::SetSphereRadius(ColliderId id, float radius) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetSphereRadius");
  if (!c || c->shape != ColliderShape::Sphere) return;
  float r = SanitizeSize(radius, "sphere radius");
  if (r == c->radius) return;
  c->radius = r;
  impl->ReplaceShape(*c, std::make_unique<btSphereShape>(r));
}

void PhysicsWorld::SetCapsuleSize(ColliderId id, float radius, float height) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetCapsuleSize");
  if (!c || c->shape != ColliderShape::Capsule) return;
  float r = SanitizeSize(radius, "capsule radius");
  float h = SanitizeSize(height, "capsule height");
  if (r == c->radius && h == c->height) return;
  c->radius = r;
  c->height = h;
  impl->ReplaceShape(*c, Impl::MakeCapsule(r, h));
}

void PhysicsWorld::SetMeshScale(ColliderId id, Vec3 scale) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetMeshScale");
  if (!c || c->shape != ColliderShape::Mesh) return;
  if (!Finite(scale)) {
    Log::Warning("PhysicsWorld::SetMeshScale: collider " + std::to_string(id) +
                 " was given a non-finite scale; it keeps its size.");
    return;
  }
  // Bullet's mesh tree cannot take a mirroring scale; a mirrored level piece keeps its size unmirrored.
  scale = glm::abs(scale);
  if (scale == c->meshScale) return;
  c->meshScale = scale;
  impl->BuildMeshShape(*c);
}

ColliderShape PhysicsWorld::Shape(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->shape : ColliderShape::Box;
}

Vec3 PhysicsWorld::BoxHalfExtents(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->halfExtents : Vec3(0.0f);
}

float PhysicsWorld::Radius(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->radius : 0.0f;
}

float PhysicsWorld::CapsuleHeight(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->height : 0.0f;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetLayer")) c->layer = Impl::SanitizeLayer(layer);
}
int PhysicsWorld::Layer(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->layer : 0;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetEnabled")) c->enabled = enabled;
}
bool PhysicsWorld::IsEnabled(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c && c->enabled;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetTrigger")) c->isTrigger = isTrigger;
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c && c->isTrigger;
}

void PhysicsWorld::SetBody(ColliderId id, std::uint64_t body) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetBody")) c->body = body;
}
void PhysicsWorld::SetStatic(ColliderId id, bool isStatic) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetStatic")) c->isStatic = isStatic;
}
bool PhysicsWorld::IsStatic(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c && c->isStatic;
}

void PhysicsWorld::SetFreezeRotation(ColliderId id, bool freeze) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetFreezeRotation")) c->freezeRotation = freeze;
}
bool PhysicsWorld::FreezeRotation(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c && c->freezeRotation;
}

void PhysicsWorld::SetUserHandle(ColliderId id, std::uint64_t handle) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetUserHandle")) c->userHandle = handle;
}
std::uint64_t PhysicsWorld::UserHandle(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->userHandle : 0;
}

void PhysicsWorld::IgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
  Impl::Collider* ca = impl->FindOrWarn(a, "IgnoreCollision");
  Impl::Collider* cb = impl->FindOrWarn(b, "IgnoreCollision");
  if (!ca || !cb || a == b) return;
  std::uint64_t key = PairKey(a, b);
  if (ignore) {
    if (!impl->ignoredPairs.insert(key).second) return;
    ca->ignoredWith.push_back(b);
    cb->ignoredWith.push_back(a);
  } else {
    if (impl->ignoredPairs.erase(key) == 0) return;
    std::erase(ca->ignoredWith, b);
    std::erase(cb->ignoredWith, a);
  }
}

bool PhysicsWorld::IsCollisionIgnored(ColliderId a, ColliderId b) const { return impl->Ignored(a, b); }

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) const {
  std::optional<Impl::RayQuery> q = Impl::MakeQuery(origin, direction, maxDistance, mask, triggers);
  if (!q) return std::nullopt;
  std::vector<RayHit> hits;
  impl->CastRay(*q, true, hits);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RayHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                             LayerMask mask, QueryTriggers triggers) const {
  std::vector<RayHit> hits;
  std::optional<Impl::RayQuery> q = Impl::MakeQuery(origin, direction, maxDistance, mask, triggers);
  if (q) impl->CastRay(*q, false, hits);
  return hits;
}

void PhysicsWorld::SetTriggerCallback(ColliderId trigger, TriggerCallback callback) {
  if (Impl::Collider* c = impl->FindOrWarn(trigger, "SetTriggerCallback")) c->onTrigger = std::move(callback);
}

std::vector<TriggerEvent> PhysicsWorld::UpdateTriggers() { return impl->UpdateTriggers(); }

std::vector<ColliderId> PhysicsWorld::TriggerOverlaps(ColliderId trigger) const {
  Impl::Collider* c = impl->Find(trigger);
  return c ? c->overlaps : std::vector<ColliderId>{};
}

void PhysicsWorld::SetMoverSettings(ColliderId id, const MoverSettings& settings) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetMoverSettings");
  if (!c) return;
  MoverSettings s = settings;
  if (!std::isfinite(s.stepOffset)) s.stepOffset = MoverSettings{}.stepOffset;
  if (!std::isfinite(s.slopeLimit)) s.slopeLimit = MoverSettings{}.slopeLimit;
  if (!std::isfinite(s.skinWidth)) s.skinWidth = MoverSettings{}.skinWidth;
  s.stepOffset = std::max(0.0f, s.stepOffset);
  s.skinWidth = std::max(0.0f, s.skinWidth);
  c->mover = s;
}

MoverSettings PhysicsWorld::GetMoverSettings(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->mover : MoverSettings{};
}

MoveResult PhysicsWorld::MoveCapsule(ColliderId id, Vec3 displacement) {
  Impl::Collider* c = impl->FindOrWarn(id, "MoveCapsule");
  if (!c) return MoveResult{};
  if (c->shape == ColliderShape::Mesh) {
    Log::Warning("PhysicsWorld::MoveCapsule: collider " + std::to_string(id) +
                 " is a triangle mesh, which cannot be moved by sweeping; use a capsule.");
    return MoveResult{c->position, kCollidedNone, c->grounded};
  }
  if (!Finite(displacement)) {
    Log::Warning("PhysicsWorld::MoveCapsule: collider " + std::to_string(id) +
                 " was given a non-finite displacement; it stays where it is.");
    return MoveResult{c->position, kCollidedNone, c->grounded};
  }
  impl->OptimizeIfDirty();
  return impl->Move(*c, displacement);
}

bool PhysicsWorld::IsGrounded(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c && c->grounded;
}

TriangleSoup PhysicsWorld::CollectStaticTriangles(LayerMask mask) const {
  TriangleSoup soup;
  for (auto& [id, cp] : impl->colliders) {
    const Impl::Collider& c = *cp;
    if (!c.enabled || !c.isStatic || c.isTrigger || (mask & LayerBit(c.layer)) == 0) continue;
    std::vector<Vec3> local;
    std::vector<int> tris;
    switch (c.shape) {
      case ColliderShape::Box: {
        Vec3 h = c.halfExtents;
        for (int i = 0; i < 8; ++i)
          local.push_back(Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
        // Corner i has bit 0 = +X, bit 1 = +Y, bit 2 = +Z; each face wound counter-clockwise from outside.
        tris = {0, 4, 6, 0, 6, 2,   // -X
                1, 3, 7, 1, 7, 5,   // +X
                0, 1, 5, 0, 5, 4,   // -Y
                2, 6, 7, 2, 7, 3,   // +Y
                0, 2, 3, 0, 3, 1,   // -Z
                4, 5, 7, 4, 7, 6};  // +Z
        break;
      }
      case ColliderShape::Sphere:
        AppendCapsuleTriangles(c.radius, 0.0f, local, tris);
        break;
      case ColliderShape::Capsule:
        AppendCapsuleTriangles(c.radius, c.SegmentHalf(), local, tris);
        break;
      case ColliderShape::Mesh:
        for (std::size_t i = 0; i + 2 < c.meshVerts.size(); i += 3)
          local.push_back(Vec3(c.meshVerts[i], c.meshVerts[i + 1], c.meshVerts[i + 2]) * c.meshScale);
        tris = c.meshTris;
        break;
    }
    int base = int(soup.verts.size() / 3);
    for (Vec3 v : local) {
      Vec3 w = c.position + c.rotation * v;
      soup.verts.insert(soup.verts.end(), {w.x, w.y, w.z});
    }
    for (int index : tris) soup.tris.push_back(base + index);
  }
  return soup;
}
