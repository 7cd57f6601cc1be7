// Every soldier agent of a scene, in the order they joined, and the target choice for one of them:
// the nearest hostile soldier, or the player when he is nearer and detectable. Carried by the scene
// object named "NPC Manager". Agents removed from the scene stay in the list as empty handles until
// the next choice drops them; dead or disabled ones are never chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/SceneObject.h"

class SoldierAgent;
class PlayerMover;

class NpcRoster : public Behaviour {
 public:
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
  mutable Ref<SceneObject> cachedPlayer_;
  mutable int64_t lookedUpFrame_ = -1;
};
