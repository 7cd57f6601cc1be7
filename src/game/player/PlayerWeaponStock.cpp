/*
 * Moves cartridge counts between the stored totals and the player's weapon units. InitWeapon loads
 * a unit and sets isInitializeStats, which the later callbacks require; CartridgeSpent writes clip
 * plus reserve back, and WeaponUpdated buys a clip once both are empty.
 */
#include "game/player/PlayerWeaponStock.h"

#include "game/foundation/GameConfiguration.h"
#include "kit/KitHooks.h"
#include "kit/WeaponUnit.h"
#include "platform/scene/ComponentRegistry.h"

using GC = GameConfiguration;

SK_COMPONENT(PlayerWeaponStock, "PlayerWeaponStock") {}

int PlayerWeaponStock::SelectedWeapon() { return GC::GetGameIntegerGameValue(GC::gameSelectedWeapon); }

std::string PlayerWeaponStock::AmmoKey(const WeaponUnit& unit) {
  if (unit.weaponKey == GameWeapons::misc_Grenades) return GC::gameGrenade;
  return unit.name + "_ammo";
}

void PlayerWeaponStock::InitWeapon(WeaponUnit& unit) {
  // The name comes first because AmmoKey builds the stored key from it.
  unit.name = WeaponName(unit.weaponKey);
  int stored = GC::GetGameIntegerGameValue(AmmoKey(unit));
  // With a clip of 30, a stored 40 gives 30 loaded and 10 in reserve; a stored 12 gives 12 and 0.
  if (stored >= unit.bulletsPerClip) {
    unit.bulletsLeft = unit.bulletsPerClip;
    unit.ammo = stored - unit.bulletsPerClip;
  } else {
    unit.bulletsLeft = stored;
    unit.ammo = 0;
  }
  unit.haveWeapon = true;
  unit.isInitializeStats = true;
}

void PlayerWeaponStock::CartridgeSpent(WeaponUnit& unit) {
  // Only a unit whose cartridges came from the store mirrors them back to it.
  if (!unit.isInitializeStats) return;
  GC::SetintegerGameValue(AmmoKey(unit), unit.ammo + unit.bulletsLeft);
}

void PlayerWeaponStock::WeaponUpdated(WeaponUnit& unit) {
  // A clip size of 0 would take coins without adding a cartridge.
  if (!unit.isInitializeStats || unit.bulletsPerClip <= 0) return;
  if (unit.ammo != 0 || unit.bulletsLeft != 0) return;
  if (GC::GetGameIntegerGameValue(GC::gameGoldKey) < kRefillPrice) return;
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, -kRefillPrice);
  unit.ammo += unit.bulletsPerClip;
  if (PlayerHooks* hooks = KitHooks::Get().player) hooks->AmmoRefilled();
}
