// Ray casts on the collision world. Rays on boxes, spheres and capsules are solved exactly here
// (Bullet's convex ray casts are a few millimetres off and round box edges); Bullet walks its
// broadphase for the candidates and casts rays on triangle meshes.
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorldImpl.h"

using namespace physics_internal;

namespace {

// Cap on the length of a cast. The default maxDistance is infinite, and CastRay needs a finite end
// point, so MakeQuery cuts it to this.
constexpr float kMaxRayDistance = 100000.0f;

// First hit of a ray on a solid, in the solid's local frame; `direction` is unit length.
// Origins inside the solid give no hit.
struct LocalHit {
  float distance;
  // Still in the solid's own frame; RayVsCollider turns it back into world space.
  Vec3 normal;
};

// Slab test: the ray is inside the box while it is between all three pairs of faces, so the hit is
// the latest entry, provided it comes no later than the earliest exit. With half extents of 1, an
// origin at x = -3 and a direction of +X, the X slab gives t1 = 2 and t2 = 4: a hit at distance 2
// with normal -X.
std::optional<LocalHit> RayBox(Vec3 origin, Vec3 direction, Vec3 half, float limit) {
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  Vec3 normal(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    // Parallel to this pair of faces: dividing would give infinities or NaN. The ray either misses
    // altogether or the axis sets no bound; an origin level with a face still counts as between
    // them.
    if (std::fabs(direction[axis]) < 1e-12f) {
      if (std::fabs(origin[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    float t1 = (-half[axis] - origin[axis]) / direction[axis];
    float t2 = (half[axis] - origin[axis]) / direction[axis];
    if (t1 > t2) std::swap(t1, t2);
    // Strictly greater, so a ray that meets an edge or corner exactly keeps the normal of the
    // lowest axis.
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

// Solves the quadratic for a unit direction, which makes its leading factor 1. An origin 5 away,
// aimed at the centre of a sphere of radius 1, gives c = 24, b = -5 and disc = 1, so t = 5 - 1 =
// 4.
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
  // A sphere of radius 0 has no usable offset from its centre, so the normal falls back to facing
  // the ray.
  return LocalHit{t, len > 1e-12f ? n / len : -direction};
}

// Capsule along local Y: the segment from (0, -segmentHalf, 0) to (0, segmentHalf, 0), swept by `radius`.
std::optional<LocalHit> RayCapsule(Vec3 origin, Vec3 direction, float radius, float segmentHalf,
                                   float limit) {
  // The point of the segment closest to the origin; nearer to it than the radius means the origin
  // is inside the capsule.
  Vec3 nearest(0.0f, std::clamp(origin.y, -segmentHalf, segmentHalf), 0.0f);
  Vec3 offset = origin - nearest;
  if (glm::dot(offset, offset) < radius * radius) return std::nullopt;  // inside
  std::optional<LocalHit> best;
  auto consider = [&](std::optional<LocalHit> hit) {
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  };
  // Squared length of the direction across the axis. Near 0 the ray runs along Y and can only
  // enter through an end, so the side is skipped and the division by `a` avoided.
  float a = direction.x * direction.x + direction.z * direction.z;
  if (a > 1e-12f) {
    float b = origin.x * direction.x + origin.z * direction.z;
    float c = origin.x * origin.x + origin.z * origin.z - radius * radius;
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float t = (-b - std::sqrt(disc)) / a;
      float y = origin.y + direction.y * t;
      // The quadratic describes an endless cylinder; a crossing beyond the segment's ends is left
      // to the end spheres.
      if (t >= 0.0f && t <= limit && std::fabs(y) <= segmentHalf) {
        Vec3 p = origin + direction * t;
        Vec3 n(p.x, 0.0f, p.z);
        float len = glm::length(n);
        consider(LocalHit{t, len > 1e-12f ? n / len : -direction});
      }
    }
  }
  // Whole spheres will do for the rounded ends: their inner halves lie within the capsule, so a
  // hit there is never nearer than the true point of entry.
  consider(RaySphere(origin, direction, Vec3(0.0f, segmentHalf, 0.0f), radius, limit));
  consider(RaySphere(origin, direction, Vec3(0.0f, -segmentHalf, 0.0f), radius, limit));
  return best;
}


}  // namespace

// Disabled colliders stay in the broadphase, since SetEnabled only changes the flag, so they have
// to be turned away here.
bool PhysicsWorld::Impl::RayAccepts(const Collider& c, const RayQuery& q) const {
  return c.enabled && (q.mask & LayerBit(c.layer)) != 0 && (q.hitTriggers || !c.isTrigger);
}

// Moves the ray into the collider's frame, where the shape is centred and unrotated. Stored
// rotations are kept at unit length, so the conjugate is the inverse and distances found locally
// hold in the world.
std::optional<RayHit> PhysicsWorld::Impl::RayVsCollider(Collider& c, const RayQuery& q, float limit) const {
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
      // Bullet takes the mesh's world transform itself, so this case uses the world-space ray and
      // returns a finished hit.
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

std::optional<RayHit> PhysicsWorld::Impl::RayVsMesh(Collider& c, const RayQuery& q, float limit) const {
  if (c.meshTris.empty()) return std::nullopt;
  struct NearestTriangle : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    // Returning the fraction and storing it as the closest so far makes Bullet pass over triangles
    // farther along the ray.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } nearest;
  btVector3 from = ToBt(q.origin);
  // The segment is exactly `limit` long, so a hit fraction converts straight to distance: 0.2 of a
  // limit of 50 is 10.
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

// Ids count up as colliders are added, so of two equal distances the collider made first wins,
// whatever order the broadphase visits them in.
bool PhysicsWorld::Impl::Before(const RayHit& a, const RayHit& b) {
  return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
}

// Walks the broadphase along the ray; with `closestOnly` the walk shrinks to the best hit so far.
void PhysicsWorld::Impl::CastRay(const RayQuery& q, bool closestOnly, std::vector<RayHit>& hits) {
  struct Walk : btBroadphaseRayCallback {
    Impl* impl;
    const RayQuery* query;
    bool closestOnly;
    std::vector<RayHit>* hits;
    bool process(const btBroadphaseProxy* proxy) override {
      Collider& c = Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!impl->RayAccepts(c, *query)) return true;
      // The exact shape tests accept a distance equal to the limit, so a tie with the best hit
      // still comes back and Before can settle it by id.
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
    // A zero component gets a huge inverse in place of a division by zero.
    walk.m_rayDirectionInverse[i] = q.direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / q.direction[i];
    walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
  }
  // The broadphase keeps strictly nearer boxes only; reach a hair further so that a surface at
  // exactly maxDistance is still tested (the exact tests above apply the real limit).
  float reach = q.maxDistance * (1.0f + 1e-5f) + 1e-4f;
  // In world units, as the direction is unit length: a maxDistance of 10 reaches about 10.0002.
  walk.m_lambda_max = reach;
  OptimizeIfDirty();
  broadphase.rayTest(ToBt(q.origin), ToBt(q.origin + q.direction * reach), walk);
  // Matters to RaycastAll; a closest-only walk holds one hit at most.
  std::sort(hits.begin(), hits.end(), Before);
}

std::optional<PhysicsWorld::Impl::RayQuery> PhysicsWorld::Impl::MakeQuery(Vec3 origin, Vec3 direction, float maxDistance,
                                                                  LayerMask mask, QueryTriggers triggers) {
  // NaN needs its own check because it would pass `<= 0`. Infinity is let through and capped
  // below.
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f || mask == 0)
    return std::nullopt;
  float len = glm::length(direction);
  if (!(len > 1e-12f)) return std::nullopt;
  // Callers may pass a direction of any length; normalizing it here keeps maxDistance and hit
  // distances in world units.
  return RayQuery{origin, direction / len, std::min(maxDistance, kMaxRayDistance), mask,
                  triggers == QueryTriggers::Hit};
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) const {
  std::optional<Impl::RayQuery> q = Impl::MakeQuery(origin, direction, maxDistance, mask, triggers);
  if (!q) return std::nullopt;
  std::vector<RayHit> hits;
  impl->CastRay(*q, true, hits);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

// A query that MakeQuery refuses, such as one with a zero direction or an empty mask, gives an
// empty list.
std::vector<RayHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                             LayerMask mask, QueryTriggers triggers) const {
  std::vector<RayHit> hits;
  std::optional<Impl::RayQuery> q = Impl::MakeQuery(origin, direction, maxDistance, mask, triggers);
  if (q) impl->CastRay(*q, false, hits);
  return hits;
}
