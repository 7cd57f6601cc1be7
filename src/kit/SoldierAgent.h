// The kit's view of the agent that drives a soldier. The soldier's gun, health and hit zones and the
// roster reach the agent only through this interface; the game's NPC agent implements it. So the kit
// never needs a game header, and a kit test can drive a soldier with a small stand-in agent.
#pragma once

#include <cstdint>

#include "kit/Damage.h"
#include "kit/KitHooks.h"
#include "platform/core/Engine.h"

/// What every roster of the engine needs to hear about its agents between two target choices:
/// how many agents went away and how many changed side. A roster keeps its agents sorted by side,
/// so a choice looks only at the hostile ones; these counts tell it when to look again.
struct SoldierAgentNews {
  std::uint64_t gone = 0;
  std::uint64_t sideChanges = 0;
};

class SoldierAgent : public Behaviour, public PlayerUsable {
 public:
  ~SoldierAgent() override {
    if (Engine::Exists())
      if (SoldierAgentNews* news = Engine::Get().FindService<SoldierAgentNews>()) ++news->gone;
  }

  /// The player's use control on one of the soldier's body parts: only a live agent that takes
  /// orders listens.
  void UsedByPlayer(PlayerBody& /*player*/) override {
    if (isActiveAndEnabled() && !IsDead() && TakesOrders()) Command();
  }

  // --- read by the gun, the health and the roster ---
  /// 1 the player's side, 2 enemies, 3 hostile to all. An agent whose side changes calls
  /// SideChanged, so a target choice in the same frame sees it.
  virtual int Faction() const = 0;
  virtual bool IsPlayerCompanion() const = 0;
  virtual bool HuntsPlayer() const = 0;
  virtual bool HasHeardPlayer() const = 0;
  /// Factor on the player's detection distance while he crouches (0.75 of it while prone).
  virtual float SneakRangeMod() const = 0;
  /// Height of the soldier's eye above its position; also where others aim at it.
  virtual float EyeHeight() const = 0;
  /// The point the soldier's gun fires at: its target's aim point as last tracked.
  virtual Vec3 AimPoint() const = 0;
  virtual bool IsDead() const = 0;

  // --- the roster's target choice writes these ---
  virtual void TakePlayerAsTarget(Transform* player, float targetEyeHeight) = 0;
  virtual void TakeSoldierAsTarget(SoldierAgent* soldier) = 0;

  // --- the roster sending companions to a point ---
  virtual bool LeadsPlayer() const = 0;
  virtual bool FollowsPlayer() const = 0;
  virtual bool InOrderedMove() const = 0;
  /// Go to `point` (running for an ordered move) and stop following the player.
  virtual void SendTo(Vec3 point, bool run) = 0;

  // --- the player's use action ---
  /// The player may give this soldier orders (a companion of the player's side that follows on use).
  virtual bool TakesOrders() const = 0;
  /// The player used the soldier: a companion toggles between following and staying.
  virtual void Command() = 0;

  // --- the health component's reports ---
  /// A hit the soldier accepted, before it is subtracted from `hitPointsBefore`.
  virtual void DamageTaken(const DamageInfo& hit, float hitPointsBefore, float initialHitPoints) = 0;
  /// The soldier died: it stops every routine of its own.
  virtual void Died() = 0;
  /// Stops whatever the soldier is saying.
  virtual void SilenceVoice() = 0;

 protected:
  /// Tells the rosters that this agent's faction changed.
  void SideChanged() {
    if (SoldierAgentNews* news = Engine::Get().FindService<SoldierAgentNews>()) ++news->sideChanges;
  }
};
