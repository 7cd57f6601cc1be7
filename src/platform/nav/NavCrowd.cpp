// DetourCrowd behind NavCrowd: handles with generations over the crowd's agent slots, the stop
// flag as speed 0 with the corridor kept, and arrival (DetourCrowd itself never arrives: it
// keeps easing towards the goal for ever).
#include "platform/nav/NavCrowd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/NavDetour.h"

namespace {

// Memory from dtAllocCrowd has to go back through Detour's own free function, not delete.
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

/// Closer than this to the end of its path, an agent has arrived even with stoppingDistance 0:
/// DetourCrowd slows down in proportion to the distance left and would creep for ever.
constexpr float kArriveDistance = 0.1f;
/// How often an agent at the end of a partial path asks again whether its goal is reachable [s].
constexpr float kReachCheckInterval = 1.0f;
// Sizes the corner buffer on the stack in RemainingDistance.
constexpr int kMaxStraightCorners = 256;

// Returns lo for anything below it, and also for NaN (which fails the comparison) and infinity, so
// no such value reaches Detour. For example, a radius of -1 with lo 0.01 becomes 0.01.
float AtLeast(float v, float lo) { return v >= lo && std::isfinite(v) ? v : lo; }

// The states between a requested target and a finished path.
bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Corners are packed as x, y, z triples. The first leg starts at from, so no corners give a length
// of 0.
float PathLength(const float* from, const float* corners, int count) {
  float d = 0;
  const float* prev = from;
  for (int i = 0; i < count; ++i) {
    d += dtVdist(prev, &corners[i * 3]);
    prev = &corners[i * 3];
  }
  return d;
}

}  // namespace

dtObstacleAvoidanceParams NavDetour::AvoidanceParams() {
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.5f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  p.adaptiveDivs = 7;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 3;
  return p;
}

// The one place where the public parameters become Detour's; adding, updating and warping an agent
// all pass through it, so the stop flag and the clamping act the same in each.
dtCrowdAgentParams NavDetour::AgentParams(const NavAgentParams& params, bool stopped) {
  dtCrowdAgentParams p{};
  p.radius = AtLeast(params.radius, 0.01f);
  p.height = AtLeast(params.height, 0.01f);
  p.maxAcceleration = AtLeast(params.acceleration, 0.0f);
  const float speed = AtLeast(params.speed, 0.0f);
  const bool moving = !stopped && speed > 0;
  p.maxSpeed = moving ? speed : 0.0f;
  // Both ranges scale with the clamped radius: the default 0.5 gives 6 m and 15 m.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (moving && params.avoidOthers) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // Selects the avoidance set that the constructor stores at index 0; the two indices must agree.
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}

struct NavCrowd::Impl {
  struct Slot {
    // Compared with the handle's generation in Find and raised on removal, so a reused slot does
    // not answer to old handles.
    std::uint32_t generation = 0;
    bool used = false;
    // The agent's index inside DetourCrowd. It is kept apart from the slot number because Warp may
    // change it while the handle stays the same.
    int crowdIndex = -1;
    NavAgentParams params;
    bool stopped = false;
    bool hasTarget = false;
    dtPolyRef targetRef = 0;
    float target[3] = {0, 0, 0};
    // Seconds until the next reachability search; 0 lets the first one run at once.
    float reachCheckWait = 0;
  };

  // Declared before crowd and query, which hold plain pointers to it. Members are destroyed in
  // reverse order, so the mesh outlives both.
  std::shared_ptr<dtNavMesh> mesh;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  NavQueryPtr query;
  NavBounds bounds;
  dtQueryFilter filter = NavDetour::MakeFilter(kNavAllAreas);
  std::vector<Slot> slots;
  int maxAgents = 0;
  int count = 0;

  // Turns a handle into its slot, or null when it is out of range, free or of another generation.
  // After slot 3 of generation 0 is removed, the handle {3, 0} no longer matches, as the slot is
  // now at 1. A crowd that failed to set up has no slots, so callers that get a slot here can use
  // crowd without a null check.
  Slot* Find(NavAgentId id) {
    if (id.slot < 0 || id.slot >= static_cast<int>(slots.size())) return nullptr;
    Slot& s = slots[static_cast<std::size_t>(id.slot)];
    return s.used && s.generation == id.generation ? &s : nullptr;
  }

