// The collision world on Bullet: a btCollisionWorld over a dbvt broadphase, with no dynamics. This
// file owns the colliders (adding, removing, shapes, poses, flags, ignored pairs), the triggers and
// the static triangles handed to the navigation bake. Ray casts live in PhysicsRays.cpp and the
// capsule mover in CapsuleMover.cpp. No Bullet type leaves the physics layer.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorldImpl.h"

using namespace physics_internal;

namespace {

constexpr float kBoxMargin = 0.04f;  // Bullet's default; shrunk for thin boxes so they keep their size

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

ColliderId PhysicsWorld::Impl::Add(ColliderShape shape, std::unique_ptr<Collider> c, const ColliderSettings& s) {
  c->id = nextId++;
  c->shape = shape;
  c->position = Finite(s.position) ? s.position : Vec3(0.0f);
  c->rotation = SanitizeRotation(s.rotation);
  c->layer = SanitizeLayer(s.layer);
  c->enabled = s.enabled;
  c->isTrigger = s.isTrigger;
  c->isStatic = s.isStatic;
  c->userHandle = s.userHandle;
  c->body = s.body;
  c->heard = c->listened = c->listenedAtPass = s.heard;
  c->bornPass = passes;
  c->object.setCollisionShape(c->btShape.get());
  c->object.setWorldTransform(ToBt(c->position, c->rotation));
  c->btShape->getAabb(c->object.getWorldTransform(), c->boundsMin, c->boundsMax);
  c->object.setUserPointer(c.get());
  world.addCollisionObject(&c->object);
  broadphaseDirty = broadphaseDirty || c->isStatic;
  ColliderId id = c->id;
  Regroup(*c);
  colliders.push_back(std::move(c));  // ids count up from 1, so slot id is the next one
  return id;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeBox(Vec3 half) {
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
  return box;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeCapsule(float radius, float height) {
  float segment = std::max(0.0f, height - 2.0f * radius);
  if (segment <= 0.0f) return std::make_unique<btSphereShape>(radius);
  return std::make_unique<btCapsuleShape>(radius, segment);
}

void PhysicsWorld::Impl::BuildMeshShape(Collider& c) {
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

// ---------------------------------------------------------------- triggers

bool PhysicsWorld::Impl::CanVisit(const Collider& trigger, const Shape& triggerShape, const Collider& other,
                                  const Shape& otherShape) const {
  return &other != &trigger && other.enabled && !other.isTrigger && !other.isStatic &&
         (triggerShape.body == 0 || otherShape.body != triggerShape.body) &&
         !(triggerShape.ignores && otherShape.ignores && Ignored(trigger, other));
}

PhysicsWorld::Impl::Box PhysicsWorld::Impl::BoxOf(Collider& c) const {
  const btVector3 slack(kTriggerSlack, kTriggerSlack, kTriggerSlack);
  Box b;
  b.min = c.boundsMin - slack;
  b.max = c.boundsMax + slack;
  b.collider = &c;
  b.id = c.id;
  return b;
}

void PhysicsWorld::Impl::FindTriggerBoxes(const std::vector<ColliderId>& walk) {
  // The level's static geometry, most of the world, never visits a trigger, so it takes no part;
  // nor does anything disabled. A heard trigger meets every visitor, any other the heard ones.
  triggerBoxes.clear();
  std::size_t heard = 0;
  for (ColliderId id : walk) {
    Collider& c = *Find(id);
    if (!c.isTrigger || !c.enabled) continue;
    heard += c.listened ? 1 : 0;
    triggerBoxes.push_back(BoxOf(c));
  }
  // A tree query costs about a walk down the tree per trigger; the sorted boxes a pass over every
  // visitor, in order.
  heardTriggersByTree = heard * kTreeShare < visitorIds.size();
  if (heard > 0 && !heardTriggersByTree) Sort(everyVisitor, visitorIds);
  if (heard < triggerBoxes.size()) Sort(heardVisitors, heardVisitorIds);
}

void PhysicsWorld::Impl::Sort(VisitorSweep& sweep, const std::vector<ColliderId>& ids) {
  std::vector<Box>& boxes = sweep.boxes;
  auto before = [](const Box& x, const Box& y) {
    if (x.row != y.row) return x.row < y.row;
    return x.min.x() < y.min.x() || (x.min.x() == y.min.x() && x.id < y.id);
  };
  auto depthFor = [](std::size_t count, btScalar lowZ, btScalar highZ) {
    return std::max(btScalar(1.0f), (highZ - lowZ) / std::sqrt(btScalar(std::max<std::size_t>(1, count))));
  };
  btScalar lowZ = 0.0f, highZ = 0.0f;
  auto spread = [&] {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const btScalar z = boxes[i].min.z();
      lowZ = i == 0 ? z : std::min(lowZ, z);
      highZ = i == 0 ? z : std::max(highZ, z);
    }
  };
  // The same visitors as last step: refreshed where they stand in last step's order, which is
  // nearly this step's, so a few moves mend it. The strips stay while they still suit how far the
  // visitors spread (the rows of those that wandered past the first or last strip run on beyond it).
  bool mend = sweep.changes == visitorChanges;
  if (mend) {
    for (Box& b : boxes) b = BoxOf(*Find(b.id));
    spread();
    const btScalar depth = depthFor(boxes.size(), lowZ, highZ);
    mend = depth <= sweep.rowDepth * 2 && depth * 2 >= sweep.rowDepth;
  } else {
    boxes.clear();
    for (ColliderId id : ids)
      if (Collider& c = *Find(id); c.enabled) boxes.push_back(BoxOf(c));
    spread();
    sweep.changes = visitorChanges;
  }
  if (!mend) {
    sweep.rowOrigin = lowZ;
    sweep.rowDepth = depthFor(boxes.size(), lowZ, highZ);
  }
  for (Box& b : boxes) b.row = sweep.RowOf(b.min.z());
  // Insertion sort up to a budget of moves; an order far from sorted goes to the full sort.
  std::size_t budget = 8 * boxes.size() + 64;
  for (std::size_t i = 1; i < boxes.size() && mend; ++i) {
    const Box b = boxes[i];
    std::size_t j = i;
    for (; j > 0 && before(b, boxes[j - 1]); --j) {
      boxes[j] = boxes[j - 1];
      mend = --budget > 0;
    }
    boxes[j] = b;
  }
  if (!mend) std::sort(boxes.begin(), boxes.end(), before);
  sweep.rowStart.clear();
  if (!boxes.empty() && std::int64_t(boxes.back().row) - boxes.front().row <= std::int64_t(4 * boxes.size())) {
    sweep.firstRow = boxes.front().row;
    std::size_t i = 0;
    for (int row = sweep.firstRow; row <= boxes.back().row + 1; ++row) {
      while (i < boxes.size() && boxes[i].row < row) ++i;
      sweep.rowStart.push_back(std::uint32_t(i));
    }
  }
  sweep.widest = btVector3(0, 0, 0);
  sweep.shapes.clear();
  for (const Box& b : boxes) {
    sweep.widest.setMax(b.max - b.min);
    sweep.shapes.push_back(ShapeOf(*b.collider));
  }
}

namespace {

// Inside this band round contact [m] a pair is left to Bullet's own test, so a grazing touch comes
// out as it always did; outside it the shapes are clearly apart or clearly overlapping.
constexpr float kQuickTouchBand = 1e-3f;

float PointSegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

}  // namespace

PhysicsWorld::Impl::Shape PhysicsWorld::Impl::ShapeOf(const Collider& c) {
  Shape s;
  s.ignores = !c.ignoredWith.empty();
  s.body = c.body;
  switch (c.shape) {
    case ColliderShape::Sphere:
      s.kind = Shape::Kind::Round;
      s.a = s.b = c.position;
      s.radius = c.radius;
      break;
    case ColliderShape::Capsule: {
      s.kind = Shape::Kind::Round;
      const Vec3 up = c.rotation * Vec3(0.0f, c.SegmentHalf(), 0.0f);
      s.a = c.position - up;
      s.b = c.position + up;
      s.radius = c.radius;
      break;
    }
    case ColliderShape::Box:
      // Bullet's box is a smaller box with its corners and edges rounded by the margin.
      s.kind = Shape::Kind::Box;
      s.a = c.position;
      s.radius = float(c.btShape->getMargin());
      s.inner = glm::max(c.halfExtents - Vec3(s.radius), Vec3(0.0f));
      s.inverse = glm::inverse(c.rotation);
      break;
    case ColliderShape::Mesh:
      break;
  }
  return s;
}

std::optional<bool> PhysicsWorld::Impl::QuickTouch(const Shape& t, const Shape& o) {
  using Kind = Shape::Kind;
  float gap = 0.0f;  // signed: how far apart the two surfaces are
  if (t.kind == Kind::Round && o.kind == Kind::Round) {
    // A sphere against a sphere or a capsule; two capsules go to Bullet.
    const bool tPoint = t.a == t.b;
    if (!tPoint && o.a != o.b) return std::nullopt;
    const Shape& point = tPoint ? t : o;
    const Shape& line = tPoint ? o : t;
    gap = PointSegmentDistance(point.a, line.a, line.b) - point.radius - line.radius;
  } else if ((t.kind == Kind::Round && o.kind == Kind::Box) || (t.kind == Kind::Box && o.kind == Kind::Round)) {
    const Shape& round = t.kind == Kind::Round ? t : o;
    const Shape& box = t.kind == Kind::Box ? t : o;
    if (round.a != round.b) return std::nullopt;  // a capsule against a box goes to Bullet
    const Vec3 local = glm::abs(box.inverse * (round.a - box.a));
    const Vec3 outside = glm::max(local - box.inner, Vec3(0.0f));
    const float distance = outside == Vec3(0.0f) ? 0.0f : glm::length(outside);
    gap = distance - box.radius - round.radius;
  } else {
    return std::nullopt;
  }
  if (std::fabs(gap) < kQuickTouchBand) return std::nullopt;
  return gap < 0.0f;
}

bool PhysicsWorld::Impl::Touching(Collider& trigger, const Shape& triggerShape, Collider& other,
                                  const Shape& otherShape) {
  ++triggerStats.narrowTests;
  if (std::optional<bool> quick = QuickTouch(triggerShape, otherShape)) return *quick;
  struct Cb : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      touching = touching || cp.getDistance() <= 0.0f;
      return 0;
    }
  } cb;
  world.contactPairTest(&trigger.object, &other.object, cb);
  return cb.touching;
}

void PhysicsWorld::Impl::TestPair(Collider& trigger, const Shape& triggerShape, Collider& visitor,
                                  const Shape& visitorShape) {
  if (!trigger.listened && !visitor.listened) return;  // nobody would hear of it
  if (CanVisit(trigger, triggerShape, visitor, visitorShape) && Touching(trigger, triggerShape, visitor, visitorShape))
    overlapScratch.push_back(visitor.id);
}

void PhysicsWorld::Impl::Overlapping(const Box& t) {
  Collider& trigger = *t.collider;
  const Shape triggerShape = ShapeOf(trigger);
  std::vector<ColliderId>& found = overlapScratch;
  found.clear();
  auto meets = [&t](const Box& v) { return Meets(t, v); };
  if (trigger.listened && heardTriggersByTree) {
    TreeNear(t);
    for (Collider* v : treeScratch) {
      if (v->isTrigger || v->isStatic || !v->enabled || !meets(BoxOf(*v))) continue;
      TestPair(trigger, triggerShape, *v, ShapeOf(*v));
    }
    std::sort(found.begin(), found.end());
    return;
  }
  // The visitors are sorted into rows by the low Z of their boxes, and along each row by their low
  // X: those that can reach this trigger start no more than one widest visitor below its low X and
  // low Z, and no further than its high X and high Z. A crowd round a spawn point packs many into
  // one stretch of X; the rows keep the ones far off in Z out of the scan.
  const VisitorSweep& sweep = trigger.listened ? everyVisitor : heardVisitors;
  const std::vector<Box>& boxes = sweep.boxes;
  const btScalar fromX = t.min.x() - sweep.widest.x();
  const int lastRow = sweep.RowOf(t.max.z());
  for (int row = sweep.RowOf(t.min.z() - sweep.widest.z()); row <= lastRow; ++row) {
    // The strip's stretch of boxes from the list of where strips start, or a search of them all.
    auto from = boxes.begin(), to = boxes.end();
    if (!sweep.rowStart.empty()) {
      const std::int64_t k = std::int64_t(row) - sweep.firstRow;
      if (k < 0) continue;
      if (k + 1 >= std::int64_t(sweep.rowStart.size())) break;
      from = boxes.begin() + sweep.rowStart[std::size_t(k)];
      to = boxes.begin() + sweep.rowStart[std::size_t(k) + 1];
    }
    auto it = std::lower_bound(from, to, std::pair(row, fromX),
                               [](const Box& b, const std::pair<int, btScalar>& at) {
                                 return b.row < at.first || (b.row == at.first && b.min.x() < at.second);
                               });
    for (; it != boxes.end() && it->row == row && it->min.x() <= t.max.x(); ++it)
      if (meets(*it)) TestPair(trigger, triggerShape, *it->collider, sweep.shapes[std::size_t(it - boxes.begin())]);
  }
  std::sort(found.begin(), found.end());
}

void PhysicsWorld::Impl::TreeNear(const Box& box) {
  struct Near : btBroadphaseAabbCallback {
    std::vector<Collider*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      out->push_back(&Of(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
      return true;
    }
  } near;
  treeScratch.clear();
  near.out = &treeScratch;
  const btVector3 slack(kTriggerSlack, kTriggerSlack, kTriggerSlack);
  broadphase.aabbTest(box.min - slack, box.max + slack, near);
}

const std::vector<ColliderId>& PhysicsWorld::Impl::TriggersToWalk() {
  // Many heard visitors: every trigger may meet one.
  if (heardVisitorIds.size() * kTreeShare >= triggerIds.size()) return triggerIds;
  // A few: the live triggers, and those nobody hears whose boxes meet a heard visitor's.
  nearScratch.clear();
  for (ColliderId id : heardVisitorIds) {
    Collider& v = *Find(id);
    if (!v.enabled) continue;
    const Box visitor = BoxOf(v);
    TreeNear(visitor);
    for (Collider* t : treeScratch)
      if (t->isTrigger && t->enabled && !t->listened && Meets(BoxOf(*t), visitor)) nearScratch.push_back(t->id);
  }
  std::sort(nearScratch.begin(), nearScratch.end());
  walkScratch.clear();
  std::set_union(liveTriggerIds.begin(), liveTriggerIds.end(), nearScratch.begin(), nearScratch.end(),
                 std::back_inserter(walkScratch));
  return walkScratch;
}

std::vector<TriggerEvent> PhysicsWorld::Impl::UpdateTriggers() {
  OptimizeIfDirty();
  triggerStats = {};
  // A trigger nobody hears can only matter to a heard visitor; while there is none, the pass walks
  // the heard triggers and those with visitors to let go, and nothing else.
  const std::vector<ColliderId>& walk = heardVisitorIds.empty() ? liveTriggerIds : TriggersToWalk();
  FindTriggerBoxes(walk);
  std::vector<TriggerEvent> events;
  auto nextTrigger = triggerBoxes.cbegin();  // in id order, as the trigger lists are
  std::vector<ColliderId> regroup;  // gained their first visitor or lost their last
  for (ColliderId id : walk) {
    Collider& trigger = *Find(id);
    std::vector<ColliderId>& now = overlapScratch;
    now.clear();
    if (nextTrigger != triggerBoxes.cend() && nextTrigger->collider == &trigger) Overlapping(*nextTrigger++);
    if (now == trigger.overlaps) continue;
    std::vector<ColliderId> gone, came;
    std::set_difference(trigger.overlaps.begin(), trigger.overlaps.end(), now.begin(), now.end(),
                        std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), trigger.overlaps.begin(), trigger.overlaps.end(),
                        std::back_inserter(came));
    // A pair nobody hears any more is dropped without an exit; one heard since the last pass starts
    // from what overlaps now, without an enter.
    for (ColliderId other : gone)
      if (trigger.listened || Find(other)->listened) events.push_back({id, other, false});
    for (ColliderId other : came)
      if (trigger.listenedAtPass || Find(other)->listenedAtPass) events.push_back({id, other, true});
    if (trigger.overlaps.empty() != now.empty()) regroup.push_back(id);
    trigger.overlaps = now;
  }
  for (ColliderId id : regroup) Regroup(*Find(id));
  for (ColliderId id : hearingChanged)
    if (Collider* c = Find(id)) {
      c->listenedAtPass = c->listened;
      c->hearingNoted = false;
    }
  hearingChanged.clear();
  ++passes;
  for (const TriggerEvent& e : events) {
    Collider* trigger = Find(e.trigger);
    if (!trigger || !trigger->onTrigger) continue;
    TriggerCallback callback = trigger->onTrigger;  // the callback may replace itself
    callback(e);
  }
  return events;
}

void PhysicsWorld::Impl::RemoveFromOverlaps(ColliderId gone) {
  std::vector<ColliderId> emptied;
  for (ColliderId id : liveTriggerIds) {  // every trigger with visitors is in it
    std::vector<ColliderId>& overlaps = Find(id)->overlaps;
    if (overlaps.empty()) continue;
    SortedSet(overlaps, gone, false);
    if (overlaps.empty()) emptied.push_back(id);
  }
  for (ColliderId id : emptied) Regroup(*Find(id));
}

// ---------------------------------------------------------------- colliders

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

void PhysicsWorld::Remove(ColliderId id) {
  Impl::Collider* c = impl->Find(id);
  if (!c) return;  // removing twice is harmless
  for (ColliderId partner : c->ignoredWith)
    if (Impl::Collider* p = impl->Find(partner)) Impl::SortedSet(p->ignoredWith, id, false);
  impl->world.removeCollisionObject(&c->object);
  for (auto* ids : {&impl->triggerIds, &impl->visitorIds, &impl->liveTriggerIds, &impl->heardVisitorIds})
    Impl::SortedSet(*ids, id, false);
  impl->colliders[id].reset();
  ++impl->visitorChanges;
  impl->RemoveFromOverlaps(id);
}

bool PhysicsWorld::Exists(ColliderId id) const { return impl->Find(id) != nullptr; }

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

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetLayer")) c->layer = Impl::SanitizeLayer(layer);
}
int PhysicsWorld::Layer(ColliderId id) const {
  Impl::Collider* c = impl->Find(id);
  return c ? c->layer : 0;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl::Collider* c = impl->FindOrWarn(id, "SetEnabled");
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  ++impl->visitorChanges;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetTrigger")) {
    c->isTrigger = isTrigger;
    impl->Regroup(*c);
  }
}

