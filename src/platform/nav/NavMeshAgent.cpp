/*
 * Connects a scene object to the navigation crowd. Enabling registers the agent with Navigation
 * and disabling takes it out and clears its id. The calls in between look the crowd up afresh
 * through CrowdOf and pass the id on, so without an id, an engine or a crowd they answer false,
 * zero or nothing. Warp is the exception: it also works for an agent that has no id yet.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(NavMeshAgent, "NavMeshAgent") {
  f.Field("speed", &NavMeshAgent::speed);
  f.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  f.Field("acceleration", &NavMeshAgent::acceleration);
  f.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  f.Field("autoBraking", &NavMeshAgent::autoBraking);
  f.Field("radius", &NavMeshAgent::radius);
  f.Field("height", &NavMeshAgent::height);
  f.Field("baseOffset", &NavMeshAgent::baseOffset);
  f.Field("updatePosition", &NavMeshAgent::updatePosition);
  f.Field("updateRotation", &NavMeshAgent::updateRotation);
  f.Field("isStopped", &NavMeshAgent::isStopped);
}

namespace {
/// The crowd of the running engine's navigation, without making a navigation system on the way
/// (an agent torn down with the engine must not start one).
NavCrowd* CrowdOf(const NavMeshAgent& a, NavAgentId id) {
  if (!id.IsSet() || !Engine::Exists() || !a.isActiveAndEnabled()) return nullptr;
  Navigation* nav = Engine::Get().FindSystem<Navigation>();
  return nav ? nav->crowd() : nullptr;
}
}  // namespace

// Leaves out angularSpeed, autoBraking, baseOffset and the flags, so a change to one of those does
// not show in the result.
NavAgentParams NavMeshAgent::CrowdParams() const {
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  return p;
}

void NavMeshAgent::OnEnable() {
  if (registered_) return;
  registered_ = true;
  Navigation::Get().Register(this);
}

void NavMeshAgent::OnDisable() {
  // OnDestroy comes through here too; the flag makes a second call do nothing.
  if (!registered_) return;
  registered_ = false;
  if (Navigation* nav = Engine::Get().FindSystem<Navigation>()) nav->Unregister(this);
  id_ = {};
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

bool NavMeshAgent::SetDestination(Vec3 target) {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd && crowd->SetDestination(id_, target);
}

void NavMeshAgent::ResetPath() {
  if (NavCrowd* crowd = CrowdOf(*this, id_)) crowd->ResetPath(id_);
}

bool NavMeshAgent::Warp(Vec3 position) {
  if (!registered_ || !isActiveAndEnabled()) return false;
  Navigation& nav = Navigation::Get();
  // The crowd works at mesh height, the transform baseOffset above it. With an offset of 1,
  // warping to y = 5 asks the crowd for y = 4, and the offset is added back below.
  const Vec3 at = position - Vec3(0.0f, baseOffset, 0.0f);
  if (!id_.IsSet()) return nav.Place(*this, at);
  NavCrowd* crowd = nav.crowd();
  if (!crowd || !crowd->Warp(id_, at)) return false;
  if (updatePosition) transform()->SetPosition(crowd->Position(id_) + Vec3(0.0f, baseOffset, 0.0f));
  // Recorded even when updatePosition is off, so the transform's present place does not count as a
  // move by the game.
  placedAt_ = transform()->position();
  return true;
}

bool NavMeshAgent::hasPath() const {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd && crowd->HasPath(id_);
}

bool NavMeshAgent::pathPending() const {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd && crowd->PathPending(id_);
}

bool NavMeshAgent::isOnNavMesh() const {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd && crowd->Contains(id_);
}

// Zero also means there is no crowd or id, so it does not prove arrival by itself.
float NavMeshAgent::remainingDistance() const {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd ? crowd->RemainingDistance(id_) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd ? crowd->Velocity(id_) : Vec3(0.0f);
}

Vec3 NavMeshAgent::destination() const {
  NavCrowd* crowd = CrowdOf(*this, id_);
  return crowd ? crowd->Destination(id_) : Vec3(0.0f);
}