  const dtCrowdAgent* Agent(const Slot& s) { return crowd->getAgent(s.crowdIndex); }

  // The query is null when the crowd was not set up, which then reads as off the mesh.
  bool Snap(const glm::vec3& p, dtPolyRef* ref, float* nearest) const {
    const float pos[3] = {p.x, p.y, p.z};
    return query && NavDetour::FindPolygon(*query, bounds, pos, NavDetour::kQueryHalfExtents, filter, ref, nearest);
  }

  void ApplyParams(const Slot& s) {
    const dtCrowdAgentParams p = NavDetour::AgentParams(s.params, s.stopped);
    crowd->updateAgentParameters(s.crowdIndex, &p);
  }

  /// Rest of the path as far as the agent's look-ahead corners reach; `endKnown` when they reach
  /// the end of the corridor.
  static float CornerDistance(const dtCrowdAgent& ag, bool* endKnown) {
    *endKnown = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    // With no corners this is 0 and the end counts as known, so the agent is taken to stand at the
    // end of its corridor.
    return PathLength(ag.npos, ag.cornerVerts, ag.ncorners);
  }

  /// Whether a full search from where the agent stands reaches its goal polygon.
  bool Reachable(const dtCrowdAgent& ag, const Slot& s) {
    constexpr int kMaxPolys = 1024;
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    const dtStatus status =
        query->findPath(ag.corridor.getFirstPoly(), s.targetRef, ag.npos, s.target, &filter, polys, &n, kMaxPolys);
    // findPath also succeeds with a partial path that ends as near the goal as it got, so the last
    // polygon has to be compared as well.
    return dtStatusSucceed(status) && n > 0 && polys[n - 1] == s.targetRef;
  }

  // Runs after the crowd update for each slot with a target and decides whether that target is
  // finished. It drops the target when the search failed, when the agent is close enough to the
  // goal, or when it stands at the end of a partial path and a fresh search cannot reach the goal
  // either.
  void SettleArrival(Slot& s, float dt) {
    const dtCrowdAgent& ag = *Agent(s);
    if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
      // No route could be found at all: the agent has nowhere to go.
      crowd->resetMoveTarget(s.crowdIndex);
      s.hasTarget = false;
      return;
    }
    // While the path is pending or the agent is not walking on the mesh, its corners say nothing
    // about arrival.
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    bool endKnown = false;
    const float left = CornerDistance(ag, &endKnown);
    // The larger of the two limits wins: a stoppingDistance of 0 still arrives at 0.1 m, and 2
    // arrives at 2 m.
    if (!endKnown || left > std::max(s.params.stoppingDistance, kArriveDistance)) return;
    if (ag.corridor.getLastPoly() != s.targetRef) {
      // The end of a partial corridor: either the goal cannot be reached (the agent has come as
      // close as it can) or the corridor was cut short and DetourCrowd will extend it.
      s.reachCheckWait -= dt;
      // Limits the cost of full searches while an agent waits here. With dt 0.25 the first visit
      // searches at once and sets the wait to 1; the next three return early and the fourth
      // searches again.
      if (s.reachCheckWait > 0) return;
      s.reachCheckWait = kReachCheckInterval;
      if (Reachable(ag, s)) return;
    }
    crowd->resetMoveTarget(s.crowdIndex);
    s.hasTarget = false;
  }
};

