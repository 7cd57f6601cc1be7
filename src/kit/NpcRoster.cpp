#include "kit/NpcRoster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>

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

// ---------------------------------------------------------------- sides and the grid

namespace {
// Sides smaller than this are walked whole: cheaper than keeping a grid up to date.
constexpr std::size_t kGridFrom = 48;
constexpr float kCell = 8.0f;  // metres, on the ground (x, z)

int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
std::int64_t CellKey(int x, int z) {
  return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(z));
}
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

/// One side's agents on the ground, each where its transform last said it was. A transform tells
/// its watcher of the first change after each read, so an agent is placed again only when it moved.
struct NpcRoster::SideGrid {
  struct Entry final : TransformWatcher {
    SideGrid* grid = nullptr;
    std::uint32_t place = 0;  // in the roster's list
    Vec3 at{0.0f};
    std::int64_t cell = 0;
    bool binned = false;  // in a cell
    bool loose = false;   // counted in `loose`: its position is no finite number
    bool moved = false;
    void OnTransformChanged() override {
      if (moved) return;
      moved = true;
      grid->moved.push_back(this);
    }
  };
  std::vector<std::unique_ptr<Entry>> entries;
  std::unordered_map<std::int64_t, std::vector<Entry*>> cells;
  std::vector<Entry*> moved;
  std::size_t loose = 0;  // entries whose position is no finite number: only a whole walk orders them

  SideGrid(const std::vector<Ref<SoldierAgent>>& list, const std::vector<std::uint32_t>& places) {
    for (std::uint32_t place : places) {
      auto e = std::make_unique<Entry>();
      e->grid = this;
      e->place = place;
      if (SoldierAgent* a = list[place].Get()) {
        a->transform()->AddWatcher(e.get());
        e->moved = true;
        moved.push_back(e.get());
      }
      entries.push_back(std::move(e));
    }
  }
  ~SideGrid() {
    for (auto& e : entries)
      if (Transform* t = e->watched()) t->RemoveWatcher(e.get());
  }
  void Unbin(Entry* e) {
    if (e->binned) {
      auto& cell = cells[e->cell];
      cell.erase(std::find(cell.begin(), cell.end(), e));
      if (cell.empty()) cells.erase(e->cell);
    }
    if (e->loose) --loose;
    e->binned = e->loose = false;
  }
  /// Places again every entry whose transform changed since it was last read.
  void Settle() {
    for (Entry* e : moved) {
      e->moved = false;
      Unbin(e);
      Transform* t = e->watched();
      if (!t) {
        e->at = Vec3(0.0f);  // its object is gone; the list's handle reads empty
        continue;
      }
      e->at = t->position();
      if (!Finite(e->at)) {
        e->loose = true;
        ++loose;
        continue;
      }
      e->cell = CellKey(CellOf(e->at.x), CellOf(e->at.z));
      e->binned = true;
      cells[e->cell].push_back(e);
    }
    moved.clear();
  }
};

struct NpcRoster::Side {
  int faction = 0;
  std::vector<std::uint32_t> places;  // list order
  std::unique_ptr<SideGrid> grid;     // made when a large side is first searched
};

NpcRoster::NpcRoster() = default;
NpcRoster::~NpcRoster() = default;

bool NpcRoster::Refresh() {
  const SoldierAgentNews& news = Engine::Get().Service<SoldierAgentNews>();
  // Asked many times a frame: the list's handles are compared with those read as one block.
  static_assert(sizeof(Ref<SoldierAgent>) == sizeof(Handle) && std::is_standard_layout_v<Ref<SoldierAgent>>);
  const bool sameList = readList_.size() == Npcs.size() &&
                        (Npcs.empty() || std::memcmp(readList_.data(), Npcs.data(), Npcs.size() * sizeof(Handle)) == 0);
  if (sameList && readFrame_ == Time::frameCount() && readGone_ == news.gone && readSideChanges_ == news.sideChanges)
    return anyGone_;
  readFrame_ = Time::frameCount();
  readGone_ = news.gone;
  readSideChanges_ = news.sideChanges;

  // Each agent's side read again; the sides (and their grids) are made anew only when one differs.
  bool sameSides = sameList;
  readList_.resize(Npcs.size());
  read_.resize(Npcs.size());
  anyGone_ = false;
  for (std::size_t i = 0; i < Npcs.size(); ++i) {
    readList_[i] = Npcs[i].handle();
    const SoldierAgent* agent = Npcs[i].Get();
    const Read now{agent ? agent->Faction() : 0, agent == nullptr};
    anyGone_ = anyGone_ || now.gone;
    if (now.gone != read_[i].gone || now.faction != read_[i].faction) sameSides = false;
    read_[i] = now;
  }
  if (sameSides) return anyGone_;
  sides_.clear();
  for (std::size_t i = 0; i < read_.size(); ++i) {
    if (read_[i].gone) continue;
    const int faction = read_[i].faction;
    auto side = std::find_if(sides_.begin(), sides_.end(), [faction](const auto& s) { return s->faction == faction; });
    if (side == sides_.end()) {
      side = sides_.insert(sides_.end(), std::make_unique<Side>());
      (*side)->faction = faction;
    }
    (*side)->places.push_back(static_cast<std::uint32_t>(i));
  }
  return anyGone_;
}

