/*
 * Registers the store's components, its button methods and its data rules.
 */
#include "game/store/StoreLayer.h"

#include "platform/scene/Registration.h"

void RegisterStoreLayer() {
  SK_REGISTER(UiMoney);
  SK_REGISTER(WeaponStore);

  SK_REGISTER(WeaponStoreMethods);

  SK_REGISTER(StoreRules);
}
