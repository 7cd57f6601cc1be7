#include "game/ads/BtnsController.h"

#include "game/ads/AdsManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(BtnsController, "BtnsController") { f.Field("successTxt", &BtnsController::successTxt); }
SK_UI_METHOD(BtnsController, ShowInterstitial);
SK_UI_METHOD(BtnsController, ShowRewarded);

void BtnsController::ShowInterstitial() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

void BtnsController::ShowRewarded() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // The reward comes frames later; the panel may be gone by then.
  Ref<Text> text = successTxt;
  ads->ShowRewarded([text] {
    if (Text* t = text.Get()) t->text = "Rewarded Added";
  });
}
