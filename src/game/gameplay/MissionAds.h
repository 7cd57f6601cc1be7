// The mission's reach to the ads manager. A gameplay scene started on its own (tests, a developer's
// --scene run) has no ads manager from the start-up scene: there is then nothing to show or report,
// and the game goes on. Private to the gameplay controller's files.
#pragma once

#include <string>

#include "game/ads/AdsManager.h"

namespace mission_ads {
inline void SendEvent(const std::string& name) {
  if (AdsManager* ads = AdsManager::Instance()) ads->SetEvent(name);
}
inline void ShowInterstitialAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}
// Offered only while a video can be shown: `hasRewarded` stays true after a later load failed,
// and a button that then does nothing would only disappoint.
inline bool RewardedVideoLoaded() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->hasRewarded && ads->IsRewardedReady();
}
}  // namespace mission_ads
