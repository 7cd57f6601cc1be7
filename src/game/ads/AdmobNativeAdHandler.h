// The menu's native ad card: icon, ad-choices logo, headline, advertiser line and call-to-action
// button. It shows the ads manager's house promotion at once (when that is on) and one native ad
// of the advertising service as soon as it has arrived; one ad per start, no refresh, no retry.
// The service may deliver the ad on a thread of its own: that thread only stores it; the card's
// widgets are touched on the main thread alone, in the next frame.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

class AdmobNativeAdHandler : public Behaviour {
 public:
  // --- set in the scene ---
  Ref<RawImage> adIcon;
  Ref<RawImage> adChoicesIcon;
  Ref<Text> adHeadline;
  /// Its parent's button is the card's button.
  Ref<Text> adCallToAction;
  Ref<Text> adAdvertiser;
  /// The card itself; nothing here shows, hides or moves it.
  Ref<SceneObject> adNativePanel;

  // --- working state ---
  /// The native unit asked: the published sample unit in test mode, else the manager's nativeAdID.
  std::string nativeIdRef;
  /// The house promotion's page, opened by the card's button until an ad has replaced it.
  std::string promoGameLink;

  void Start() override;
  /// Puts a newly arrived ad on the card.
  void Update() override;
  void OnDestroy() override;

  /// Asks the service for one native ad, with the same consent extra as every other ad request.
  /// Does nothing without an ads manager (a menu started on its own shows what the scene gives).
  void RequestNativeAd();
  /// The service's loaded event; any thread. Stores the ad and raises the flag, nothing more; a
  /// second ad before the next frame replaces the first.
  void HandleUnifiedNativeAdLoaded(const NativeAdFetcher* sender, std::shared_ptr<NativeAd> ad);

  /// The last ad that arrived (on the card or about to be), and whether it is still waiting for
  /// the next frame. Any thread.
  std::shared_ptr<NativeAd> nativeAdNow() const;
  bool nativeLoadedNow() const;

 private:
  void ShowOfflinePromo();
  void OpenPromoGameLink();
  void ShowOnCard(const std::shared_ptr<NativeAd>& ad);
  Button* CardButton() const;

  // Written by the service's thread, read by the main thread: both only under nativeMutex.
  mutable std::mutex nativeMutex;
  std::shared_ptr<NativeAd> nativeAd;
  bool nativeLoaded = false;

  std::unique_ptr<NativeAdFetcher> adLoader;
  Ref<Button> cardButton;
  int cardListener = 0;
};
