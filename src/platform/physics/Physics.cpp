// The physics facade and the engine system behind it: one collision world per engine, colliders
// brought up to date before every query and every step, trigger events handed to the game.
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace {

Collider* FromUserHandle(std::uint64_t packed) {
  Handle h{std::uint32_t(packed >> 32), std::uint32_t(packed & 0xFFFFFFFFu)};
  return dynamic_cast<Collider*>(ObjectTable::Resolve(h));
}

RaycastHit ToRaycastHit(const RayHit& hit) {
  RaycastHit r;
  r.point = hit.point;
  r.normal = hit.normal;
  r.distance = hit.distance;
  r.collider = Ref<Collider>(FromUserHandle(hit.userHandle));
  return r;
}

// Calls the active, enabled trigger listeners on `object` about `other`.
void NotifyListeners(SceneObject* object, Ref<Collider> other, bool entered) {
  if (!object) return;
  std::vector<Ref<Component>> listeners;  // gathered first: a listener may add or remove components
  for (auto& c : object->components())
    if (dynamic_cast<TriggerListener*>(c.get())) listeners.emplace_back(c.get());
  for (Ref<Component>& ref : listeners) {
    Component* c = ref.Get();
    Collider* arg = other.Get();
    if (!c || !arg || c->IsDestroyPending()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    auto* listener = dynamic_cast<TriggerListener*>(c);
    if (entered)
      listener->OnTriggerEnter(arg);
    else
      listener->OnTriggerExit(arg);
  }
}

}  // namespace

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem& PhysicsSystem::Get() { return Engine::Get().GetSystem<PhysicsSystem>(); }

PhysicsSystem::~PhysicsSystem() {
  // Colliders that outlive the system (none do in a running engine) forget their entries.
  for (Collider* c : colliders_) {
    c->system_ = nullptr;
    c->id_ = kNoCollider;
    c->queued_ = false;
  }
}

void PhysicsSystem::Register(Collider* collider) { colliders_.push_back(collider); }

void PhysicsSystem::Unregister(Collider* collider) {
  world_.Remove(collider->id_);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), collider), colliders_.end());
  if (collider->queued_) {
    changed_.erase(std::remove(changed_.begin(), changed_.end(), collider), changed_.end());
    batch_.erase(std::remove(batch_.begin(), batch_.end(), collider), batch_.end());
    collider->queued_ = false;
  }
  collider->system_ = nullptr;
  collider->id_ = kNoCollider;
}

void PhysicsSystem::Queue(Collider* collider) {
  if (collider->queued_) return;
  collider->queued_ = true;
  changed_.push_back(collider);
}

void PhysicsSystem::SyncChanged(bool movingOnly) {
  if (changed_.empty()) return;
  batch_.swap(changed_);
  // In creation order, as a walk over every collider goes: the broadphase tree, and with it which
  // of two equally near sweep hits Bullet meets first, depends on the order of the updates.
  std::sort(batch_.begin(), batch_.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  for (std::size_t i = 0; i < batch_.size(); ++i) {
    Collider* c = batch_[i];
    if (movingOnly && c->syncedStatic_ && c->isStatic) {
      changed_.push_back(c);  // still queued
      continue;
    }
    c->queued_ = false;
    c->SyncToWorld(world_, false);
  }
  batch_.clear();
}

void PhysicsSystem::SyncTransforms() {
  SyncChanged(false);
  for (Collider* c : colliders_) c->SyncToWorld(world_, false);
}

void PhysicsSystem::SyncMovingColliders() { SyncChanged(true); }

void PhysicsSystem::Step(float) {
  SyncChanged(false);
  for (const TriggerEvent& e : world_.UpdateTriggers()) Dispatch(e);
}

void PhysicsSystem::Dispatch(const TriggerEvent& e) {
  Ref<Collider> trigger(FromUserHandle(world_.UserHandle(e.trigger)));
  Ref<Collider> other(FromUserHandle(world_.UserHandle(e.other)));
  if (!trigger || !other) return;
  auto& call = e.entered ? trigger->onTriggerEnter : trigger->onTriggerExit;
  if (call) {
    auto copy = call;  // the handler may replace itself
    copy(other.Get());
  }
  if (trigger && other) NotifyListeners(trigger->gameObject(), other, e.entered);
  if (trigger && other) NotifyListeners(other->gameObject(), trigger, e.entered);
}

// ---------------------------------------------------------------- Physics

PhysicsWorld& Physics::World() { return PhysicsSystem::Get().world(); }

void Physics::SyncTransforms() { PhysicsSystem::Get().SyncTransforms(); }

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers) {
  PhysicsSystem& system = PhysicsSystem::Get();
  system.SyncMovingColliders();
  std::optional<RayHit> hit = system.world().Raycast(origin, direction, maxDistance, mask, triggers);
  if (!hit) return std::nullopt;
  RaycastHit r = ToRaycastHit(*hit);
  if (!r.collider) return std::nullopt;
  return r;
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
  PhysicsSystem& system = PhysicsSystem::Get();
  system.SyncMovingColliders();
  std::vector<RaycastHit> out;
  for (const RayHit& hit : system.world().RaycastAll(origin, direction, maxDistance, mask, triggers)) {
    RaycastHit r = ToRaycastHit(hit);
    if (r.collider) out.push_back(std::move(r));
  }
  return out;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Warning("Physics::IgnoreCollision needs two colliders; one of them is missing, so nothing changes.");
    return;
  }
  a->EnsureInWorld();
  b->EnsureInWorld();
  World().IgnoreCollision(a->id_, b->id_, ignore);
}

void Physics::CollectStaticGeometry(std::vector<float>& verts, std::vector<int>& tris, LayerMask mask) {
  PhysicsSystem& system = PhysicsSystem::Get();
  system.SyncTransforms();
  TriangleSoup soup = system.world().CollectStaticTriangles(mask);
  int base = int(verts.size() / 3);
  verts.insert(verts.end(), soup.verts.begin(), soup.verts.end());
  for (int index : soup.tris) tris.push_back(base + index);
}
