// Collider components and how they keep their world entries in step with their transforms.
// A collider enters the world when it first wakes (or when the game first names it in an ignored
// pair), and leaves it when the component is deleted.
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/physics/ColliderFields.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"

namespace {

// Creates, updates and switches the collision-world entries behind collider components.
// EnsureInWorld builds an entry from the current pose and fields and records what it sent in the
// synced members; SyncToWorld later compares against those records and sends only the differences.
// Transform changes and setting assignments do no such work themselves: they queue the collider
// through NoteChange. The shape classes supply AddTo to create an entry and PushShape to resize
// it, while the base class handles pose, layer, flags and enabled state.
std::uint64_t PackHandle(Handle h) { return (std::uint64_t(h.index) << 32) | h.generation; }

/// The object tree a collider is part of, named by its top object: a soldier and every part of him.
std::uint64_t BodyOf(Transform& t) { return reinterpret_cast<std::uintptr_t>(t.root()); }

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool HasTriggerListener(const SceneObject& object) {
  for (auto& c : object.components())
    if (c->As<TriggerListener>()) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
  // Runs when the component is deleted: the object's other components may be gone already, so only
  // the world entry is touched.
  if (system_) system_->Unregister(this);
  if (Transform* t = watched()) t->RemoveWatcher(this);
}

void Collider::Awake() {
  if (!enabledOnLoad) SetEnabled(false);
}

void Collider::OnEnable() {
  // Set before EnsureInWorld, which copies it into the new entry's enabled setting.
  live_ = true;
  if (id_ == kNoCollider) {
    EnsureInWorld();
    return;
  }
  if (!system_) return;
  // Forced, because SyncToWorld sends no pose or size while the collider is off, so the entry may
  // be out of date in both.
  SyncToWorld(system_->world(), true);
}

void Collider::OnDisable() {
  live_ = false;
  // The entry is switched off but keeps its id, so enabling again reuses it.
  if (system_ && id_ != kNoCollider && syncedEnabled_) {
    system_->world().SetEnabled(id_, false);
    syncedEnabled_ = false;
  }
}

Vec3 Collider::WorldCenter() const { return transform()->TransformPoint(LocalCenter()); }

Collider::WorldPose Collider::CurrentPose() const {
  WorldPose pose;
  const Transform* t = transform();
  // The centre offset follows the object's full rotation and scale even for shapes that keep
  // upright; only the shape's own rotation is dropped.
  pose.position = t->TransformPoint(LocalCenter());
  pose.rotation = KeepsUpright() ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : t->rotation();
  pose.scale = t->lossyScale();
  return pose;
}

void Collider::NoteChange() {
  // Before the entry exists there is nothing to queue: EnsureInWorld reads the fields as they are
  // at that moment.
  if (system_) system_->Queue(this);
}

void Collider::EnsureInWorld() {
  if (id_ != kNoCollider || !gameObject() || !Engine::Exists()) return;
  PhysicsSystem& system = PhysicsSystem::Get();
  WorldPose pose = CurrentPose();
  ColliderSettings s;
  s.position = pose.position;
  s.rotation = pose.rotation;
  s.layer = gameObject()->layer();
  // An entry made before the collider wakes starts disabled, and OnEnable turns it on later.
  s.enabled = live_ && !IsDestroyPending();
  s.isTrigger = isTrigger;
  s.isStatic = isStatic;
  s.userHandle = PackHandle(handle());
  s.body = BodyOf(*transform());
  // Must come before Heard(), which reads this flag.
  listenerOnObject_ = HasTriggerListener(*gameObject());
  s.heard = syncedHeard_ = Heard();
  id_ = AddTo(system.world(), s, pose);
  system_ = &system;
  system.Register(this);
  transform()->AddWatcher(this);
  // From here on the synced members describe the entry as just built, so the next unforced sync
  // finds nothing to send unless something has changed since.
  syncedMatrix_ = transform()->LocalToWorld();
  syncedChanges_ = transform()->worldChanges();
  syncedCenter_ = LocalCenter();
  syncedScale_ = pose.scale;
  syncedLayer_ = s.layer;
  syncedTrigger_ = isTrigger;
  syncedStatic_ = isStatic;
  syncedEnabled_ = s.enabled;
  syncedBody_ = s.body;
}

void Collider::SyncToWorld(PhysicsWorld& world, bool force) {
  if (id_ == kNoCollider) return;
  bool wanted = live_ && !IsDestroyPending();
  // A collider that should be off is only switched off; its other differences stay unsent and
  // unrecorded until it is live again.
  if (!wanted) {
    if (syncedEnabled_) {
      world.SetEnabled(id_, false);
      syncedEnabled_ = false;
    }
    return;
  }
  Transform* t = transform();
  Vec3 center = LocalCenter();
  int layer = gameObject()->layer();
  // Most colliders stand still between two queries; an unchanged count says so without reading
  // (or recomputing) the world matrix, which every ray of every soldier would otherwise do for
  // every collider there is.
  const bool placementChanged = force || t->worldChanges() != syncedChanges_;
  bool moved = force || center != syncedCenter_;
  if (placementChanged) {
    const Mat4& matrix = t->LocalToWorld();
    syncedChanges_ = t->worldChanges();
    // The count can change while the matrix stays equal, as when an object gets a new parent
    // without moving; then no pose is sent.
    moved = moved || matrix != syncedMatrix_;
    // Moved under another parent (even where it stood): now part of another body.
    const std::uint64_t body = BodyOf(*t);
    if (body != syncedBody_) world.SetBody(id_, syncedBody_ = body);
  }
  if (!moved && syncedEnabled_ && layer == syncedLayer_ && isTrigger == syncedTrigger_ && isStatic == syncedStatic_ &&
      !ShapeChanged())
    return;
  if (moved) {
    WorldPose pose = CurrentPose();
    if (force || pose.scale != syncedScale_) {
      PushShape(world, pose.scale);
      syncedScale_ = pose.scale;
    }
    // Sent for a changed centre too, since CurrentPose folds the centre into the position.
    world.SetPose(id_, pose.position, pose.rotation);
    syncedMatrix_ = t->LocalToWorld();
    syncedCenter_ = center;
  }
  // If the scale branch already pushed, the fields match their records and this is skipped.
  // Otherwise a field changed at the same scale: a sphere's radius going from 0.5 to 0.6 at scale
  // 2 is sent as 1.2.
  if (ShapeChanged()) PushShape(world, syncedScale_);
  if (layer != syncedLayer_) world.SetLayer(id_, syncedLayer_ = layer);
  if (isTrigger != syncedTrigger_) world.SetTrigger(id_, syncedTrigger_ = isTrigger);
  if (isStatic != syncedStatic_) world.SetStatic(id_, syncedStatic_ = isStatic);
  // Enabling comes last, so the entry rejoins the world with its new pose, size, layer and flags
  // already in place.
  if (!syncedEnabled_) {
    world.SetEnabled(id_, true);
    syncedEnabled_ = true;
  }
}

void Collider::LookForListeners() {
  // Refreshes the flag first, because PushHearing decides from it through Heard().
  if (gameObject()) listenerOnObject_ = HasTriggerListener(*gameObject());
  PushHearing();
}

void Collider::PushHearing() {
  if (!system_ || id_ == kNoCollider) return;  // EnsureInWorld reads it when the entry is made
  const bool heard = Heard();
  if (heard != syncedHeard_) system_->world().SetHeard(id_, syncedHeard_ = heard);
}

// ---------------------------------------------------------------- shapes

ColliderId BoxCollider::AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) {
  pushedSize_ = size;
  // The world takes half extents: size (2, 1, 4) at scale (1, -2, 1) becomes (1, 1, 2), with the
  // mirrored axis made positive.
  return world.AddBox(glm::abs(size * pose.scale) * 0.5f, settings);
}

