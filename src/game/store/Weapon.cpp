// The store weapon's name and its stored ammunition: the one-time grant and the top-ups.
#include "game/store/Weapon.h"

#include "game/foundation/GameConfiguration.h"
#include "platform/scene/Fields.h"

void Weapon::DescribeFields(Fields<Weapon>& f) {
  f.Field("weaponName", &Weapon::weaponName);
  f.Field("weaponKey", &Weapon::weaponKey);
  f.Field("weaponObj", &Weapon::weaponObj);
  f.Field("weaponRate", &Weapon::weaponRate);
  f.Field("weaponDamage", &Weapon::weaponDamage);
  f.Field("weaponMagazine", &Weapon::weaponMagazine);
  f.Field("weaponPrice", &Weapon::weaponPrice);
  f.Field("weaponIndex", &Weapon::weaponIndex);
  f.Field("weaponAmmo", &Weapon::weaponAmmo);
  f.Field("initialAmmo", &Weapon::initialAmmo);
}

// The leading :: picks the global function; without it the member of the same name would be found.
void Weapon::InitWeapon() { weaponName = ::WeaponName(weaponKey); }

// The key methods all go through here, so they work before InitWeapon was called. A name already
// set is kept, even if weaponKey changes later.
const std::string& Weapon::WeaponName() {
  if (weaponName.empty()) InitWeapon();
  return weaponName;
}

std::string Weapon::OwnedKey() { return WeaponName(); }
// PlayerWeaponStock::AmmoKey uses the same suffix for weapons other than grenades, so both have to
// change together.
std::string Weapon::AmmoKey() { return WeaponName() + "_ammo"; }
std::string Weapon::ClipKey() { return WeaponName() + "clip"; }
std::string Weapon::AssignAmmoKey() { return WeaponName() + "assignAmmo"; }

bool Weapon::IsOwned() { return GameConfiguration::GetGameIntegerGameValue(OwnedKey()) == 1; }

// Not a plain read: the first call for a weapon writes three stored values.
int Weapon::WeaponAmmo() {
  using GC = GameConfiguration;
  if (GC::GetGameIntegerGameValue(AssignAmmoKey()) == 0) {
    // Marked first, so the grant is never paid twice even if a later write fails.
    GC::SetintegerGameValue(AssignAmmoKey(), 1);
    GC::SetintegerGameValue(ClipKey(), weaponMagazine);
    // Adds to the stored total instead of replacing it, so 10 cartridges already there and a grant
    // of 40 make 50.
    GC::SetVariableIntegerGameValue(AmmoKey(), initialAmmo);
  }
  weaponAmmo = GC::GetGameIntegerGameValue(AmmoKey());
  return weaponAmmo;
}

// A negative v lowers the total. The weaponAmmo field stays as it was until WeaponAmmo reads the
// store again.
void Weapon::SetWeaponAmmo(int v) { GameConfiguration::SetVariableIntegerGameValue(AmmoKey(), v); }
