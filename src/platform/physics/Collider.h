// Collider components: shapes on scene objects that follow their transforms into the collision
// world. The object's layer is the collider's layer; an inactive object or a disabled collider is
// not in the world for ray casts, movers or triggers; a destroyed one is removed.
//
// Sizes are in the object's local space and scale with it: a box's size by the scale on each axis,
// a sphere's radius by the largest scale, a capsule's radius by the larger of the X and Z scales and
// its height by the Y scale. Capsules stand along the object's Y axis.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

class Collider;
class PhysicsSystem;
template <class Owner>
class Fields;

/// A behaviour that wants to hear about triggers implements this beside Behaviour:
///
///   class EdgeClimbTriggerActivate : public Behaviour, public TriggerListener { ... };
///
/// Both sides hear of an overlap: listeners on the trigger's object get the visitor, listeners on
/// the visitor's object get the trigger. Only active, enabled listeners are called.
///
/// Overlaps are only followed for colliders someone hears (a listener on their object, or a
/// handler on the trigger). A listener added to an object whose collider is in a trigger at the
/// next step (come in since the last one or long before) hears no enter for that overlap, only its
/// exit; one added before the collider's first step hears everything. A destroyed listener stops
/// the following from the step after the frame it goes in.
class TriggerListener {
 public:
  TriggerListener();
  TriggerListener(const TriggerListener&) : TriggerListener() {}
  TriggerListener& operator=(const TriggerListener&) = default;
  virtual ~TriggerListener();
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
};

/// A collider's setting: reads and assigns like its value, and tells its collider when assigned,
/// so the collision world brings only changed colliders up to date before a query.
template <class T>
class ColliderSetting {
 public:
  ColliderSetting(Collider* owner, T value) : value_(std::move(value)), owner_(owner) {}
  ColliderSetting(const ColliderSetting&) = delete;
  ColliderSetting& operator=(const ColliderSetting& other) { return *this = other.value_; }
  ColliderSetting& operator=(const T& value);
  operator const T&() const { return value_; }
  const T& value() const { return value_; }

 private:
  T value_;
  Collider* owner_;
};

/// A trigger's handler: called like a function, and tells its collider when assigned, so the
/// trigger pass follows this collider's overlaps only while someone hears them.
class TriggerHandler {
 public:
  using Function = std::function<void(Collider* other)>;
  explicit TriggerHandler(Collider* owner) : owner_(owner) {}
  TriggerHandler(const TriggerHandler&) = delete;
  TriggerHandler& operator=(const TriggerHandler& other) { return *this = other.function_; }
  TriggerHandler& operator=(Function function);
  explicit operator bool() const { return bool(function_); }
  void operator()(Collider* other) const { function_(other); }
  const Function& function() const { return function_; }

 private:
  Function function_;
  Collider* owner_;
};

// Arithmetic on a setting is arithmetic on its value (vector maths cannot see through the wrapper).
template <class T, class U>
auto operator+(const ColliderSetting<T>& a, const U& b) -> decltype(a.value() + b) { return a.value() + b; }
template <class T, class U>
auto operator+(const U& a, const ColliderSetting<T>& b) -> decltype(a + b.value()) { return a + b.value(); }
template <class T, class U>
auto operator-(const ColliderSetting<T>& a, const U& b) -> decltype(a.value() - b) { return a.value() - b; }
template <class T, class U>
auto operator-(const U& a, const ColliderSetting<T>& b) -> decltype(a - b.value()) { return a - b.value(); }
template <class T, class U>
auto operator*(const ColliderSetting<T>& a, const U& b) -> decltype(a.value() * b) { return a.value() * b; }
template <class T, class U>
auto operator*(const U& a, const ColliderSetting<T>& b) -> decltype(a * b.value()) { return a * b.value(); }

class Collider : public Behaviour, public TransformWatcher {
 public:
  Collider() = default;
  /// A volume that reports what enters it instead of blocking.
  ColliderSetting<bool> isTrigger{this, false};
  /// Level geometry: baked into the navigation mesh, and never a trigger's visitor (the floor under
  /// a trigger does not "enter" it). MeshCollider is static unless told otherwise.
  ColliderSetting<bool> isStatic{this, false};
  /// The scene file's "enabled": false makes the collider start disabled (it is applied when the
  /// collider wakes; afterwards use SetEnabled).
  bool enabledOnLoad = true;
  /// On a trigger: called with the visitor when a non-static collider starts or stops overlapping it.
  TriggerHandler onTriggerEnter{this};
  TriggerHandler onTriggerExit{this};

  ~Collider() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The collider's id in the world; kNoCollider until it is first woken or used.
  ColliderId colliderId() const { return id_; }
  /// Where the shape's centre is in the world now.
  Vec3 WorldCenter() const;

  void OnTransformChanged() override { NoteChange(); }

