// The menu's calls into the ads manager. A menu started without the start-up scene (a test, a
// --scene run) has no manager: then there is no ad, and events go to analytics directly.
#pragma once

#include <string>

#include "game/ads/AdsManager.h"
#include "platform/services/Analytics.h"

namespace MenuAds {
inline void ShowInterstitial() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}
inline void SetEvent(const std::string& eventName) {
  if (AdsManager* ads = AdsManager::Instance())
    ads->SetEvent(eventName);
  else
    Analytics::LogEvent(eventName);
}
}  // namespace MenuAds
