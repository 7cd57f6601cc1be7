// The weapon store's paging, purchases and popups.
#include "game/store/WeaponStore.h"

#include "game/foundation/GameConfiguration.h"
#include "game/store/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEvent.h"

// Shows one weapon of the list at a time and lets the player page, buy or go on to the next
// screen. Awake wires the buttons and prepares the weapons; Start then picks the stored selection.
// Paging and purchases end in InitWeaponStats, which redraws the screen from currentWeaponIndex
// and sets onPlayAction, the callable that OnPlay runs. Gold, ownership and the selection go
// through GameConfiguration, so the component itself keeps little more than the index and that
// callable.
SK_COMPONENT(WeaponStore, "WeaponStore") {
  f.Field("weapons", &WeaponStore::weapons);
  f.Field("txt_WeaponName", &WeaponStore::txt_WeaponName);
  f.Field("txt_WeaponRate", &WeaponStore::txt_WeaponRate);
  f.Field("txt_WeaponDamage", &WeaponStore::txt_WeaponDamage);
  f.Field("txt_WeaponMagazine", &WeaponStore::txt_WeaponMagazine);
  f.Field("txt_WeaponAmmo", &WeaponStore::txt_WeaponAmmo);
  f.Field("txt_WeaponPrice", &WeaponStore::txt_WeaponPrice);
  f.Field("btn_PreviousWeapon", &WeaponStore::btn_PreviousWeapon);
  f.Field("btn_NextWeapon", &WeaponStore::btn_NextWeapon);
  f.Field("btn_Play", &WeaponStore::btn_Play);
  f.Field("btn_BuyAmmo", &WeaponStore::btn_BuyAmmo);
  f.Field("infoAmmo", &WeaponStore::infoAmmo);
  f.Field("currentWeaponIndex", &WeaponStore::currentWeaponIndex);
}
SK_REGISTRATION(WeaponStoreMethods) {
  SK_UI_METHOD(WeaponStore, OnPreviousWeapon);
  SK_UI_METHOD(WeaponStore, OnNextWeapon);
  SK_UI_METHOD(WeaponStore, OnPlay);
  SK_UI_METHOD(WeaponStore, OnBuyAmmo);
}

namespace {
using GC = GameConfiguration;

void SetText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->text = value;
}
}  // namespace

// With three weapons, the indexes -1 and 3 both give null, as does every index of an empty list.
// The pointer leads into the vector, so do not keep it across a change of the list's size.
Weapon* WeaponStore::currentWeapon() {
  if (currentWeaponIndex < 0 || currentWeaponIndex >= static_cast<int>(weapons.size())) return nullptr;
  return &weapons[currentWeaponIndex];
}

// A button that is not set costs a warning naming the field; the remaining buttons are still
// bound.
void WeaponStore::Bind(const Ref<Button>& button, const char* field, void (WeaponStore::*handler)()) {
  if (!BindClick(button, this, handler))
    Log::Warning("WeaponStore on \"" + gameObject()->name + "\": " + field +
                 " is not set, so that control does nothing. Point it at the screen's button.");
}

void WeaponStore::Awake() {
  Bind(btn_PreviousWeapon, "btn_PreviousWeapon", &WeaponStore::OnPreviousWeapon);
  Bind(btn_NextWeapon, "btn_NextWeapon", &WeaponStore::OnNextWeapon);
  Bind(btn_Play, "btn_Play", &WeaponStore::OnPlay);
  Bind(btn_BuyAmmo, "btn_BuyAmmo", &WeaponStore::OnBuyAmmo);
  // Goes by reference, so that what InitWeapon sets stays in the list and not in a copy.
  for (Weapon& w : weapons) w.InitWeapon();
}

void WeaponStore::Start() { Init(); }

void WeaponStore::Init() {
  const int stored = GC::GetGameIntegerGameValue(GC::gameSelectedWeapon);
  // The stored number counts from 1 and the list from 0: a stored 3 shows weapons[2]. A stored 0
  // becomes -1, which currentWeapon rejects.
  currentWeaponIndex = stored - 1;
  if (!weapons.empty() && !currentWeapon()) {
    // Only a damaged or hand-edited store gets here; the starter weapon is the safe choice.
    Log::Warning("WeaponStore: the stored selected weapon " + std::to_string(stored) + " is not one of the " +
                 std::to_string(weapons.size()) + " store weapons; showing the first weapon instead.");
    currentWeaponIndex = 0;
  }
  InitWeaponStats();
}

