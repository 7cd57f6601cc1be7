// Scene objects, their transforms and their components: the object model every layer builds on.
// An object owns its components; the engine owns the objects. Callbacks arrive in the order
// Awake, OnEnable, Start, then Update / LateUpdate every frame, OnDisable and OnDestroy at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class SceneObject;
class Transform;
class Engine;
struct RoutineTask;
struct DelayedCall;

namespace engine_detail {
/// The tables whose places are numbered by type: the types components are looked up by, and the
/// engines' services.
enum class TypeTable { Lookups, Services };
/// The next free number in `table`.
std::size_t NewTypeNumber(TypeTable table);
/// The number of type T in `Table`, handed out once per type on its first use. It names a type,
/// not an engine's state, so the same number serves every engine.
template <TypeTable Table, class T>
std::size_t TypeNumber() {
  static const std::size_t number = NewTypeNumber(Table);
  return number;
}
/// The place of lookup type T in every component class's record.
template <class T>
std::size_t LookupIndex() {
  return TypeNumber<TypeTable::Lookups, T>();
}
}  // namespace engine_detail

/// What the running engine has learned about one concrete component class: for each type looked up
/// so far, whether a component of the class is one. A lookup then costs an index, not a walk of
/// the class's bases, which every GetComponent on every object would otherwise pay per component.
struct ComponentClass {
  const std::type_info* type = nullptr;
  std::vector<signed char> is;  // by LookupIndex: 0 not learned yet, 1 yes, -1 no
};

class Component : public EngineObject {
 public:
  ~Component() override = default;
  SceneObject* gameObject() const { return owner_; }
  Transform* transform() const;  // inline below: every collider and soldier asks it many times a step
  /// The type name scene files use for this component ("" for engine-internal ones).
  virtual const char* TypeName() const { return ""; }

  /// This component as a T, or nullptr: what dynamic_cast<T*> gives, answered from the engine's
  /// knowledge of the component's class after the first time.
  template <class T>
  T* As() {
    if constexpr (std::is_same_v<T, Component>) {
      return this;
    } else {
      const ComponentClass* k = class_ ? class_ : FindClass();
      const std::size_t i = engine_detail::LookupIndex<T>();
      const signed char known = k && i < k->is.size() ? k->is[i] : 0;
      if (known == 0) {
        T* t = dynamic_cast<T*>(this);
        if (k) Learn(i, t != nullptr);
        return t;
      }
      if (known < 0) return nullptr;
      if constexpr (requires(Component* c) { static_cast<T*>(c); })
        return static_cast<T*>(this);
      else
        return dynamic_cast<T*>(this);  // an interface beside Component, or a virtual base
    }
  }
  template <class T>
  const T* As() const {
    return const_cast<Component*>(this)->As<T>();
  }

 private:
  friend class SceneObject;
  friend class Engine;
  /// The engine's record of this component's class, or nullptr without an engine.
  const ComponentClass* FindClass() const;
  void Learn(std::size_t index, bool is) const;
  SceneObject* owner_ = nullptr;
  mutable const ComponentClass* class_ = nullptr;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;  // inline below: every frame asks it of every behaviour twice

  // --- callbacks ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Runs once for every live behaviour when the application quits.
  virtual void OnApplicationQuit() {}

  // --- routines ---
  /// Starts `routine` under `name`; it runs at once up to its first wait.
  void StartRoutine(const std::string& name, Routine routine);
  void StartRoutine(Routine routine) { StartRoutine("", std::move(routine)); }
  /// Stops every running routine of this behaviour started under `name`.
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;

  // --- delayed calls, on game time ---
  void Invoke(const std::string& name, float seconds, std::function<void()> call);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

 private:
  friend class Engine;
  friend class SceneObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  // Kept by the engine so that stopping or destroying one behaviour costs what it owns, not a
  // walk of every behaviour, routine and delayed call there is.
  std::size_t place_ = 0;  // index in the engine's list of behaviours
  bool hasUpdate_ = true;      // false when the class keeps Behaviour's empty Update (set by AddComponent)
  bool hasLateUpdate_ = true;
  std::vector<RoutineTask*> routines_;  // started and not yet swept
  std::vector<DelayedCall*> calls_;     // added and not yet run or dropped
};

/// Told when an object's world placement, layer or life may have changed: the first change after
/// each read of its transform's world matrix, every layer change and the call to destroy it. A
/// mirror of the object elsewhere (a collider in the collision world) brings itself up to date
/// from these notices instead of looking at every object before every query. It must not add or
/// remove watchers while it is told.
class TransformWatcher {
 public:
  virtual void OnTransformChanged() = 0;
  /// The transform watched, or nullptr (never watched, or its object is gone).
  Transform* watched() const { return watched_; }

 protected:
  ~TransformWatcher() = default;

