// The kinematic capsule mover: sweeps up (rise and step), across (sliding along walls) and down
// (falling, following stairs, snapping to ground), after pushing out of anything it starts inside.
// Only the caller moves a capsule; nothing here runs on its own.
#include <map>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/physics/PhysicsWorldImpl.h"

using namespace physics_internal;

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;

}  // namespace

bool PhysicsWorld::Impl::BlocksMover(const Collider& mover, const Collider& other) const {
  return &other != &mover && other.enabled && !other.isTrigger &&
         (mover.mover.collisionMask & LayerBit(other.layer)) != 0 && !Ignored(mover, other);
}

// Sweeps the mover's shape from `from` by `motion`. Surfaces the motion leaves (or grazes) are
// not hits: a mover resting on a floor slides across it freely.
PhysicsWorld::Impl::Sweep PhysicsWorld::Impl::SweepMover(Collider& mover, Vec3 from, Vec3 motion) const {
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
bool PhysicsWorld::Impl::IsGround(const Sweep& s, float walkable, float rimLimitY) const {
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
void PhysicsWorld::Impl::Depenetrate(Collider& mover) {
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

float PhysicsWorld::Impl::FootY(const Collider& mover, Vec3 position) {
  btVector3 lo, hi;
  mover.btShape->getAabb(ToBt(position, mover.rotation), lo, hi);
  return lo.y();
}

PhysicsWorld::Impl::MoveAttempt PhysicsWorld::Impl::TryMove(Collider& mover, Vec3 start, Vec3 d, float step, bool snap) const {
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

MoveResult PhysicsWorld::Impl::Move(Collider& mover, Vec3 d) {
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
