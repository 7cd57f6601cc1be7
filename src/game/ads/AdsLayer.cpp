/*
 * Runs one registration per ads component, method set and rule, in fixed order.
 */
#include "game/ads/AdsLayer.h"

#include "platform/scene/Registration.h"

void RegisterAdsLayer() {
  SK_REGISTER(AdmobNativeAdHandler);
  SK_REGISTER(AdsManager);
  SK_REGISTER(BtnsController);

  SK_REGISTER(BtnsControllerMethods);

  SK_REGISTER(AdSceneRules);
}
