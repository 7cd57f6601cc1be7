// The player's weapons: every weapon unit below the rack, in order, of which one is in hand. The
// slot of a catalogue weapon is its number + 2; the slots below hold units that are no catalogue
// weapon (the game's template keeps the holstered state and the empty hands there). Selecting puts
// the weapon in hand away and draws the new one; the end of every selection is reported to the game.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

enum class GameWeapons : int32_t;

class InputState;
class LookController;
class WeaponStock;
class WeaponUnit;

class WeaponRack : public Behaviour {
 public:
  /// Every weapon unit below the rack, inactive ones included, in hierarchy order (set at creation).
  std::vector<Ref<WeaponUnit>> weaponOrder;
  /// Slot drawn when the rack starts: the chosen weapon's number + 2.
  int firstWeapon = 2;
  /// Slot in hand (−1 before the first selection).
  int currentWeapon = -1;
  /// A selection is under way (the old weapon is going away or the new one is being drawn).
  bool switching = false;
  /// Seconds to put a weapon away before the next is drawn.
  float holsterTime = 0.2f;

  void Awake() override;
  void Start() override;

  /// The unit in hand, or null.
  WeaponUnit* CurrentWeaponUnit() const;
  /// Index of the first unit whose `weaponKey` is `w`, or the number of units when there is none.
  int GetWeaponIndex(GameWeapons w) const;
  /// Selects the unit at `index` (a routine on the rack, named "SelectWeapon"). A unit the player does
  /// not carry, an index outside the rack, or the slot already in hand changes nothing. With
  /// `isOffhandThrow` the unit fires once without being drawn and the weapon in hand stays.
  void SelectWeapon(int index, bool isOffhandThrow = false);
  /// SelectWeapon's work as a routine for another behaviour to run as its own, so the selection
  /// ends when that behaviour stops (the HUD's switch buttons run it on the game's controller).
  /// The same checks; an off-hand throw fires at once and returns an empty routine, as does a
  /// selection with nothing to do.
  Routine SelectWeaponRoutine(int index, bool isOffhandThrow = false);
  /// Marks the unit at `index` as carried and selects it.
  void GiveWeapon(int index);
  /// Draws the chosen weapon again (after a respawn) and reports the weapon in hand.
  void InitWeapon();
  /// Next or previous carried weapon after the one in hand (wrapping), for the switch controls.
  int NextCarried(int direction) const;

  /// The frame's weapon work, run by the player body after it settled the fire control: the switch
  /// controls, the weapon look direction, the weapon in hand's update and the recoil settling.
  void Tick(InputState* input, Vec3 lookDirection, LookController* look);

 private:
  struct SwitchingFlag;
  Routine Selection(int index, bool instant);
  WeaponUnit* Unit(int index) const;
  void Report();
  WeaponStock* stock() const;
  bool drawn_ = false;
  int selections_ = 0;  // selections begun, so only the latest clears `switching`
};
