// The navigation system: bakes the scene's mesh when a scene has loaded, keeps the crowd of
// enabled agents, and each step pushes the agents' settings in, moves the crowd and writes the
// result back to the transforms.
#include "platform/nav/Navigation.h"

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/nav/NavGeometryBox.h"
#include "platform/nav/NavMeshAgent.h"

namespace {
/// Room for the soldiers of a level; a crowd that fills up is rebuilt twice as large.
constexpr int kInitialCrowdCapacity = 128;
/// A transform further than this from where its agent put it was moved by the game [m].
constexpr float kMovedByGame = 1e-3f;
/// Below this horizontal speed an agent keeps its facing [m/s].
constexpr float kTurnMinSpeed = 0.1f;

Vec3 Offset(const NavMeshAgent& a) { return Vec3(0.0f, a.baseOffset, 0.0f); }
}  // namespace

Navigation& Navigation::Get() {
  Engine& engine = Engine::Get();
  if (Navigation* existing = engine.FindSystem<Navigation>()) return *existing;
  // Made after its scene loaded (the first soldiers of a level appear a moment after the start,
  // and nothing asked for navigation before): bake for the scene that is already running.
  Navigation& made = engine.GetSystem<Navigation>();
  made.Rebake();
  return made;
}

NavHit Navigation::SamplePosition(Vec3 point, float radius, int areaMask) {
  std::optional<Vec3> p = Get().mesh_.NearestPoint(point, radius, areaMask);
  return p ? NavHit{true, *p} : NavHit{};
}

bool Navigation::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) {
  path = Get().mesh_.FindPath(from, to, areaMask);
  return path.status != NavPathStatus::Invalid;
}

void Navigation::SetStaticGeometrySource(GeometrySource source) { source_ = std::move(source); }

// Process-wide: wiring, not state. The app's registration sets it once at start, the same for every
// engine, and each engine's navigation takes a copy when it is made.
Navigation::GeometrySource& Navigation::DefaultSource() {
  static GeometrySource source;
  return source;
}

void Navigation::SetDefaultStaticGeometrySource(GeometrySource source) { DefaultSource() = std::move(source); }

int Navigation::CrowdSize() const { return crowd_ ? crowd_->AgentCount() : 0; }

void Navigation::Gather(std::vector<float>& verts, std::vector<int>& tris) const {
  if (source_) source_(verts, tris);
  for (NavGeometryBox* box : Engine::Get().FindObjectsOfType<NavGeometryBox>()) box->AppendTriangles(verts, tris);
}

NavBakeReport Navigation::BakeFromTriangles(std::span<const float> verts, std::span<const int> tris) {
  NavBakeReport report = mesh_.Bake(verts, tris, settings_, cacheUse_);
  return Finish(report);
}

NavBakeReport Navigation::Rebake() {
  std::vector<float> verts;
  std::vector<int> tris;
  Gather(verts, tris);
  if (tris.empty()) {
    // A menu or a loading scene: nothing to walk on, and nothing worth a warning.
    const SceneInfo* scene = Engine::Get().ActiveScene();
    Log::Debug("Navigation: scene \"" + (scene ? scene->name : std::string()) +
               "\" has no static level geometry, so no navigation mesh");
    mesh_.Clear();
    return Finish({});
  }
  return BakeFromTriangles(verts, tris);
}

NavBakeReport Navigation::Finish(NavBakeReport report) {
  meshScene_ = Engine::Get().activeSceneId();
  RebuildCrowd(crowd_ ? crowd_->MaxAgents() : kInitialCrowdCapacity, true);
  return report;
}

void Navigation::RebuildCrowd(int capacity, bool fromTransforms) {
  struct Keep {
    NavMeshAgent* agent;
    Vec3 at;
    bool hasPath;
    Vec3 destination;
  };
  std::vector<Keep> keep;
  for (auto& ref : agents_) {
    NavMeshAgent* a = ref.Get();
    if (!a) continue;
    Keep k{a, a->transform()->position() - Offset(*a), false, Vec3(0.0f)};
    if (crowd_ && a->id_.IsSet()) {
      if (!fromTransforms) k.at = crowd_->Position(a->id_);
      k.hasPath = crowd_->HasPath(a->id_);
      k.destination = crowd_->Destination(a->id_);
    }
    a->id_ = {};
    keep.push_back(k);
  }
  crowd_.reset();
  if (mesh_.IsEmpty()) return;
  while (capacity < static_cast<int>(keep.size())) capacity *= 2;
  crowd_ = std::make_unique<NavCrowd>(mesh_, capacity);
  for (const Keep& k : keep)
    if (Place(*k.agent, k.at) && k.hasPath) crowd_->SetDestination(k.agent->id_, k.destination);
}

