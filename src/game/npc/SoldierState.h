// The soldier's behaviour as one value: which of its loops drives it, or the end it has come to.
// An agent changes it only through AI::EnterState, which records why and at what game time.
#pragma once

#include <iosfwd>
#include <string>

enum class SoldierState {
  /// Not started yet, no navigation mesh under it, or a hunt from start-up whose target is gone
  /// (that loop has nothing to return to).
  Idle,
  /// The start-up routine: 0.1 s, the navigation mesh check, then the first behaviour.
  SpawnNPC,
  StandWatch,
  Patrol,
  /// The attack loop: chase, turn, shoot; the watch or patrol loop waits for it.
  AttackTarget,
  /// One shot sequence inside the attack loop.
  Shoot,
  /// Its object or the agent was switched off; every routine stopped with it.
  Disabled,
  /// Taken out by the random spawn draw before it ever moved.
  Removed,
  Dead,
};

/// The state's name as the dump prints it ("AttackTarget"), the routine's own name where it has one.
const char* SoldierStateName(SoldierState state);
std::ostream& operator<<(std::ostream& out, SoldierState state);

/// One entry into a state.
struct SoldierStateEntry {
  SoldierState state = SoldierState::Idle;
  std::string reason;
  /// Game time of the entry, in seconds.
  float since = 0;
};
