// The game's one way to the ads manager from code that may run without one: a scene started on
// its own (a test, a developer's --scene run) has no manager from the start-up scene. Then no ad
// is shown, no video is offered and no reward runs, and the game goes on; analytics events are
// still counted, since the manager only passes them on.
#pragma once

#include <functional>
#include <string>

#include "game/ads/AdsManager.h"
#include "platform/services/Analytics.h"

namespace Ads {

/// Shows the interstitial if one is loaded, else starts loading one.
inline void ShowInterstitial() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

/// A rewarded video can be shown now. `hasRewarded` alone stays true after a later load failed,
/// and a button that offered a video and then did nothing would only disappoint.
inline bool RewardedReady() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->hasRewarded && ads->IsRewardedReady();
}

/// Shows a rewarded video if one is ready; `action` runs only once the player watched it to the
/// end, frames later: capture Refs, not raw pointers.
inline void ShowRewarded(std::function<void()> action) {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(std::move(action));
}

/// One analytics event by name, with or without a manager.
inline void SetEvent(const std::string& eventName) {
  if (AdsManager* ads = AdsManager::Instance()) ads->SetEvent(eventName);
  else Analytics::LogEvent(eventName);
}

}  // namespace Ads