bool Navigation::Place(NavMeshAgent& a, Vec3 at) {
  if (!crowd_) return false;
  if (crowd_->AgentCount() >= crowd_->MaxAgents()) {
    Log::Info("Navigation crowd grows to " + std::to_string(crowd_->MaxAgents() * 2) + " agents");
    RebuildCrowd(crowd_->MaxAgents() * 2, false);
    // The rebuild has placed every registered agent, this one too when it is registered.
    if (!crowd_ || a.id_.IsSet()) return a.id_.IsSet();
  }
  const NavAgentParams params = a.CrowdParams();
  a.id_ = crowd_->AddAgent(at, params);
  if (!a.id_.IsSet()) return false;
  crowd_->SetStopped(a.id_, a.isStopped);
  a.pushed_ = params;
  a.pushedStopped_ = a.isStopped;
  Transform* t = a.transform();
  if (a.updatePosition) t->SetPosition(crowd_->Position(a.id_) + Offset(a));
  a.placedAt_ = t->position();
  return true;
}

void Navigation::Register(NavMeshAgent* agent) {
  agents_.emplace_back(agent);
  Place(*agent, agent->transform()->position() - Offset(*agent));
}

void Navigation::Unregister(NavMeshAgent* agent) {
  if (crowd_ && agent->id_.IsSet()) crowd_->RemoveAgent(agent->id_);
  agent->id_ = {};
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                               [agent](const Ref<NavMeshAgent>& r) { return r.Get() == agent || !r.Get(); }),
                agents_.end());
}

void Navigation::SceneLoaded(int sceneId) {
  if (sceneId == Engine::Get().activeSceneId()) Rebake();
}

void Navigation::SceneUnloaded(int sceneId) {
  if (sceneId != meshScene_) return;
  mesh_.Clear();
  crowd_.reset();
  meshScene_ = 0;
  for (auto& ref : agents_)
    if (NavMeshAgent* a = ref.Get()) a->id_ = {};
}

void Navigation::Step(float dt) {
  if (!crowd_) return;
  // Settings the game changed since the last step, and transforms it moved by hand.
  for (auto& ref : agents_) {
    NavMeshAgent* a = ref.Get();
    if (!a || !a->id_.IsSet()) continue;
    if (a->updatePosition) {
      const Vec3 now = a->transform()->position();
      if (Math::Distance(now, a->placedAt_) > kMovedByGame) {
        if (!crowd_->Warp(a->id_, now - Offset(*a))) {
          Log::Debug("Navigation: \"" + a->gameObject()->name + "\" was moved off the navigation mesh");
          crowd_->RemoveAgent(a->id_);
          a->id_ = {};
          continue;
        }
      }
    }
    const NavAgentParams params = a->CrowdParams();
    if (!(params == a->pushed_)) {
      crowd_->SetParams(a->id_, params);
      a->pushed_ = params;
    }
    if (a->isStopped != a->pushedStopped_) {
      crowd_->SetStopped(a->id_, a->isStopped);
      a->pushedStopped_ = a->isStopped;
    }
  }

  crowd_->Update(dt);

  for (auto& ref : agents_) {
    NavMeshAgent* a = ref.Get();
    if (!a || !a->id_.IsSet()) continue;
    Transform* t = a->transform();
    // The turn is worked out first and both are set before the placement is read back, so the
    // soldier's parts are marked moved and his colliders told once, not once for each.
    std::optional<Quat> turned;
    if (a->updateRotation && dt > 0) {
      const Vec3 v = crowd_->Velocity(a->id_);
      const Vec3 flat(v.x, 0.0f, v.z);
      if (Math::Magnitude(flat) > kTurnMinSpeed)
        turned = Math::RotateTowards(t->rotation(), Math::LookRotation(flat), a->angularSpeed * dt);
    }
    if (a->updatePosition) t->SetPosition(crowd_->Position(a->id_) + Offset(*a));
    if (turned) t->SetRotation(*turned);
    if (a->updatePosition) a->placedAt_ = t->position();
  }
}
