// The store's data rules, run by `skirmish --check-scenes` on every scene file: the weapon ring
// must list the rack's weapons in order with the starter free, and every free-coin pack must be
// wired and have a progress key of its own.
#include <cstdio>
#include <set>

#include "game/store/UiMoney.h"
#include "game/store/WeaponStore.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneManager.h"

namespace {
// The checks add the returned number to their count of broken rules.
int Broken(const std::string& file, const std::string& rule) { return SceneManager::RuleBroken(file, rule); }

template <class T>
std::vector<T*> InScene(int sceneId) {
  return SceneManager::ObjectsInScene<T>(sceneId);
}

// Reports each broken rule and goes on, so that one run lists the problems of a store together.
// The count is returned for CheckStoreScene to add up.
int CheckWeaponStore(const std::string& file, const WeaponStore& store) {
  int broken = 0;
  const std::string where = "WeaponStore on \"" + store.gameObject()->name + "\": ";
  // An empty list is the one early return, because weapons[0] is read after the loop.
  if (store.weapons.empty()) return Broken(file, where + "lists no weapons");
  for (size_t i = 0; i < store.weapons.size(); ++i) {
    const Weapon& w = store.weapons[i];
    const std::string at = where + "weapons/" + std::to_string(i) + ": ";
    // The enum is compared as a plain number, since weaponIndex is stored as one.
    const int key = static_cast<int>(w.weaponKey);
    // Positions count from 1, so weapons/2 needs weaponIndex 3 and weaponKey 3. With index 4 and
    // key 3 it is reported twice: once for the position and once for the differing key.
    if (w.weaponIndex != static_cast<int>(i) + 1)
      broken += Broken(file, at + "weaponIndex is " + std::to_string(w.weaponIndex) + "; the ring position needs " +
                                 std::to_string(i + 1));
    // The rack finds the selected weapon by its catalogue number.
    if (key != w.weaponIndex)
      broken += Broken(file, at + "weaponKey " + std::to_string(key) + " differs from weaponIndex " +
                                 std::to_string(w.weaponIndex) + "; the player's rack would draw another weapon");
    // Tested apart from the ring position, because a list of more than 20 weapons could number
    // them consistently and still go past the rack.
    if (key < 1 || key > 20) broken += Broken(file, at + "weaponKey " + std::to_string(key) + " is no weapon the rack holds (1..20)");
    if (w.weaponObj.IsEmpty()) broken += Broken(file, at + "weaponObj is not set; the store would show no model");
    if (w.weaponPrice < 0) broken += Broken(file, at + "weaponPrice is negative");
    if (w.weaponMagazine < 1) broken += Broken(file, at + "weaponMagazine must be at least 1");
  }
  // A fresh install selects weapon 1; it must be playable without coins.
  if (store.weapons[0].weaponPrice != 0) broken += Broken(file, where + "weapons/0 must be free: a fresh install selects it");
  // Each row pairs a field's name with whether it is set, so the report can say which reference is
  // missing. A reference added to WeaponStore is checked only once it has a row here.
  const struct { const char* name; bool set; } refs[] = {
      {"txt_WeaponName", !store.txt_WeaponName.IsEmpty()},   {"txt_WeaponRate", !store.txt_WeaponRate.IsEmpty()},
      {"txt_WeaponDamage", !store.txt_WeaponDamage.IsEmpty()}, {"txt_WeaponMagazine", !store.txt_WeaponMagazine.IsEmpty()},
      {"txt_WeaponAmmo", !store.txt_WeaponAmmo.IsEmpty()},   {"txt_WeaponPrice", !store.txt_WeaponPrice.IsEmpty()},
      {"btn_PreviousWeapon", !store.btn_PreviousWeapon.IsEmpty()}, {"btn_NextWeapon", !store.btn_NextWeapon.IsEmpty()},
      {"btn_Play", !store.btn_Play.IsEmpty()},               {"btn_BuyAmmo", !store.btn_BuyAmmo.IsEmpty()},
      {"infoAmmo", !store.infoAmmo.IsEmpty()}};
  for (auto& r : refs)
    if (!r.set) broken += Broken(file, where + r.name + " is not set");
  return broken;
}

// An empty product list passes, since the rules apply to each pack and not to their number.
int CheckUiMoney(const std::string& file, const UiMoney& money) {
  int broken = 0;
  const std::string where = "UiMoney on \"" + money.gameObject()->name + "\": ";
  std::set<std::string> names;
  for (size_t i = 0; i < money.products.size(); ++i) {
    const InAppProducts& p = money.products[i];
    const std::string at = where + "products/" + std::to_string(i) + ": ";
    if (p.name.empty()) broken += Broken(file, at + "a pack needs a name (its progress key)");
    // insert reports false for a name already in the set. Two packs both named "coins" would count
    // on the same key, "coinsvideo". A second unnamed pack breaks this rule as well as the one
    // above.
    if (!names.insert(p.name).second) broken += Broken(file, at + "another pack is also named \"" + p.name + "\" and would share its progress");
    // With 0 the first video would already pay, because the counter is raised to 1 before it is
    // compared.
    if (p.videoCount < 1) broken += Broken(file, at + "videoCount must be at least 1");
    if (p.key.empty()) broken += Broken(file, at + "key names no stored value to pay into");
    // The quantity is added to the stored value, so 0 would pay nothing and a negative one would
    // take coins away.
    if (p.quantity < 1) broken += Broken(file, at + "quantity must be at least 1");
    if (p.btn.IsEmpty()) broken += Broken(file, at + "btn is not set");
    if (p.txtInfo.IsEmpty()) broken += Broken(file, at + "txtInfo is not set");
  }
  return broken;
}

// Runs both checks over one scene and returns their total. A scene may hold several stores or
// none; without either component the result is 0.
int CheckStoreScene(const std::string& file, int sceneId) {
  int broken = 0;
  for (WeaponStore* store : InScene<WeaponStore>(sceneId)) broken += CheckWeaponStore(file, *store);
  for (UiMoney* money : InScene<UiMoney>(sceneId)) broken += CheckUiMoney(file, *money);
  return broken;
}
}  // namespace

// The name StoreRules is the one RegisterStoreLayer passes to SK_REGISTER, so the two have to
// change together.
SK_REGISTRATION(StoreRules) { SceneManager::AddDataRule("store", CheckStoreScene); }