// On an empty mesh or a failed set-up the object stays usable but inert: crowd is null and slots
// is empty, so handles find nothing and AddAgent returns an unset id.
NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : impl_(std::make_unique<Impl>()) {
  const NavMesh::Impl& m = mesh.impl();
  if (!m.mesh) return;
  Impl& c = *impl_;
  c.maxAgents = std::max(1, maxAgents);
  c.mesh = m.mesh;
  c.bounds = m.bounds;
  c.crowd.reset(dtAllocCrowd());
  c.query.reset(dtAllocNavMeshQuery());
  if (!c.crowd || !c.query || !c.crowd->init(c.maxAgents, NavDetour::kMaxAgentRadius, c.mesh.get()) ||
      dtStatusFailed(c.query->init(c.mesh.get(), 4096))) {
    Log::Error("Navigation crowd: cannot set up DetourCrowd for " + std::to_string(c.maxAgents) +
               " agents; agents stay off the mesh");
    c.crowd.reset();
    c.query.reset();
    c.mesh.reset();
    return;
  }
  const dtObstacleAvoidanceParams avoidance = NavDetour::AvoidanceParams();
  c.crowd->setObstacleAvoidanceParams(0, &avoidance);
  // Sized once, after everything else succeeded, and not resized afterwards, so Slot pointers from
  // Find stay valid.
  c.slots.resize(static_cast<std::size_t>(c.maxAgents));
}

// Defined here because unique_ptr needs the complete Impl to delete it.
NavCrowd::~NavCrowd() = default;

bool NavCrowd::IsValid() const { return impl_->crowd != nullptr; }
int NavCrowd::MaxAgents() const { return impl_->maxAgents; }
int NavCrowd::AgentCount() const { return impl_->count; }

NavAgentId NavCrowd::AddAgent(const glm::vec3& position, const NavAgentParams& params) {
  Impl& c = *impl_;
  if (!c.crowd) return {};
  dtPolyRef ref = 0;
  float nearest[3];
  if (!c.Snap(position, &ref, nearest)) return {};
  // Takes the lowest free slot, which keeps slot numbers repeatable for the same sequence of
  // calls.
  auto free = std::find_if(c.slots.begin(), c.slots.end(), [](const Impl::Slot& s) { return !s.used; });
  const dtCrowdAgentParams p = NavDetour::AgentParams(params, false);
  // A missing slot and a refusal by DetourCrowd both become -1 and share the warning below.
  const int index = free == c.slots.end() ? -1 : c.crowd->addAgent(nearest, &p);
  if (index < 0) {
    Log::Warning("Navigation crowd is full (" + std::to_string(c.maxAgents) +
                 " agents); the new agent stays off the mesh. Make the crowd larger.");
    return {};
  }
  Impl::Slot& s = *free;
  // A reused slot still holds its former agent's values, so the flags and the wait are reset. The
  // generation is left alone, as RemoveAgent has already advanced it.
  s.used = true;
  s.crowdIndex = index;
  s.params = params;
  s.stopped = false;
  s.hasTarget = false;
  s.targetRef = 0;
  s.reachCheckWait = 0;
  ++c.count;
  return {static_cast<int>(free - c.slots.begin()), s.generation};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
  Impl::Slot* s = impl_->Find(id);
  if (!s) return;
  impl_->crowd->removeAgent(s->crowdIndex);
  s->used = false;
  s->crowdIndex = -1;
  ++s->generation;
  --impl_->count;
}

bool NavCrowd::Contains(NavAgentId id) const { return impl_->Find(id) != nullptr; }

bool NavCrowd::SetDestination(NavAgentId id, const glm::vec3& target) {
  Impl::Slot* s = impl_->Find(id);
  if (!s) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!impl_->Snap(target, &ref, nearest)) return false;
  // The slot is written only after DetourCrowd accepts the request, so a refusal leaves the old
  // destination in place.
  if (!impl_->crowd->requestMoveTarget(s->crowdIndex, ref, nearest)) return false;
  s->hasTarget = true;
  s->targetRef = ref;
  dtVcopy(s->target, nearest);
  // A new goal must not inherit the wait left over from the previous one.
  s->reachCheckWait = 0;
  return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
  Impl::Slot* s = impl_->Find(id);
  if (!s) return;
  impl_->crowd->resetMoveTarget(s->crowdIndex);
  s->hasTarget = false;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
  Impl::Slot* s = impl_->Find(id);
  // Repeating the current state returns early, so callers may set the flag every frame cheaply.
  if (!s || s->stopped == stopped) return;
  s->stopped = stopped;
  impl_->ApplyParams(*s);
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  Impl::Slot* s = impl_->Find(id);
  if (!s) return;
  s->params = params;
  impl_->ApplyParams(*s);
}

