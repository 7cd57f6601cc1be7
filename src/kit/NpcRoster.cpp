#include "kit/NpcRoster.h"

#include <algorithm>
#include <limits>

#include "kit/CameraRig.h"
#include "kit/PlayerMover.h"
#include "kit/SoldierAgent.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(NpcRoster, "NpcRoster") { f.Field("playerObj", &NpcRoster::playerObj); }

void NpcRoster::Add(SoldierAgent* npc) {
  if (!npc) return;
  for (auto& r : Npcs)
    if (r.Get() == npc) return;
  Npcs.emplace_back(npc);
}

void NpcRoster::Prune() {
  Npcs.erase(std::remove_if(Npcs.begin(), Npcs.end(), [](const Ref<SoldierAgent>& r) { return r.IsEmpty(); }),
             Npcs.end());
}

bool NpcRoster::IsHostile(int attacker, int other) {
  switch (attacker) {
    case 1: return other == 2 || other == 3;
    case 2: return other == 1 || other == 3;
    case 3: return other != 3;
    default: return false;
  }
}

SceneObject* NpcRoster::Player() const {
  if (playerObj) return playerObj.Get();
  // Every soldier asks several times a second; without a camera in the scene the search for one
  // would cost a walk over every object each time, so it runs at most once a frame.
  if (!cachedPlayer_ && lookedUpFrame_ != Time::frameCount()) {
    lookedUpFrame_ = Time::frameCount();
    CameraRig* rig = CameraRig::Main();
    cachedPlayer_ = rig ? rig->playerObj : nullptr;
  }
  return cachedPlayer_.Get();
}

bool NpcRoster::Refresh() {
  const SoldierAgentNews& news = Engine::Get().Service<SoldierAgentNews>();
  bool sameList = readList_.size() == Npcs.size();
  for (std::size_t i = 0; sameList && i < Npcs.size(); ++i) sameList = readList_[i] == Npcs[i].handle();
  if (sameList && readFrame_ == Time::frameCount() && readGone_ == news.gone && readSideChanges_ == news.sideChanges)
    return anyGone_;
  readList_.resize(Npcs.size());
  for (auto& side : sides_) side.second.clear();
  anyGone_ = false;
  for (std::size_t i = 0; i < Npcs.size(); ++i) {
    readList_[i] = Npcs[i].handle();
    const SoldierAgent* agent = Npcs[i].Get();
    if (!agent) {
      anyGone_ = true;
      continue;
    }
    const int faction = agent->Faction();
    auto side = std::find_if(sides_.begin(), sides_.end(), [faction](const auto& s) { return s.first == faction; });
    if (side == sides_.end()) side = sides_.insert(sides_.end(), {faction, {}});
    side->second.push_back(static_cast<std::uint32_t>(i));
  }
  readFrame_ = Time::frameCount();
  readGone_ = news.gone;
  readSideChanges_ = news.sideChanges;
  return anyGone_;
}

const std::vector<std::uint32_t>& NpcRoster::HostilePlaces(int factionNum) {
  const std::vector<std::uint32_t>* only = nullptr;
  int hostileSides = 0;
  for (const auto& [faction, places] : sides_)
    if (!places.empty() && IsHostile(factionNum, faction)) {
      only = &places;
      ++hostileSides;
    }
  if (hostileSides == 1) return *only;
  hostile_.clear();
  if (hostileSides == 0) return hostile_;
  for (const auto& [faction, places] : sides_)
    if (!places.empty() && IsHostile(factionNum, faction)) hostile_.insert(hostile_.end(), places.begin(), places.end());
  std::sort(hostile_.begin(), hostile_.end());  // list order decides between equally near soldiers
  return hostile_;
}

void NpcRoster::FindClosestTarget(SceneObject* soldier, SoldierAgent* npc, Vec3 position, float attackRangeAmt,
                                  int factionNum) {
  if (!npc) return;

  // Only soldiers of a hostile side can be the candidate, so only they are measured; they are
  // walked in list order with the very tests a walk over the whole list would make.
  const bool emptyHandles = Refresh();
  SoldierAgent* candidate = nullptr;
  float candidateDistance = std::numeric_limits<float>::infinity();
  for (std::uint32_t place : HostilePlaces(factionNum)) {
    SoldierAgent* other = Npcs[place].Get();
    if (!other || other == npc || other->gameObject() == soldier) continue;
    const float d = Math::Distance(position, other->transform()->position());
    if (d >= attackRangeAmt || d >= candidateDistance || !IsHostile(factionNum, other->Faction())) continue;
    // A dead or switched-off soldier is no target: the sight test would drop it at once and the
    // next choice would hand it back, for ever.
    if (other->IsDead() || !other->isActiveAndEnabled()) continue;
    candidate = other;
    candidateDistance = d;
  }
  if (emptyHandles) Prune();

  SceneObject* player = Player();
  if (player && player->ActiveInHierarchy()) {
    PlayerMover* mover = player->GetComponent<PlayerMover>();
    float detection = attackRangeAmt;
    if (!npc->HasHeardPlayer() && mover) {
      if (mover->crouched) detection = npc->SneakRangeMod() * attackRangeAmt;
      else if (mover->prone) detection = npc->SneakRangeMod() * 0.75f * attackRangeAmt;
    }
    const float d = Math::Distance(position, player->transform()->position());
    const bool takesPlayer = npc->HuntsPlayer() ||
                             (factionNum != 1 && d < detection && d < attackRangeAmt && d < candidateDistance);
    if (takesPlayer) {
      npc->TakePlayerAsTarget(player->transform(), mover && mover->capsule ? mover->capsule->height * 0.25f : 0.0f);
      return;
    }
  }
  if (candidate) npc->TakeSoldierAsTarget(candidate);
}

void NpcRoster::SendCompanionsTo(Vec3 point, bool run) {
  Prune();
  for (auto& r : Npcs) {
    SoldierAgent* npc = r.Get();
    if (!npc || npc->Faction() != 1 || npc->LeadsPlayer()) continue;
    if (npc->FollowsPlayer() || npc->InOrderedMove()) npc->SendTo(point, run);
  }
}
