// The weapon store screen: one weapon at a time with its model and stats, paged in a ring; buying
// the shown weapon or ammunition for it with coins; the play button that either buys or goes on.
// Browsing to a free or owned weapon makes it the selected weapon at once. Coins are the only
// currency; every change of them is followed by a refresh of the menu's coin display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/store/Weapon.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class WeaponStore : public Behaviour {
 public:
  /// What ammunition costs and how much one purchase adds.
  static constexpr int kAmmoPrice = 5;
  static constexpr int kAmmoPerPurchase = 30;

  // --- set with the scene ---
  /// The ring, in `weaponIndex` order: element i has `weaponIndex` i + 1.
  std::vector<Weapon> weapons;
  Ref<Text> txt_WeaponName;
  Ref<Text> txt_WeaponRate;
  Ref<Text> txt_WeaponDamage;
  Ref<Text> txt_WeaponMagazine;
  Ref<Text> txt_WeaponAmmo;
  Ref<Text> txt_WeaponPrice;
  Ref<Button> btn_PreviousWeapon;
  Ref<Button> btn_NextWeapon;
  Ref<Button> btn_Play;
  Ref<Button> btn_BuyAmmo;
  /// The notice that ammunition was bought; shown for a second.
  Ref<SceneObject> infoAmmo;

  // --- working state ---
  int currentWeaponIndex = 0;
  /// What the play button does for the shown weapon: buy it, or go on to the environments.
  std::function<void()> onPlayAction;

  /// The shown weapon, or null while the store has none.
  Weapon* currentWeapon();

  void Awake() override;
  void Start() override;

  /// Shows the stored selected weapon.
  void Init();
  /// Shows the current weapon: its model, stats, price and the play button's state.
  void InitWeaponStats();
  void OnPreviousWeapon();
  void OnNextWeapon();
  void OnPlay();
  void OnBuyAmmo();
  void PurchaseWeaponByGold();
  /// The popup for a lack of money; `str` names the currency.
  void ShowPopup(const std::string& str);
  /// The purchase confirmation with the text `str`.
  void ShowCongratsPopup(const std::string& str);
  /// Hides the ammunition notice (a delayed call by this name).
  void Delay();

 private:
  void Bind(const Ref<Button>& button, const char* field, void (WeaponStore::*handler)());
};
