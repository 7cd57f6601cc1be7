// The points where the shooter kit reports to the game. The kit never includes a game header: the
// game implements these interfaces and registers them with the running engine when its scene starts
// (and clears them when the scene ends). With nothing registered the kit simply does not report.
#pragma once

class WeaponUnit;
class NpcHealth;
class PlayerBody;
class SceneObject;

/// What a mission (or a match) wants to hear from the player's side of the kit.
class PlayerHooks {
 public:
  virtual ~PlayerHooks() = default;
  /// The player's body died.
  virtual void PlayerDied() {}
  /// A weapon selection ended; `weapon` is now in hand.
  virtual void CurrentWeaponChanged(WeaponUnit* /*weapon*/) {}
  /// The active weapon was refilled automatically (a short ammunition notice).
  virtual void AmmoRefilled() {}
  /// A fade-out of a screen fade reached full black (every fade-out ends this way, once).
  virtual void FadeOutEnded() {}
};

/// Something the player can use by pointing at it within reach and pressing the use control (a
/// companion soldier). Implemented by a component on the thing or on one of its parents; it decides
/// itself whether it listens (a soldier that is dead, hostile or not commandable ignores it).
class PlayerUsable {
 public:
  virtual ~PlayerUsable() = default;
  virtual void UsedByPlayer(PlayerBody& /*player*/) {}
};

/// What a mission (or a match) wants to hear from the soldiers' side of the kit.
class SoldierHooks {
 public:
  virtual ~SoldierHooks() = default;
  /// A soldier died; `killer` is the attacker's object (the player's, or another soldier's).
  virtual void SoldierKilled(NpcHealth* /*victim*/, SceneObject* /*killer*/, bool /*byPlayer*/) {}
  /// A killing head shot by the player from close range on a zone that counts head shots.
  virtual void HeadShot() {}
};

/// The running engine's receivers; null where nobody listens. A new engine starts with none.
struct KitHooks {
  PlayerHooks* player = nullptr;
  SoldierHooks* soldiers = nullptr;

  /// This engine's hooks (main thread only).
  static KitHooks& Get();
};
