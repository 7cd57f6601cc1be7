/*
 * Makes the panel's two methods callable from UI events and forwards each to Ads; the rewarded one
 * also passes a callback.
 */
#include "game/ads/BtnsController.h"

#include "game/ads/Ads.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(BtnsController, "BtnsController") { f.Field("successTxt", &BtnsController::successTxt); }
SK_REGISTRATION(BtnsControllerMethods) {
  SK_UI_METHOD(BtnsController, ShowInterstitial);
  SK_UI_METHOD(BtnsController, ShowRewarded);
}

void BtnsController::ShowInterstitial() { Ads::ShowInterstitial(); }

void BtnsController::ShowRewarded() {
  // The reward comes frames later; the panel may be gone by then.
  Ref<Text> text = successTxt;
  // Captures the local handle, not `this`, so the callback never reaches into the controller.
  Ads::ShowRewarded([text] {
    if (Text* t = text.Get()) t->text = "Rewarded Added";
  });
}
