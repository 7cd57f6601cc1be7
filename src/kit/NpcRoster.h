// Every soldier agent of a scene, in the order they joined, and the target choice for one of them:
// the nearest hostile soldier, or the player when he is nearer and detectable. Carried by the scene
// object named "NPC Manager". Agents removed from the scene stay in the list as empty handles until
// the next choice drops them; dead or disabled ones are never chosen.
// A choice looks only at the agents of the sides hostile to the chooser: the roster keeps them
// sorted by side, reads every side again once a frame, when an agent says its side changed, and
// when the list itself was changed (by Add, or written directly). A large side also keeps its
// agents in a grid on the ground, told by their transforms when they move, and a choice searches
// it outwards from the chooser until nothing further off could be nearer.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"

class SoldierAgent;
class PlayerMover;

class NpcRoster : public Behaviour {
 public:
  NpcRoster();
  ~NpcRoster() override;

  std::vector<Ref<SoldierAgent>> Npcs;
  /// The player's body; when unset, the main camera rig's player.
  Ref<SceneObject> playerObj;

  /// Adds an agent at the end of the list (an agent already listed is not added twice).
  void Add(SoldierAgent* npc);

  /// Chooses a target for `npc` (standing at `position`, with engagement range `attackRangeAmt` and
  /// faction `factionNum`) and writes it into the agent. With no candidate nothing changes.
  /// Detection distance of the player: the full range for an agent that heard him, the agent's
  /// sneak factor of it while he crouches, 0.75 of that while he lies prone.
  void FindClosestTarget(SceneObject* soldier, SoldierAgent* npc, Vec3 position, float attackRangeAmt,
                         int factionNum);

  /// Sends every companion of the player's side that is following or under an ordered move, and
  /// is not leading, to `point`; they stop following.
  void SendCompanionsTo(Vec3 point, bool run = true);

  /// Whether faction `attacker` fights faction `other`.
  static bool IsHostile(int attacker, int other);

  /// Drops the handles of agents that no longer exist.
  void Prune();

  const char* TypeName() const override { return "NpcRoster"; }

 private:
  SceneObject* Player() const;
  /// Brings the sides up to date with the list, the agents and the news; true when an agent of
  /// the list is gone.
  bool Refresh();
  struct Side;
  struct SideGrid;
  /// The hostile soldier nearest to `position` (below `range`), the earlier in the list on a tie.
  SoldierAgent* NearestHostile(SceneObject* soldier, SoldierAgent* npc, Vec3 position, float range, int factionNum);

  mutable Ref<SceneObject> cachedPlayer_;
  mutable int64_t lookedUpFrame_ = -1;

  // The agents by side as last read: the list's handles then and each agent's side (or that it
  // was gone), the sides with the places in the list of their agents, and when and after which
  // news they were read.
  struct Read {
    int faction = 0;
    bool gone = true;
  };
  std::vector<Handle> readList_;
  std::vector<Read> read_;
  std::vector<std::unique_ptr<Side>> sides_;
  std::vector<Side*> hostileSides_;  // a choice's hostile sides, kept for its capacity
  std::vector<std::uint32_t> hostile_;
  bool anyGone_ = false;
  int64_t readFrame_ = -1;
  std::uint64_t readGone_ = 0;
  std::uint64_t readSideChanges_ = 0;
};
