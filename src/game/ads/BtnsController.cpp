#include "game/ads/BtnsController.h"

#include "game/ads/AdsManager.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(BtnsController, "BtnsController") { f.Field("successTxt", &BtnsController::successTxt); }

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