void PhysicsWorld::SetBody(ColliderId id, std::uint64_t body) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetBody")) c->body = body;
}
void PhysicsWorld::SetStatic(ColliderId id, bool isStatic) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetStatic")) {
    c->isStatic = isStatic;
    impl->Regroup(*c);
  }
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
  Impl::SortedSet(ca->ignoredWith, b, ignore);
  Impl::SortedSet(cb->ignoredWith, a, ignore);
}

bool PhysicsWorld::IsCollisionIgnored(ColliderId a, ColliderId b) const {
  Impl::Collider* ca = impl->Find(a);
  Impl::Collider* cb = impl->Find(b);
  return ca && cb && impl->Ignored(*ca, *cb);
}

void PhysicsWorld::SetTriggerCallback(ColliderId trigger, TriggerCallback callback) {
  if (Impl::Collider* c = impl->FindOrWarn(trigger, "SetTriggerCallback")) {
    c->onTrigger = std::move(callback);
    impl->Rehear(*c);
  }
}

void PhysicsWorld::SetHeard(ColliderId id, bool heard) {
  if (Impl::Collider* c = impl->FindOrWarn(id, "SetHeard")) {
    c->heard = heard;
    impl->Rehear(*c);
  }
}

std::vector<TriggerEvent> PhysicsWorld::UpdateTriggers() { return impl->UpdateTriggers(); }

TriggerStats PhysicsWorld::LastTriggerStats() const { return impl->triggerStats; }

TriangleSoup PhysicsWorld::CollectStaticTriangles(LayerMask mask) const {
  TriangleSoup soup;
  for (auto& cp : impl->colliders) {
    if (!cp) continue;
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
