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
    if (c->As<TriggerListener>()) listeners.emplace_back(c.get());
  for (Ref<Component>& ref : listeners) {
    Component* c = ref.Get();
    Collider* arg = other.Get();
    if (!c || !arg || c->IsDestroyPending()) continue;
    if (auto* b = c->As<Behaviour>(); b && !b->isActiveAndEnabled()) continue;
    auto* listener = c->As<TriggerListener>();
    if (entered)
      listener->OnTriggerEnter(arg);
    else
      listener->OnTriggerExit(arg);
  }
}

}  // namespace

// The running engine's trigger listeners that the colliders have not taken in yet. A listener is
// made before it is put on its object, so it is looked for at the next step, once it is there.
struct TriggerHearing {
  std::vector<TriggerListener*> unplaced;  // made, not yet seen on an object
  bool changed = false;  // one was placed or destroyed since the colliders last looked
};

TriggerListener::TriggerListener() {
  if (Engine::Exists()) Engine::Get().Service<TriggerHearing>().unplaced.push_back(this);
}

TriggerListener::~TriggerListener() {
  if (!Engine::Exists()) return;
  if (TriggerHearing* h = Engine::Get().FindService<TriggerHearing>()) {
    std::erase(h->unplaced, this);
    h->changed = true;
  }
}

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem& PhysicsSystem::Get() { return Engine::Get().GetSystem<PhysicsSystem>(); }

PhysicsSystem::~PhysicsSystem() {
  // Colliders that outlive the system (none do in a running engine) forget their entries.
  for (Collider* c : colliders_) {
    if (!c) continue;
    c->system_ = nullptr;
    c->id_ = kNoCollider;
    c->queued_ = false;
  }
}

void PhysicsSystem::Register(Collider* collider) {
  collider->place_ = colliders_.size();
  colliders_.push_back(collider);
}

void PhysicsSystem::Unregister(Collider* collider) {
  world_.Remove(collider->id_);
  // A scene unloading takes thousands of colliders away: each leaves a hole where it stood, and the
  // list closes up (in order) once half of it is holes.
  if (collider->place_ < colliders_.size() && colliders_[collider->place_] == collider) {
    colliders_[collider->place_] = nullptr;
    if (++holes_ * 2 > colliders_.size()) {
      std::erase(colliders_, nullptr);
      for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->place_ = i;
      holes_ = 0;
    }
  } else if (auto at = std::find(colliders_.begin(), colliders_.end(), collider); at != colliders_.end()) {
    colliders_.erase(at);  // not where it was noted (never expected): taken out the slow way
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i]) colliders_[i]->place_ = i;
  }
  if (collider->queued_) {
    if (collider->queuePlace_ < changed_.size() && changed_[collider->queuePlace_] == collider)
      changed_[collider->queuePlace_] = nullptr;
    else
      std::erase(changed_, collider);
    if (!batch_.empty()) std::erase(batch_, collider);  // gone while SyncChanged works through it
    collider->queued_ = false;
  }
  collider->system_ = nullptr;
  collider->id_ = kNoCollider;
}

void PhysicsSystem::Queue(Collider* collider) {
  if (collider->queued_) return;
  collider->queued_ = true;
  collider->queuePlace_ = changed_.size();
  changed_.push_back(collider);
}

void PhysicsSystem::SyncChanged(bool movingOnly) {
  if (changed_.empty()) return;
  batch_.swap(changed_);
  std::erase(batch_, nullptr);  // taken away since they were queued
  // In creation order, as a walk over every collider goes: the broadphase tree, and with it which
  // of two equally near sweep hits Bullet meets first, depends on the order of the updates.
  // Sorted by the ids copied beside them: a comparison that fetched both colliders would fetch
  // each of a thousand soldiers' colliders many times over.
  order_.clear();
  for (Collider* c : batch_) order_.emplace_back(c->id_, c);
  std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order_.size(); ++i) batch_[i] = order_[i].second;
  for (std::size_t i = 0; i < batch_.size(); ++i) {
    Collider* c = batch_[i];
    if (movingOnly && c->syncedStatic_ && c->isStatic) {
      c->queuePlace_ = changed_.size();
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
  for (Collider* c : colliders_)
    if (c) c->SyncToWorld(world_, false);
}

void PhysicsSystem::SyncMovingColliders() { SyncChanged(true); }

void PhysicsSystem::LookForListeners() {
  TriggerHearing* h = Engine::Get().FindService<TriggerHearing>();
  if (!h || (!h->changed && h->unplaced.empty())) return;
  std::erase_if(h->unplaced, [&](TriggerListener* listener) {
    auto* c = dynamic_cast<Component*>(listener);
    if (!c || !c->gameObject()) return false;
    h->changed = true;
    return true;
  });
  if (!h->changed) return;
  h->changed = false;
  // Listeners come and go rarely (none in a mission): every collider looks at its object again.
  for (Collider* c : colliders_)
    if (c) c->LookForListeners();
}

void PhysicsSystem::Step(float) {
  SyncChanged(false);
  LookForListeners();
  for (const TriggerEvent& e : world_.UpdateTriggers()) Dispatch(e);
}

void PhysicsSystem::Dispatch(const TriggerEvent& e) {
  Ref<Collider> trigger(FromUserHandle(world_.UserHandle(e.trigger)));
  Ref<Collider> other(FromUserHandle(world_.UserHandle(e.other)));
  if (!trigger || !other) return;
  auto& call = e.entered ? trigger->onTriggerEnter : trigger->onTriggerExit;
  if (call) {
    auto copy = call.function();  // the handler may replace itself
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
