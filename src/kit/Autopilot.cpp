#include "kit/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/NpcRoster.h"
#include "kit/PlayerBody.h"
#include "kit/SoldierAgent.h"
#include "platform/core/Time.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(Autopilot, "Autopilot") {
  f.Field("aimGain", &Autopilot::aimGain);
  f.Field("engageDistance", &Autopilot::engageDistance);
  f.Field("fireCone", &Autopilot::fireCone);
  f.Field("standLimit", &Autopilot::standLimit);
  f.Field("pressOnTime", &Autopilot::pressOnTime);
}

namespace {
Vec3 AimPointOf(SoldierAgent& s) { return s.transform()->position() + Vec3{0, s.EyeHeight() * 0.85f, 0}; }

float Yaw(Vec3 d) { return std::atan2(d.x, d.z) * Math::Rad2Deg; }
float Pitch(Vec3 d) { return -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Math::Rad2Deg; }
}  // namespace

SoldierAgent* Autopilot::target() const { return target_.Get(); }

bool Autopilot::InSight(PlayerBody& body, SoldierAgent& soldier) const {
  Vec3 from = body.AimOrigin();
  Vec3 to = AimPointOf(soldier);
  Vec3 d = to - from;
  float dist = glm::length(d);
  if (dist < 0.01f) return true;
  auto hit = Physics::Raycast(from, d / dist, dist + 1.0f, body.bulletMask);
  if (!hit) return false;
  SceneObject* o = hit->gameObject();
  return o && o->GetComponentInParent<SoldierAgent>(true) == &soldier;
}

NpcRoster* Autopilot::Roster() const {
  // A scene has one roster; the search through the scene runs again only when it is gone, asleep
  // or on its way out, as the search itself would pass it over then.
  NpcRoster* r = roster_.Get();
  if (r && !r->IsDestroyPending() && r->gameObject() && !r->gameObject()->IsDestroyPending() &&
      r->gameObject()->ActiveInHierarchy())
    return r;
  r = Engine::Get().FindObjectOfType<NpcRoster>();
  roster_ = Ref<NpcRoster>(r);
  return r;
}

SoldierAgent* Autopilot::ChooseTarget(PlayerBody& body, bool& visible) const {
  visible = false;
  NpcRoster* roster = Roster();
  if (!roster) return nullptr;
  Vec3 me = body.transform()->position();
  SoldierAgent* best = nullptr;
  float bestD = 1e30f;
  // The nearest soldier in sight within 120 m, else the nearest at all. Sight costs a ray, so the
  // candidates are looked at nearest first (ties in roster order) and the first one seen wins.
  std::vector<std::pair<float, SoldierAgent*>> near;
  for (auto& ref : roster->Npcs) {
    SoldierAgent* s = ref.Get();
    if (!s || s->IsDead() || !s->isActiveAndEnabled() || s->Faction() == 1) continue;
    float d = glm::length(s->transform()->position() - me);
    if (d < bestD) bestD = d, best = s;
    if (d < 120) near.emplace_back(d, s);
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [d, s] : near) {
    if (!InSight(body, *s)) continue;
    visible = true;
    return s;
  }
  return best;
}

void Autopilot::Update() {
  InputControls& c = InputState::Current();
  c.fire = false;
  c.moveX = c.moveY = 0;
  c.sprint = false;
  if (mode == Mode::Idle) {
    state_ = "idle";
    return;
  }
  PlayerBody* body = gameObject()->GetComponentInChildren<PlayerBody>();
  if (!body || body->IsDead()) {
    state_ = "dead";
    return;
  }
  bool visible = false;
  SoldierAgent* t = ChooseTarget(*body, visible);
  target_ = t;
  if (!t) {
    state_ = "no enemy";
    return;
  }
  Vec3 origin = body->AimOrigin();
  Vec3 me = body->transform()->position();
  Vec3 toTarget = AimPointOf(*t) - origin;
  float distance = glm::length(toTarget);
  Vec3 facing = body->AimDirection();

  Vec3 lookAt = toTarget;
  const double now = Time::timeAsDouble();
  if (lastShotOrMove_ < 0) lastShotOrMove_ = now;
  bool pressingOn = now < pressOnUntil_;
  bool walk = !visible || distance > engageDistance || pressingOn;
  if (walk) {
    // Follow the navigation path; re-plan twice a second.
    if (Time::timeAsDouble() >= nextPath_ || corners_.empty()) {
      NavPath path;
      corners_.clear();
      if (Navigation::CalculatePath(me, t->transform()->position(), 1, path)) corners_ = path.corners;
      nextPath_ = Time::timeAsDouble() + 0.5;
    }
    while (!corners_.empty() && glm::length(Vec3{corners_.front().x - me.x, 0, corners_.front().z - me.z}) < 0.8f)
      corners_.erase(corners_.begin());
    Vec3 next = corners_.empty() ? t->transform()->position() : corners_.front();
    Vec3 way{next.x - me.x, 0, next.z - me.z};
    if (!visible) lookAt = Vec3{way.x, 0, way.z};
    // Move in the body's own frame: forward along where it faces, strafe across.
    Vec3 fwd = Math::Normalized(Vec3{facing.x, 0, facing.z});
    Vec3 right{fwd.z, 0, -fwd.x};
    Vec3 dir = Math::Normalized(way);
    c.moveY = glm::dot(dir, fwd);
    c.moveX = glm::dot(dir, right);
    c.sprint = !visible && glm::length(way) > 10;
    state_ = pressingOn ? "pressing on" : visible ? "closing in" : "searching";
  } else {
    state_ = "fighting";
  }

  float yawErr = Math::DeltaAngle(Yaw(facing), Yaw(lookAt));
  float pitchErr = visible ? Math::DeltaAngle(Pitch(facing), Pitch(lookAt)) : -Pitch(facing);
  c.lookX += Math::Clamp(yawErr * aimGain, -20.0f, 20.0f);
  c.lookY += Math::Clamp(-pitchErr * aimGain, -20.0f, 20.0f);  // positive looks up
  if (visible && std::abs(yawErr) < fireCone && std::abs(pitchErr) < fireCone * 1.5f) c.fire = true;
  // A player who only stands and turns while nothing comes of it has stopped playing: walk on.
  if (walk || c.fire) {
    lastShotOrMove_ = now;
  } else if (now - lastShotOrMove_ > standLimit) {
    pressOnUntil_ = now + pressOnTime;
    lastShotOrMove_ = now;
  }
}