// Does more than draw: it saves a free or owned weapon as the selection and replaces onPlayAction.
// Call it after each change of the index, ownership or ammunition, or the button keeps acting on
// the old state.
void WeaponStore::InitWeaponStats() {
  Weapon* weapon = currentWeapon();
  if (!weapon) {
    Log::Warning("WeaponStore on \"" + gameObject()->name + "\" has no weapons to show; give it a weapons list.");
    return;
  }
  // Hiding all models first means that the one shown before need not be remembered. The chosen
  // model is switched on last, so it ends up visible even if two entries share a model.
  for (Weapon& w : weapons)
    if (SceneObject* model = w.weaponObj.Get()) model->SetActive(false);
  if (SceneObject* model = weapon->weaponObj.Get()) model->SetActive(true);

  Text* label = btn_Play ? btn_Play->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
  auto setLabel = [label](const char* value) {
    if (label) label->text = value;
  };
  if (weapon->weaponPrice == 0 || weapon->IsOwned()) {
    // Saves weaponIndex, which is one more than the list position, so the subtraction in Init
    // leads back to this weapon. The other branch saves nothing: paging past an unowned weapon
    // keeps the earlier selection.
    GC::SetintegerGameValue(GC::gameSelectedWeapon, weapon->weaponIndex);
    setLabel("play");
    SetText(txt_WeaponPrice, weapon->weaponPrice == 0 ? "$ Free" : "Purchased");
    onPlayAction = [] { StoreLinks::GoToScreen(UIScreenType::EnvironmentSelection); };
  } else {
    setLabel("buy");
    SetText(txt_WeaponPrice, "$ " + std::to_string(weapon->weaponPrice));
    // The callable holds a Ref and not `this`, so a store that is gone by the time it runs is
    // noticed. It captures no price either; the purchase looks up the weapon shown at the click.
    Ref<WeaponStore> self(this);
    onPlayAction = [self] {
      if (WeaponStore* store = self.Get()) store->PurchaseWeaponByGold();
    };
  }

  SetText(txt_WeaponName, weapon->WeaponName());
  SetText(txt_WeaponRate, std::to_string(weapon->weaponRate));
  SetText(txt_WeaponDamage, std::to_string(weapon->weaponDamage));
  SetText(txt_WeaponMagazine, std::to_string(weapon->weaponMagazine));
  SetText(txt_WeaponAmmo, "x" + std::to_string(weapon->WeaponAmmo()));
}

void WeaponStore::OnNextWeapon() {
  if (weapons.empty()) return;
  // With four weapons, index 3 becomes -1 here and 0 after the increment, which closes the ring.
  if (currentWeaponIndex >= static_cast<int>(weapons.size()) - 1) currentWeaponIndex = -1;
  ++currentWeaponIndex;
  InitWeaponStats();
  GC::PlayButtonSound();
}

void WeaponStore::OnPreviousWeapon() {
  if (weapons.empty()) return;
  // The mirror case: with four weapons, index 0 becomes 4 here and 3 after the decrement.
  if (currentWeaponIndex <= 0) currentWeaponIndex = static_cast<int>(weapons.size());
  --currentWeaponIndex;
  InitWeaponStats();
  GC::PlayButtonSound();
}

void WeaponStore::OnPlay() {
  // A copy: buying rewrites onPlayAction while it runs.
  if (std::function<void()> action = onPlayAction) action();
  // Sounds on each press, even when onPlayAction is still empty because no weapon could be shown.
  GC::PlayButtonSound();
}

void WeaponStore::PurchaseWeaponByGold() {
  Weapon* weapon = currentWeapon();
  if (!weapon) return;
  // Gold equal to the price is enough: 100 gold buys a weapon for 100.
  if (GC::GetGameIntegerGameValue(GC::gameGoldKey) < weapon->weaponPrice) {
    ShowPopup("Coins");
    return;
  }
  // The amount is a change to the stored gold, hence the minus sign, while the next call stores a
  // plain value.
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, -weapon->weaponPrice);
  GC::SetintegerGameValue(weapon->OwnedKey(), 1);
  // Has to come after the ownership is stored: only then does the redraw turn "buy" into "play"
  // and save the new weapon as the selection.
  InitWeaponStats();
  StoreLinks::InitCoins();
  // The name ends in a space, so the sentence has two spaces before its full stop.
  ShowCongratsPopup("You have successfully purchased " + weapon->WeaponName() + " .");
}

void WeaponStore::OnBuyAmmo() {
  Weapon* weapon = currentWeapon();
  if (weapon) {
    if (GC::GetGameIntegerGameValue(GC::gameGoldKey) < kAmmoPrice) {
      ShowPopup("Coins");
    } else {
      GC::SetVariableIntegerGameValue(GC::gameGoldKey, -kAmmoPrice);
      weapon->SetWeaponAmmo(kAmmoPerPurchase);
      InitWeaponStats();
      StoreLinks::InitCoins();
      if (SceneObject* notice = infoAmmo.Get()) notice->SetActive(true);
      Ref<WeaponStore> self(this);
      // The Ref covers a store that is destroyed within this second; the call then does nothing.
      Invoke("Delay", 1.0f, [self] {
        if (WeaponStore* store = self.Get()) store->Delay();
      });
    }
  }
  GC::PlayButtonSound();
}

void WeaponStore::ShowPopup(const std::string& str) {
  StoreLinks::ShowPopup(UIPopupType::TwoButtonPopup, "Sorry!",
                        "You don't have enough " + str + " to purchase this item.",
                        {{"ok",
                          [] {
                            GC::PlayButtonSound();
                            StoreLinks::DismissPopup();
                          }},
                         {"earn", [] {
                            GC::PlayButtonSound();
                            StoreLinks::DismissPopup();
                            // "earn" closes the popup first and then leads to the store screen,
                            // while "ok" just closes it.
                            StoreLinks::GoToScreen(UIScreenType::Store);
                          }}});
}

void WeaponStore::ShowCongratsPopup(const std::string& str) {
  StoreLinks::ShowPopup(UIPopupType::OneButtonPopup, "Congratulations!", str,
                        {{"ok", [] {
                            GC::PlayButtonSound();
                            StoreLinks::DismissPopup();
                          }}});
}

void WeaponStore::Delay() {
  if (SceneObject* notice = infoAmmo.Get()) notice->SetActive(false);
}
