/*
 * Carries the runtime side of the object model: activity, component ownership, the transform tree
 * and the per-class record behind component lookups. A transform stores local values; a set marks
 * its subtree dirty and tells watchers, and the world matrix is worked out again when next read,
 * parents before children. Activity is cached per object and pushed down the tree on a change,
 * after which the engine hears what the state was before. Routines, delayed calls and destruction
 * are passed on to the engine, which keeps their state.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstring>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

// ---------------------------------------------------------------- Component / Behaviour

namespace {
/// The engine's records of the component classes it has met, one per concrete class.
struct ComponentClasses {
  // Components keep a raw pointer to their record in class_, so each record sits behind a
  // unique_ptr: a rehash of the map moves the pointers, not the records.
  std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> byType;
};
}  // namespace

// Each table counts from 0 by itself, so service types leave no holes in the lookup numbers that
// index ComponentClass::is.
std::size_t engine_detail::NewTypeNumber(TypeTable table) {
  static std::size_t next[2] = {};  // counts types, not engines: see TypeNumber
  return next[static_cast<int>(table)]++;
}

// typeid(*this) gives the dynamic type, so components of one concrete class share a record, made
// when the first of them is asked.
const ComponentClass* Component::FindClass() const {
  if (!Engine::Exists()) return nullptr;
  auto& slot = Engine::Get().Service<ComponentClasses>().byType[std::type_index(typeid(*this))];
  if (!slot) {
    slot = std::make_unique<ComponentClass>();
    slot->type = &typeid(*this);
  }
  // Only a component on an object is whole: in a constructor or destructor its class reads as
  // a base, which must not stick to it.
  if (owner_) class_ = slot.get();
  return slot.get();
}

// Stores the outcome of a dynamic_cast made in As(). Growth fills with 0, "not learned": index 5
// on a record of size 2 resizes it to 6 and leaves places 2 to 4 open.
void Component::Learn(std::size_t index, bool is) const {
  ComponentClass* k = const_cast<ComponentClass*>(class_ ? class_ : FindClass());
  // A component half destroyed reads as its base class; what it answers then is not its class's.
  if (!k || *k->type != typeid(*this)) return;
  if (k->is.size() <= index) k->is.resize(index + 1, 0);
  k->is[index] = is ? 1 : -1;
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  // Written before the engine is told, so whatever it runs in response reads the new state.
  enabled_ = value;
  if (Engine::Exists()) Engine::Get().BehaviourEnabledChanged(this);
}

// Asks for an object active in the hierarchy but does not look at enabled_. A refused routine is
// dropped with the parameter when this returns.
void Behaviour::StartRoutine(const std::string& name, Routine routine) {
  if (!gameObject() || !gameObject()->ActiveInHierarchy()) {
    Log::Warning("Routine \"" + name + "\" not started: object \"" + (gameObject() ? gameObject()->name : "?") +
                 "\" is inactive. Activate it before starting routines.");
    return;
  }
  Engine::Get().StartRoutine(this, name, std::move(routine));
}
// A null name stands for every routine of this behaviour, a pointer for those under that name;
// CancelInvoke uses the same convention.
void Behaviour::StopRoutine(const std::string& name) { Engine::Get().StopRoutines(this, &name); }
void Behaviour::StopAllRoutines() { Engine::Get().StopRoutines(this, nullptr); }
bool Behaviour::IsRoutineRunning(const std::string& name) const { return Engine::Get().IsRoutineRunning(this, name); }

void Behaviour::Invoke(const std::string& name, float seconds, std::function<void()> call) {
  Engine::Get().AddDelayedCall(this, name, seconds, std::move(call));
}
void Behaviour::CancelInvoke(const std::string& name) { Engine::Get().CancelDelayedCalls(this, &name); }
void Behaviour::CancelInvoke() { Engine::Get().CancelDelayedCalls(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const { return Engine::Get().IsInvoking(this, name); }

// ---------------------------------------------------------------- Transform

void Transform::MarkDirty() {
  if (dirty_) return;  // children of a dirty transform are already dirty (and their watchers told)
  dirty_ = true;
  ++worldChanges_;
  NotifyWatchers();
  for (Transform* c : children_) c->MarkDirty();
}

// Watchers are not owned here. Each is unlinked and its watched_ cleared, so it sees nullptr
// rather than a pointer to a dead transform.
Transform::~Transform() {
  while (TransformWatcher* w = watchers_) {
    watchers_ = w->nextWatcher_;
    w->nextWatcher_ = nullptr;
    w->watched_ = nullptr;
  }
}

void Transform::AddWatcher(TransformWatcher* watcher) {
  if (!watcher || watcher->watched_ == this) return;
  // The link lives inside the watcher, so it can sit in one list at a time and must leave the old
  // one first.
  if (watcher->watched_) watcher->watched_->RemoveWatcher(watcher);
  watcher->watched_ = this;
  watcher->nextWatcher_ = watchers_;
  watchers_ = watcher;
}

void Transform::RemoveWatcher(TransformWatcher* watcher) {
  if (!watcher || watcher->watched_ != this) return;
  // `at` points to the link leading to the current watcher, so removing the head and removing from
  // the middle are the same write.
  for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_) {
    if (*at != watcher) continue;
    *at = watcher->nextWatcher_;
    break;
  }
  watcher->nextWatcher_ = nullptr;
  watcher->watched_ = nullptr;
}

void Transform::NotifyWatchers() {
  // The next link is read after the callback returns. A watcher removing itself there would clear
  // that link and end the walk before the rest are told.
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->OnTransformChanged();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // Applied right to left: scale, then rotation, then translation. With scale 2 and position
    // (1,0,0), the local point (1,0,0) lands at (3,0,0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
      world_ = parent_->LocalToWorld() * local;
      // The parent's cached rotation and scale are current because the LocalToWorld() call just
      // above refreshed them; reading them earlier could give old values.
      worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
      worldScale_ = parent_->worldScale_ * localScale_;
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
      worldScale_ = localScale_;
    }
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(Vec3 p) {
  // The parent's inverse turns a world point into a local one: under an unrotated parent at x = 10
  // with scale 2, world x = 14 becomes local (14 - 10) / 2 = 2.
  SetLocalPosition(parent_ ? Vec3(parent_->WorldToLocal() * Vec4(p, 1.0f)) : p);
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  // Called for its side effect of refreshing worldRotation_.
  LocalToWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q));
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(Math::Euler(degrees)); }
Vec3 Transform::localEulerAngles() const { return Math::EulerAngles(localRotation_); }

// A product per axis that ignores rotation: scale (3,1,1) under (2,1,1) gives (6,1,1) even if the
// child is turned, so any skew is in the matrix alone.
Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  LocalToWorld();
  return worldScale_;
}

namespace {
// Bit for bit, not ==: a -0 where a +0 stood is a change to a world matrix read later.
template <class T>
bool SameBits(const T& a, const T& b) {
  // A NaN with the same bits also counts as unchanged, where == would report a change on every
  // set.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// A soldier standing still is placed where it stands every frame (its agent, its model's turn):
// such a set leaves the world as it is, and tells no subtree and no collider to catch up.
void Transform::SetLocalPosition(Vec3 p) {
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  // Normalized before the comparison, since the stored value is unit length: setting (2,0,0,0)
  // over the identity (1,0,0,0) changes nothing.
  const Quat unit = glm::normalize(q);
  if (SameBits(unit, localRotation_)) return;
  localRotation_ = unit;
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  MarkDirty();
}

Vec3 Transform::forward() const { return rotation() * Math::Forward; }
Vec3 Transform::right() const { return rotation() * Math::Right; }
Vec3 Transform::up() const { return rotation() * Math::Up; }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1.0f)); }
// Rotation alone is applied, so scale and position have no effect and the length of d is kept.
Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  Quat r = Math::Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // Too close to the target there is no usable direction, so the present rotation stays.
  if (glm::length(d) < Math::Epsilon) return;
  SetRotation(Math::LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// "Body/Arm" looks for a child "Body", then for "Arm" under it. The first match in sibling order
// is taken without going back, so a second "Body" is not tried. Inactive children are found; those
// about to be destroyed are skipped.
Transform* Transform::Find(const std::string& path) const {
  const Transform* t = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (!c->gameObject()->IsDestroyPending() && c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so size() means last place: moving A in A, B, C to 5 leaves B, C,
    // clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    return;
  }
  auto& roots = Engine::Get().Roots();
  roots.erase(std::find(roots.begin(), roots.end(), gameObject()));
  // Insert before the index-th root of the same scene.
  int seen = 0;
  // The root list is shared by the scenes, so other scenes' roots are passed over uncounted. Among
  // roots of scenes 1, 2, 1, index 1 for a scene 1 object stops at the third. An index past the
  // last one ends at the back.
  auto it = roots.begin();
  for (; it != roots.end(); ++it) {
    if ((*it)->sceneId() != gameObject()->sceneId()) continue;
    if (seen == index) break;
    ++seen;
  }
  roots.insert(it, gameObject());
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Cannot parent \"" + gameObject()->name + "\" under its own descendant \"" +
               newParent->gameObject()->name + "\".");
    return;
  }
  SceneObject* self = gameObject();
  // Activity and world placement are read while the old parent is still linked; after the
  // relinking they could not be recovered.
  bool wasActive = self->ActiveInHierarchy();
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();

  Engine& engine = Engine::Get();
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
  } else {
    // From the back: an object made a moment ago and put under its parent is the newest root.
    auto& roots = engine.Roots();
    // A reverse iterator's base() is one element further on, hence std::next before it to erase
    // the element found.
    if (auto it = std::find(roots.rbegin(), roots.rend(), self); it != roots.rend()) roots.erase(std::next(it).base());
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    // A child lives in its parent's scene.
    int scene = parent_->gameObject()->sceneId();
    // Inactive descendants are included so that they change scene too. The visitor gets const
    // objects, hence the cast.
    self->VisitSubtree(true, [scene](const SceneObject& o) {
      const_cast<SceneObject&>(o).sceneId_ = scene;
      return true;
    });
  } else {
    engine.roots_.push_back(self);
  }
  self->RefreshActiveInHierarchy();
  // Needed even with keepWorld: the setters below mark nothing when the new local values match the
  // old bit for bit, though the parent has changed.
  MarkDirty();
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent of scale 2 becomes local 3. On an axis where the parent's scale
    // is 0 the world value is used as it is, avoiding a division by zero.
    SetLocalScale(Vec3{parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z});
  }
  engine.ActivationChanged(self, wasActive);
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {
  // The transform is placed directly, without Attach, and comes first in components_. The
  // destructor pops from the back, so other components can still reach it while they go.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->owner_ = this;
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Components go first, last added first, while the object is still whole.
  while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetLayer(int value) {
  if (value < 0 || value > 31) {
    Log::Warning("Layer " + std::to_string(value) + " of \"" + name + "\" is outside 0..31; clamped.");
    value = std::clamp(value, 0, 31);
  }
  if (value == layer_) return;
  layer_ = value;
  // A layer change leaves the world matrix valid, so watchers are told without marking anything
  // dirty.
  if (transform_) transform_->NotifyWatchers();
}

SceneObject* SceneObject::ParentObject() const {
  Transform* p = transform_->parent();
  return p ? p->gameObject() : nullptr;
}

// Reads the parent's cached flag, so the parent must be brought up to date first; the recursion
// does so from the top down. A child with activeSelf_ false stays inactive when its parent wakes,
// and its subtree is not walked.
void SceneObject::RefreshActiveInHierarchy() {
  const SceneObject* parent = ParentObject();
  const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the children follow this value, so they are right too
  activeInHierarchy_ = now;
  for (Transform* c : transform_->children()) c->gameObject()->RefreshActiveInHierarchy();
}

// Under an inactive parent this changes activeSelf_ but not the hierarchy state, which follows
// once the parent becomes active.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  if (Engine::Exists()) Engine::Get().ActivationChanged(this, wasActive);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Owner and list entry are set before the engine is told, so it meets a component already
  // reachable from its object. The returned pointer is borrowed; the object owns the component.
  raw->owner_ = this;
  components_.push_back(std::move(component));
  if (Engine::Exists()) Engine::Get().ComponentAttached(raw);
  return raw;
}

bool SceneObject::VisitSubtree(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const {
  return Walk(includeInactive, visit);
}

// The engine owns the objects, so destruction is requested from it instead of deleting here.
void Destroy(SceneObject* object, float delay) { Engine::Get().Destroy(object, delay); }
void Destroy(Component* component) { Engine::Get().Destroy(component); }
void DontDestroyOnLoad(SceneObject* object) { Engine::Get().DontDestroyOnLoad(object); }