 private:
  friend class Transform;
  TransformWatcher* nextWatcher_ = nullptr;
  Transform* watched_ = nullptr;
};

class Transform final : public Component {
 public:
  ~Transform() override;
  // --- world space ---
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 degrees);
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  // --- local space ---
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localEulerAngles() const;
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

  const Mat4& LocalToWorld() const;
  /// Grows whenever this transform's world placement may have changed (it, an ancestor or its
  /// parent moved) since LocalToWorld was last read. Equal counts across such a read mean the
  /// world matrix is the same, so a mirror of it (a collider in the collision world) can skip
  /// the comparison.
  std::uint32_t worldChanges() const { return worldChanges_; }
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Vec3 InverseTransformDirection(Vec3 d) const;

  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void LookAt(Vec3 target, Vec3 up = Math::Up);
  void LookAt(const Transform& target, Vec3 up = Math::Up) { LookAt(target.position(), up); }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  /// Moves under `newParent` (nullptr: to the scene root). With `keepWorld` the world position,
  /// rotation and scale stay; without, the local values stay.
  void SetParent(Transform* newParent, bool keepWorld = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* other) const;

  // --- watchers ---
  /// `watcher` (watching at most one transform at a time) is told of this transform's changes.
  void AddWatcher(TransformWatcher* watcher);
  void RemoveWatcher(TransformWatcher* watcher);
  void NotifyWatchers();

 private:
  friend class SceneObject;
  friend class Engine;
  void MarkDirty();
  // What marking a subtree dirty reads and writes, side by side: an agent placing a soldier walks
  // every part of him each step, and each part costs what it takes to fetch.
  mutable bool dirty_ = true;
  std::uint32_t worldChanges_ = 0;
  TransformWatcher* watchers_ = nullptr;
  std::vector<Transform*> children_;
  Transform* parent_ = nullptr;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  // Worked out with world_, from the parent's, as rotation() and lossyScale() once walked every
  // ancestor on each call: a collider following a soldier's part reads both every step.
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

class SceneObject final : public EngineObject {
 public:
  explicit SceneObject(std::string objectName = "Object");
  ~SceneObject() override;

  std::string name;
  std::string tag;

  int layer() const { return layer_; }
  /// Layers run 0..31; other values are clamped with a log line.
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// This object and every ancestor active. Kept up to date as activity and parents change, since
  /// every behaviour asks it twice a frame.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  /// The scene this object belongs to (0 for objects kept across scene loads).
  int sceneId() const { return sceneId_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      Behaviour* b = raw;
      b->hasUpdate_ = !kKeepsEmptyUpdate<T>;
      b->hasLateUpdate_ = !kKeepsEmptyLateUpdate<T>;
    }
    Attach(std::move(owned));
    return raw;
  }
  /// Adds an already made component (used by the scene loader).
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyPending())
        if (T* t = c->template As<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
  }
  /// Adds this object's T components, in order, to `out`.
  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->IsDestroyPending())
        if (T* t = c->template As<T>()) out.push_back(t);
  }
  /// First T on this object or its descendants, depth first in sibling order. Objects inactive in
  /// the hierarchy are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const SceneObject& o) {
      o.AppendComponents(out);
      return true;
    });
    return out;
  }
  /// First T on this object or its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->ParentObject()) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  SceneObject* ParentObject() const;

  /// Walks this object and its descendants depth first; `visit` returns false to stop.
  /// Returns false when stopped early.
  bool VisitSubtree(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const;
  /// VisitSubtree for a visitor known where it is called (no std::function in between).
  template <class Visit>
  bool Walk(bool includeInactive, Visit&& visit) const {
    if (IsDestroyPending()) return true;
    if (!includeInactive && !ActiveInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (Transform* c : transform_->children())
      if (!c->gameObject()->Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Engine;
  friend class Transform;
  // True when T keeps Behaviour's own (empty) callback: neither T nor any class between declares
  // a function of that name. Anything else, a private or hiding one included, counts as its own.
  template <class T>
  static constexpr bool kKeepsEmptyUpdate =
      requires { requires std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>; };
  template <class T>
  static constexpr bool kKeepsEmptyLateUpdate =
      requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>; };
  /// Brings activeInHierarchy_ of this object and its descendants in line with their parents.
  void RefreshActiveInHierarchy();
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int sceneId_ = 0;
  std::size_t place_ = static_cast<std::size_t>(-1);  // index in the engine's list of objects
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

inline Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

inline bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->ActiveInHierarchy(); }

// --- free functions of the object model (act on the running engine) ---

/// Destroys the object and its children at the end of the frame (after `delay` seconds of game time).
void Destroy(SceneObject* object, float delay = 0.0f);
void Destroy(Component* component);
/// Keeps the object (moved to the root) alive across scene loads.
void DontDestroyOnLoad(SceneObject* object);