bool NavCrowd::Warp(NavAgentId id, const glm::vec3& position) {
  Impl& c = *impl_;
  Impl::Slot* s = c.Find(id);
  if (!s) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  // Snapping comes before the removal below, so a point off the mesh leaves the agent untouched.
  if (!c.Snap(position, &ref, nearest)) return false;
  const dtCrowdAgentParams p = NavDetour::AgentParams(s->params, s->stopped);
  // The agent is moved by removing it and adding it again, which discards its corridor and
  // velocity. Its parameters, stop flag and handle live in the slot and survive.
  c.crowd->removeAgent(s->crowdIndex);
  // The slot just freed is always there to take it back.
  s->crowdIndex = c.crowd->addAgent(nearest, &p);
  // The old corridor is gone, so the path to the same goal is requested afresh and is pending
  // again.
  if (s->hasTarget) c.crowd->requestMoveTarget(s->crowdIndex, s->targetRef, s->target);
  s->reachCheckWait = 0;
  return true;
}

bool NavCrowd::HasPath(NavAgentId id) const {
  Impl::Slot* s = impl_->Find(id);
  if (!s || !s->hasTarget) return false;
  const unsigned char state = impl_->Agent(*s)->targetState;
  return state == DT_CROWDAGENT_TARGET_VALID || Pending(state);
}

bool NavCrowd::PathPending(NavAgentId id) const {
  Impl::Slot* s = impl_->Find(id);
  return s && s->hasTarget && Pending(impl_->Agent(*s)->targetState);
}

// Does not look at hasTarget, so the last destination can still be read after arrival or
// ResetPath.
glm::vec3 NavCrowd::Destination(NavAgentId id) const {
  const Impl::Slot* s = impl_->Find(id);
  return s ? glm::vec3(s->target[0], s->target[1], s->target[2]) : glm::vec3(0.0f);
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
  Impl& c = *impl_;
  Impl::Slot* s = c.Find(id);
  if (!s || !s->hasTarget) return 0.0f;
  const dtCrowdAgent& ag = *c.Agent(*s);
  // Without a valid corridor there is nothing to measure along, hence the straight line.
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return dtVdist(ag.npos, s->target);
  bool endKnown = false;
  const float near = Impl::CornerDistance(ag, &endKnown);
  if (endKnown) return near;
  // The look-ahead corners stop short of the end: walk the whole corridor.
  float corners[kMaxStraightCorners * 3];
  int n = 0;
  // Measures to the corridor's own end, which on a partial path is not the requested target. If
  // the query fails, the look-ahead length serves as the answer, though it covers only the near
  // part.
  if (dtStatusFailed(c.query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                               ag.corridor.getPathCount(), corners, nullptr, nullptr, &n,
                                               kMaxStraightCorners, 0)))
    return near;
  return PathLength(ag.npos, corners, n);
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
  Impl::Slot* s = impl_->Find(id);
  if (!s) return glm::vec3(0.0f);
  const float* p = impl_->Agent(*s)->npos;
  return {p[0], p[1], p[2]};
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
  Impl::Slot* s = impl_->Find(id);
  if (!s) return glm::vec3(0.0f);
  const float* v = impl_->Agent(*s)->vel;
  return {v[0], v[1], v[2]};
}

void NavCrowd::Update(float dt) {
  Impl& c = *impl_;
  // Written as !(dt > 0) so that NaN is refused too; infinity needs its own test.
  if (!c.crowd || !(dt > 0) || !std::isfinite(dt)) return;
  // Must come before the settling loop, which reads the new positions, corners and target states.
  c.crowd->update(dt, nullptr);
  for (Impl::Slot& s : c.slots)
    if (s.used && s.hasTarget) c.SettleArrival(s, dt);
}
