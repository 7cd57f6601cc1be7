// One weapon of the store: what the store shows of it (model, stats, price), where gameplay finds
// it in the player's rack, and the weapon's stored ammunition, which this record owns.
// Every stored key is built from the weapon's name, so the store and the gameplay weapon units
// read and write the same values.
#pragma once

#include <string>

#include "game/foundation/GameData.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

template <class Owner>
class Fields;

class Weapon {
 public:
  /// Shown name and stem of the stored keys; derived from `weaponKey` by `InitWeapon`.
  std::string weaponName;
  GameWeapons weaponKey = GameWeapons::none;
  /// The weapon's model on the store screen.
  Ref<SceneObject> weaponObj;
  int weaponRate = 0;
  int weaponDamage = 0;
  /// Shown, and recorded as the weapon's clip size when the starting ammunition is granted.
  int weaponMagazine = 0;
  /// Coins; 0 is free.
  int weaponPrice = 0;
  /// The number stored as the selected weapon: the weapon's `GameWeapons` number, which is how the
  /// player's rack finds it. The store lists its weapons so that this is the list position + 1.
  int weaponIndex = 0;
  /// The stored ammunition as last read.
  int weaponAmmo = 0;
  /// Cartridges granted once, the first time the store shows the weapon.
  int initialAmmo = 40;

  /// Derives `weaponName` from `weaponKey` (the game's one weapon name rule; it ends in a space).
  void InitWeapon();
  /// `weaponName`, derived first if it is still empty.
  const std::string& WeaponName();
  /// The stored total of cartridges (clip plus reserve). The first read ever grants the starting
  /// ammunition and records the clip size.
  int WeaponAmmo();
  /// Adds `v` cartridges to the stored total - it adds, it does not replace.
  void SetWeaponAmmo(int v);

  /// Stored keys: N (1 = owned), N + "_ammo", N + "clip", N + "assignAmmo".
  std::string OwnedKey();
  std::string AmmoKey();
  std::string ClipKey();
  std::string AssignAmmoKey();
  bool IsOwned();

  static void DescribeFields(Fields<Weapon>& f);
};
