// The game's side of the player's weapons: the chosen weapon, the cartridges a weapon starts with
// (the stored total, split into a full clip and the reserve), the stored total kept up to date after
// every shot, and the refill of an empty weapon for 5 coins. Put on the player object.
#pragma once

#include <string>

#include "kit/WeaponStock.h"
#include "platform/core/Engine.h"

class PlayerWeaponStock : public Behaviour, public WeaponStock {
 public:
  /// Coins an automatic refill of one clip costs.
  static constexpr int kRefillPrice = 5;

  int SelectedWeapon() override;
  void InitWeapon(WeaponUnit& unit) override;
  void CartridgeSpent(WeaponUnit& unit) override;
  void WeaponUpdated(WeaponUnit& unit) override;

  /// The stored key of a weapon's cartridges: the grenade count for grenades, else name + "_ammo".
  static std::string AmmoKey(const WeaponUnit& unit);
};