void BoxCollider::PushShape(PhysicsWorld& world, Vec3 scale) {
  pushedSize_ = size;
  world.SetBoxHalfExtents(colliderId(), glm::abs(size * scale) * 0.5f);
}

ColliderId SphereCollider::AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) {
  pushedRadius_ = radius;
  // A sphere has one radius, so the largest axis decides: radius 0.5 at scale (1, -3, 2) becomes
  // 1.5.
  return world.AddSphere(radius * MaxAbs(pose.scale), settings);
}

void SphereCollider::PushShape(PhysicsWorld& world, Vec3 scale) {
  pushedRadius_ = radius;
  world.SetSphereRadius(colliderId(), radius * MaxAbs(scale));
}

ColliderId CapsuleCollider::AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) {
  pushedRadius_ = radius;
  pushedHeight_ = height;
  Vec3 s = glm::abs(pose.scale);
  // Width and height scale apart: radius 0.5 and height 2 at scale (2, 1.5, 1) become 1 and 3.
  return world.AddCapsule(radius * std::max(s.x, s.z), height * s.y, settings);
}

void CapsuleCollider::PushShape(PhysicsWorld& world, Vec3 scale) {
  pushedRadius_ = radius;
  pushedHeight_ = height;
  Vec3 s = glm::abs(scale);
  world.SetCapsuleSize(colliderId(), radius * std::max(s.x, s.z), height * s.y);
}