SoldierAgent* NpcRoster::NearestHostile(SceneObject* soldier, SoldierAgent* npc, Vec3 position, float range,
                                        int factionNum) {
  // The very tests a walk over the whole list makes of each soldier it measures.
  auto eligible = [&](std::uint32_t place) -> SoldierAgent* {
    SoldierAgent* other = Npcs[place].Get();
    if (!other || other == npc || other->gameObject() == soldier) return nullptr;
    if (!IsHostile(factionNum, other->Faction())) return nullptr;
    // A dead or switched-off soldier is no target: the sight test would drop it at once and the
    // next choice would hand it back, for ever.
    if (other->IsDead() || !other->isActiveAndEnabled()) return nullptr;
    return other;
  };
  // The walk in list order over the hostile sides: the rule as it reads.
  auto walk = [&](const std::vector<std::uint32_t>& places) {
    SoldierAgent* candidate = nullptr;
    float candidateDistance = std::numeric_limits<float>::infinity();
    for (std::uint32_t place : places) {
      SoldierAgent* other = Npcs[place].Get();
      if (!other) continue;
      const float d = Math::Distance(position, other->transform()->position());
      if (d >= range || d >= candidateDistance || !eligible(place)) continue;
      candidate = other;
      candidateDistance = d;
    }
    return candidate;
  };

  std::vector<Side*>& hostile = hostileSides_;
  hostile.clear();
  std::size_t count = 0;
  for (auto& side : sides_)
    if (!side->places.empty() && IsHostile(factionNum, side->faction)) {
      hostile.push_back(side.get());
      count += side->places.size();
    }
  if (hostile.empty()) return nullptr;
  // Every hostile side walked whole, in list order, which decides between equally near soldiers
  // (a side alone is in list order already).
  auto walkAll = [&] {
    if (hostile.size() == 1) return walk(hostile.front()->places);
    hostile_.clear();
    for (Side* side : hostile) hostile_.insert(hostile_.end(), side->places.begin(), side->places.end());
    std::sort(hostile_.begin(), hostile_.end());
    return walk(hostile_);
  };
  const bool searchable = Finite(position) && std::isfinite(range) && range > 0;
  bool gridded = searchable;
  for (Side* side : hostile) {
    if (!gridded) break;
    if (side->places.size() < kGridFrom) continue;
    if (!side->grid) side->grid = std::make_unique<SideGrid>(Npcs, side->places);
    side->grid->Settle();
    if (side->grid->loose > 0) gridded = false;
  }
  if (!gridded || count < kGridFrom) return walkAll();

  // Nearest first: the best by (distance, place in the list) among those measured equals the walk's
  // choice, so small sides are measured whole and large ones ring by ring of cells round the chooser,
  // until everything beyond the rings is further than the best found or out of range.
  SoldierAgent* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  std::uint32_t bestPlace = 0;
  bool unordered = false;  // a small side's soldier stands where no distance is a number
  auto consider = [&](std::uint32_t place, float d) {
    if (std::isnan(d)) unordered = true;
    if (unordered || d >= range || d > bestDistance || (d == bestDistance && place > bestPlace)) return;
    if (SoldierAgent* other = eligible(place)) {
      best = other;
      bestDistance = d;
      bestPlace = place;
    }
  };
  for (Side* side : hostile)
    if (!side->grid)
      for (std::uint32_t place : side->places)
        if (SoldierAgent* other = Npcs[place].Get()) consider(place, Math::Distance(position, other->transform()->position()));

  const int cx = CellOf(position.x), cz = CellOf(position.z);
  // A cell's distance in float can come out a hair short of the true one; the margin keeps a
  // soldier just beyond the rings from being passed over.
  auto beyond = [&](int ring) {
    const float x0 = static_cast<float>(cx - ring) * kCell, x1 = static_cast<float>(cx + ring + 1) * kCell;
    const float z0 = static_cast<float>(cz - ring) * kCell, z1 = static_cast<float>(cz + ring + 1) * kCell;
    const float gap = std::min(std::min(position.x - x0, x1 - position.x), std::min(position.z - z0, z1 - position.z));
    return gap - 1e-3f - 1e-5f * (std::abs(position.x) + std::abs(position.z) + gap);
  };
  std::size_t occupied = 0;
  for (Side* side : hostile)
    if (side->grid) occupied += side->grid->cells.size();
  const std::size_t budget = 4 * occupied + 64;  // cells looked up before a whole walk is cheaper
  std::size_t looked = 0;
  auto look = [&](int x, int z) {
    ++looked;
    for (Side* side : hostile) {
      if (!side->grid) continue;
      auto cell = side->grid->cells.find(CellKey(x, z));
      if (cell == side->grid->cells.end()) continue;
      for (const SideGrid::Entry* e : cell->second) consider(e->place, Math::Distance(position, e->at));
    }
  };
  for (int ring = 0;; ++ring) {
    if (ring == 0) {
      look(cx, cz);
    } else {
      for (int x = cx - ring; x <= cx + ring; ++x) {
        look(x, cz - ring);
        look(x, cz + ring);
      }
      for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
        look(cx - ring, z);
        look(cx + ring, z);
      }
    }
    const float gap = beyond(ring);
    if (unordered) break;
    if (gap > bestDistance || gap >= range) return best;
    if (looked > budget) break;
  }
  // The search spread over more cells than soldiers, or met a place that orders nothing: the
  // hostile sides walked whole instead.
  return walkAll();
}

void NpcRoster::FindClosestTarget(SceneObject* soldier, SoldierAgent* npc, Vec3 position, float attackRangeAmt,
                                  int factionNum) {
  if (!npc) return;

  // Only soldiers of a hostile side can be the candidate, so only they are measured.
  const bool emptyHandles = Refresh();
  SoldierAgent* candidate = NearestHostile(soldier, npc, position, attackRangeAmt, factionNum);
  float candidateDistance = candidate ? Math::Distance(position, candidate->transform()->position())
                                      : std::numeric_limits<float>::infinity();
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
