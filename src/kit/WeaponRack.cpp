#include "kit/WeaponRack.h"

#include "kit/InputState.h"
#include "kit/KitHooks.h"
#include "kit/LookController.h"
#include "kit/WeaponStock.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(WeaponRack, "WeaponRack") {
  f.Field("firstWeapon", &WeaponRack::firstWeapon);
  f.Field("holsterTime", &WeaponRack::holsterTime);
}

WeaponStock* WeaponRack::stock() const { return gameObject()->GetComponentInParent<WeaponStock>(true); }

void WeaponRack::Awake() {
  weaponOrder.clear();
  for (WeaponUnit* unit : gameObject()->GetComponentsInChildren<WeaponUnit>(true)) weaponOrder.emplace_back(unit);
  if (WeaponStock* s = stock()) firstWeapon = s->SelectedWeapon() + 2;
  // Only the weapon in hand shows; the rest wait put away.
  for (auto& unit : weaponOrder)
    if (unit) unit->gameObject()->SetActive(false);
}

void WeaponRack::Start() {
  int first = firstWeapon;
  WeaponUnit* chosen = Unit(first);
  if (!chosen || !chosen->haveWeapon) {
    // The chosen weapon is not carried (an edited save, a weapon this rack lacks): draw the first
    // weapon the player does carry rather than leaving the hands empty.
    int fallback = -1;
    for (int i = 0; i < static_cast<int>(weaponOrder.size()) && fallback < 0; ++i)
      if (WeaponUnit* u = Unit(i); u && u->haveWeapon && static_cast<int>(u->weaponKey) > 0) fallback = i;
    for (int i = 0; i < static_cast<int>(weaponOrder.size()) && fallback < 0; ++i)
      if (WeaponUnit* u = Unit(i); u && u->haveWeapon) fallback = i;
    if (fallback < 0) {
      Log::Warning("WeaponRack on \"" + gameObject()->name + "\": no weapon is carried; the hands stay empty.");
      return;
    }
    Log::Info("WeaponRack on \"" + gameObject()->name + "\": slot " + std::to_string(first) +
              " is not carried; drawing slot " + std::to_string(fallback) + " instead.");
    first = fallback;
  }
  StartRoutine("SelectWeapon", Selection(first, true));
}

WeaponUnit* WeaponRack::Unit(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  return weaponOrder[index].Get();
}

WeaponUnit* WeaponRack::CurrentWeaponUnit() const { return Unit(currentWeapon); }

int WeaponRack::GetWeaponIndex(GameWeapons w) const {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (WeaponUnit* u = Unit(i); u && u->weaponKey == w) return i;
  return static_cast<int>(weaponOrder.size());
}

void WeaponRack::SelectWeapon(int index, bool isOffhandThrow) {
  StartRoutine("SelectWeapon", SelectWeaponRoutine(index, isOffhandThrow));
}

Routine WeaponRack::SelectWeaponRoutine(int index, bool isOffhandThrow) {
  WeaponUnit* unit = Unit(index);
  if (!unit || !unit->haveWeapon) return {};
  if (isOffhandThrow) {
    if (WeaponUnit* inHand = CurrentWeaponUnit()) unit->weaponLookDirection = inHand->weaponLookDirection;
    unit->Fire();
    return {};
  }
  if (index == currentWeapon && drawn_ && !switching) return {};
  return Selection(index, false);
}

void WeaponRack::GiveWeapon(int index) {
  WeaponUnit* unit = Unit(index);
  if (!unit) return;
  unit->haveWeapon = true;
  SelectWeapon(index);
}

void WeaponRack::InitWeapon() {
  int slot = stock() ? stock()->SelectedWeapon() + 2 : firstWeapon;
  drawn_ = false;
  StopRoutine("SelectWeapon");
  switching = false;
  StartRoutine("SelectWeapon", Selection(slot, true));
  Report();
}

int WeaponRack::NextCarried(int direction) const {
  int n = static_cast<int>(weaponOrder.size());
  if (n == 0) return -1;
  int start = currentWeapon < 0 ? 0 : currentWeapon;
  for (int step = 1; step <= n; ++step) {
    int i = ((start + direction * step) % n + n) % n;
    if (WeaponUnit* u = Unit(i); u && u->haveWeapon && static_cast<int>(u->weaponKey) > 0) return i;
  }
  return currentWeapon;
}

/// Clears the rack's switching flag however the latest selection ends, also when the behaviour
/// running it stops half-way: a stuck flag would lock the switch controls for the rest of the
/// mission. An older selection that ends late leaves a newer one's flag alone.
struct WeaponRack::SwitchingFlag {
  Ref<WeaponRack> rack;
  int selection = 0;
  ~SwitchingFlag() {
    if (WeaponRack* r = rack.Get(); r && r->selections_ == selection) r->switching = false;
  }
};

Routine WeaponRack::Selection(int index, bool instant) {
  // The routine may run on another behaviour than the rack: after each wait the rack may be gone.
  Ref<WeaponRack> self = this;
  Ref<WeaponUnit> next = Unit(index);
  if (!next || !next->haveWeapon) co_return;
  switching = true;
  SwitchingFlag flag{self, ++selections_};
  Ref<WeaponUnit> old = CurrentWeaponUnit();
  if (old && old != next) {
    old->Holster();
    if (!instant && holsterTime > 0) co_await Wait(holsterTime);
    if (!self) co_return;
    if (old) old->gameObject()->SetActive(false);
  }
  if (!next) co_return;
  currentWeapon = index;
  drawn_ = false;
  next->gameObject()->SetActive(true);
  if (!instant && next->drawTime > 0) co_await Wait(next->drawTime);
  if (!self) co_return;
  switching = false;
  drawn_ = true;
  Report();
}

void WeaponRack::Report() {
  if (PlayerHooks* hooks = KitHooks::Get().player) hooks->CurrentWeaponChanged(CurrentWeaponUnit());
}

void WeaponRack::Tick(InputState* input, Vec3 lookDirection, LookController* look) {
  if (input && !switching) {
    if (input->selectWeapon >= 0)
      SelectWeapon(input->selectWeapon);
    else if (input->selectNextPress)
      SelectWeapon(NextCarried(1));
    else if (input->selectPrevPress)
      SelectWeapon(NextCarried(-1));
  }
  for (auto& unit : weaponOrder)
    if (unit) unit->weaponLookDirection = lookDirection;

  WeaponUnit* unit = CurrentWeaponUnit();
  if (unit && unit->isActiveAndEnabled()) unit->Tick(input, drawn_ && !switching);

  if (look) {
    // The kick of each shot settles back, so the view returns to where the player aims.
    float settle = (unit ? unit->recoilRecovery : 6.0f) * Time::deltaTime();
    look->recoilY = Math::MoveTowards(look->recoilY, 0.0f, settle);
    look->recoilX = Math::MoveTowards(look->recoilX, 0.0f, settle);
  }
}