 protected:
  struct WorldPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };
  /// Adds the shape to the world at `pose` (sizes scaled by pose.scale).
  virtual ColliderId AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) = 0;
  /// Sets the shape's size from the fields, scaled by `scale`, and remembers the fields it used.
  virtual void PushShape(PhysicsWorld& world, Vec3 scale) = 0;
  /// A size field differs from what PushShape last used.
  virtual bool ShapeChanged() const = 0;
  virtual Vec3 LocalCenter() const { return Vec3(0.0f); }
  /// Character controllers keep their capsule upright whatever the object's rotation.
  virtual bool KeepsUpright() const { return false; }

 private:
  friend class PhysicsSystem;
  friend class CharacterController;
  friend class Physics;
  template <class T>
  friend class ColliderSetting;
  friend class TriggerHandler;

  /// Something the world entry is built from may have changed: the collider is brought up to date
  /// before the next query.
  void NoteChange();

  WorldPose CurrentPose() const;
  /// Creates the world entry if there is none yet (disabled while the collider is not live).
  void EnsureInWorld();
  /// Brings the world entry up to date with the transform and fields; `force` skips the quick check.
  void SyncToWorld(PhysicsWorld& world, bool force);
  /// Someone hears this collider's trigger events: a handler, or a listener on its object.
  bool Heard() const { return onTriggerEnter || onTriggerExit || listenerOnObject_; }
  /// Looks again for listeners on the object, then tells the world whether it is heard.
  void LookForListeners();
  /// Tells the world whether the collider is heard, if that changed.
  void PushHearing();

  PhysicsSystem* system_ = nullptr;
  ColliderId id_ = kNoCollider;
  bool live_ = false;  // between OnEnable and OnDisable
  bool queued_ = false;  // in the system's list of changed colliders
  // What the world entry was last built from.
  Mat4 syncedMatrix_{0.0f};
  std::uint32_t syncedChanges_ = 0;  ///< the transform's worldChanges() when syncedMatrix_ was read
  Vec3 syncedCenter_{0.0f};
  Vec3 syncedScale_{1.0f};
  int syncedLayer_ = -1;
  bool syncedTrigger_ = false;
  bool syncedStatic_ = false;
  bool syncedEnabled_ = false;
  std::uint64_t syncedBody_ = 0;  ///< the object tree this collider is part of (its root's address)
  bool listenerOnObject_ = false;  ///< a TriggerListener sits on the object, as of the last look
  bool syncedHeard_ = false;
  std::size_t place_ = 0;       ///< where in the system's list of colliders this one stands
  std::size_t queuePlace_ = 0;  ///< where in the system's list of changed colliders, while queued
};

template <class T>
ColliderSetting<T>& ColliderSetting<T>::operator=(const T& value) {
  value_ = value;
  owner_->NoteChange();
  return *this;
}

inline TriggerHandler& TriggerHandler::operator=(Function function) {
  function_ = std::move(function);
  owner_->PushHearing();
  return *this;
}

class BoxCollider : public Collider {
 public:
  ColliderSetting<Vec3> center{this, Vec3(0.0f)};
  ColliderSetting<Vec3> size{this, Vec3(1.0f)};
  const char* TypeName() const override { return "BoxCollider"; }

 protected:
  ColliderId AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) override;
  void PushShape(PhysicsWorld& world, Vec3 scale) override;
  bool ShapeChanged() const override { return size.value() != pushedSize_; }
  Vec3 LocalCenter() const override { return center; }

 private:
  Vec3 pushedSize_{0.0f};
};

class SphereCollider : public Collider {
 public:
  ColliderSetting<Vec3> center{this, Vec3(0.0f)};
  ColliderSetting<float> radius{this, 0.5f};
  const char* TypeName() const override { return "SphereCollider"; }

 protected:
  ColliderId AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) override;
  void PushShape(PhysicsWorld& world, Vec3 scale) override;
  bool ShapeChanged() const override { return radius != pushedRadius_; }
  Vec3 LocalCenter() const override { return center; }

 private:
  float pushedRadius_ = -1.0f;
};

class CapsuleCollider : public Collider {
 public:
  ColliderSetting<Vec3> center{this, Vec3(0.0f)};
  ColliderSetting<float> radius{this, 0.5f};
  /// Full height along Y, caps included; below 2 * radius the capsule is a sphere.
  ColliderSetting<float> height{this, 2.0f};
  const char* TypeName() const override { return "CapsuleCollider"; }

 protected:
  ColliderId AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) override;
  void PushShape(PhysicsWorld& world, Vec3 scale) override;
  bool ShapeChanged() const override { return radius != pushedRadius_ || height != pushedHeight_; }
  Vec3 LocalCenter() const override { return center; }

 private:
  float pushedRadius_ = -1.0f, pushedHeight_ = -1.0f;
};

/// One box of a MeshCollider's level geometry, in the object's local space.
struct MeshBox {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< scene files may give Euler angles in degrees
  static void DescribeFields(Fields<MeshBox>& f);
};

/// Static level geometry: a list of boxes and raw triangles (three indices into `vertices` each),
/// all in the object's local space, as one triangle mesh. The data is read when the collider is first
/// woken.
class MeshCollider : public Collider {
 public:
  MeshCollider() { isStatic = true; }
  std::vector<MeshBox> boxes;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  const char* TypeName() const override { return "MeshCollider"; }


 protected:
  ColliderId AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) override;
  void PushShape(PhysicsWorld& world, Vec3 scale) override;
  bool ShapeChanged() const override { return false; }

 private:
  void BuildTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const;
};

/// The rigid-body flags the game sets. Nothing here is simulated: the world is kinematic and never
/// turns a body by itself, so freezing rotation only records the wish (colliders of the object carry
/// it into the world when they wake or are enabled).
class Rigidbody : public Component {
 public:
  bool freezeRotation = false;
  bool isKinematic = true;
  const char* TypeName() const override { return "Rigidbody"; }
};