// Appends eight corners and twelve triangles for each box, then the raw vertices and triangles,
// into one shared vertex list. Indices are therefore shifted by the number of vertices already
// there: after two boxes the raw data starts at 16, so raw index 3 becomes 19.
void MeshCollider::BuildTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  // Corner i of a box has bit 0 = +X, bit 1 = +Y, bit 2 = +Z; faces wound counter-clockwise from outside.
  static const int kBoxTriangles[36] = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                        2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  for (const MeshBox& box : boxes) {
    int base = int(verts.size());
    // A negative size would mirror the corners and turn the faces inside out, so the sign is
    // dropped.
    Vec3 h = glm::abs(box.size) * 0.5f;
    // A rotation that is not of unit length would distort the box as well as turn it.
    Quat q = glm::normalize(box.rotation);
    // The bits of i choose the signs: corner 5 has bits 0 and 2 set, giving (+x, -y, +z).
    for (int i = 0; i < 8; ++i)
      verts.push_back(box.center + q * Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    for (int index : kBoxTriangles) tris.push_back(base + index);
  }
  // Raw indices are checked before this shift, because a bad one could otherwise land on a box
  // corner: -1 with a base of 16 would name vertex 15.
  int base = int(verts.size());
  verts.insert(verts.end(), vertices.begin(), vertices.end());
  // Out-of-range indices stay out of range after the shift; the world drops those triangles.
  for (int index : triangles) tris.push_back(index >= 0 && index < int(vertices.size()) ? base + index : -1);
}

ColliderId MeshCollider::AddTo(PhysicsWorld& world, const ColliderSettings& settings, const WorldPose& pose) {
  std::vector<Vec3> verts;
  std::vector<int> tris;
  BuildTriangles(verts, tris);
  ColliderId id = world.AddMesh(std::move(verts), std::move(tris), settings);
  // Vertices go in unscaled and the scale is set beside them, so a later change of scale needs no
  // rebuilt triangle list.
  world.SetMeshScale(id, pose.scale);
  return id;
}

// Sends the scale alone; edits to the boxes, vertices or triangles after the entry is made do not
// reach it from here.
void MeshCollider::PushShape(PhysicsWorld& world, Vec3 scale) { world.SetMeshScale(colliderId(), scale); }

// ---------------------------------------------------------------- scene fields

void MeshBox::DescribeFields(Fields<MeshBox>& f) {
  f.Field("center", &MeshBox::center);
  f.Field("size", &MeshBox::size);
  f.Field("rotation", &MeshBox::rotation);
}

// Loading fills enabledOnLoad, not the live state; Awake turns a false value into
// SetEnabled(false).
SK_COMPONENT(BoxCollider, "BoxCollider") {
  f.Field("enabled", &Collider::enabledOnLoad);
  f.Field("isTrigger", &Collider::isTrigger);
  f.Field("isStatic", &Collider::isStatic);
  f.Field("center", &BoxCollider::center);
  f.Field("size", &BoxCollider::size);
}

SK_COMPONENT(SphereCollider, "SphereCollider") {
  f.Field("enabled", &Collider::enabledOnLoad);
  f.Field("isTrigger", &Collider::isTrigger);
  f.Field("isStatic", &Collider::isStatic);
  f.Field("center", &SphereCollider::center);
  f.Field("radius", &SphereCollider::radius);
}

SK_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  f.Field("enabled", &Collider::enabledOnLoad);
  f.Field("isTrigger", &Collider::isTrigger);
  f.Field("isStatic", &Collider::isStatic);
  f.Field("center", &CapsuleCollider::center);
  f.Field("radius", &CapsuleCollider::radius);
  f.Field("height", &CapsuleCollider::height);
}

// The three geometry lists are plain vectors, so filling them notifies nobody; they must be
// complete before AddTo reads them.
SK_COMPONENT(MeshCollider, "MeshCollider") {
  f.Field("enabled", &Collider::enabledOnLoad);
  f.Field("isTrigger", &Collider::isTrigger);
  f.Field("isStatic", &Collider::isStatic);
  f.Field("boxes", &MeshCollider::boxes);
  f.Field("vertices", &MeshCollider::vertices);
  f.Field("triangles", &MeshCollider::triangles);
}

SK_COMPONENT(Rigidbody, "Rigidbody") {
  f.Field("freezeRotation", &Rigidbody::freezeRotation);
  f.Field("isKinematic", &Rigidbody::isKinematic);
}
