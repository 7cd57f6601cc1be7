// How the player's weapons meet the game's saved stock: which weapon the player chose, what a weapon
// holds when it is initialised, what is written after each shot, and the refill of an empty weapon.
// The game puts one component that implements this on the player object; weapons and the rack look
// for it on their parents. Without one, a weapon keeps the cartridges its template gave it.
#pragma once

class WeaponUnit;

class WeaponStock {
 public:
  virtual ~WeaponStock() = default;
  /// The catalogue number of the weapon the player chose to play with.
  virtual int SelectedWeapon() { return 0; }
  /// A weapon unit is initialised for play: its name and cartridges come from the stock.
  virtual void InitWeapon(WeaponUnit& /*unit*/) {}
  /// A shot used a cartridge (`bulletsLeft` is already one less).
  virtual void CartridgeSpent(WeaponUnit& /*unit*/) {}
  /// The end of a frame's update of the weapon in hand.
  virtual void WeaponUpdated(WeaponUnit& /*unit*/) {}
};
