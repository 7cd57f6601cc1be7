// The one component that talks to the advertising service: consent on the first start, start-up,
// one banner, interstitial and rewarded video kept loaded, showing them when asked, running the
// caller's reward action when the player earned it, and analytics events by name.
// Lives in the start-up scene and is kept across every later scene load. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdClient.h"
#include "platform/ui/NamedEnum.h"

SK_NAMED_ENUM(BannerPlace, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Centre", "Custom");

class AdsManager : public Behaviour {
 public:
  // The advertising service's published test units, used in test mode whatever is configured.
  static inline const std::string sampleAppId = "ca-app-pub-3940256099942544~3347511713";
  static inline const std::string sampleBannerId = "ca-app-pub-3940256099942544/6300978111";
  static inline const std::string sampleInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static inline const std::string sampleRewardedId = "ca-app-pub-3940256099942544/5224354917";
  static inline const std::string sampleNativeId = "ca-app-pub-3940256099942544/2247696110";

  /// The current manager; null before the start-up scene made one or after it was destroyed.
  static AdsManager* Instance();

  // --- settings, set in the scene ---
  bool loadScene = false;
  bool testMode = false;
  std::string deviceId;
  /// Not passed to the service: outside test mode the app's own configuration supplies it.
  std::string appId;
  bool useBanner = false;
  /// In scene files by name ("Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight",
  /// "Centre", "Custom") or by number in that order.
  BannerPlace bannerPosition = BannerPlace::Bottom;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedAdID;
  std::string nativeAdID;
  bool useOfflinePromo = false;
  std::string offlineAdIcon;         ///< picture name under assets/
  std::string offlineAdChoicesIcon;  ///< picture name under assets/
  std::string offlineAdHeadline;
  std::string offlineAdCallToAction;
  std::string offlineAdDetails;
  std::string promoGameLink;
  /// The privacy-policy page opened from the consent dialog.
  std::string privacyPolicyLink;
  bool useConsent = false;
  Ref<SceneObject> consentPopUp;

  // --- working state ---
  std::unique_ptr<AdBanner> bannerView;
  std::unique_ptr<AdInterstitial> interstitial;
  std::unique_ptr<AdRewarded> rewardedAd;
  /// The reward action of the last shown rewarded video.
  std::function<void()> successReward;
  /// True once any rewarded video has finished loading; never set back.
  bool hasRewarded = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Shows the interstitial if one is loaded, else starts loading one. Never waits. Does nothing
  /// before the service has been started.
  void ShowInterstitial();
  /// Shows the rewarded video if one is loaded and remembers `action` as its reward; otherwise
  /// does nothing, and `action` never runs. The action runs later, when the player has watched to
  /// the end: capture Refs, not raw pointers.
  void ShowRewarded(std::function<void()> action);
  bool HasRewardedVideo() const { return hasRewarded; }
  /// A rewarded video is loaded and can be shown now. `hasRewarded` only says one loaded once; a
  /// button that offers a video (the triple reward, a free-coin pack) asks this.
  bool IsRewardedReady() const;
  /// One analytics event with this name and no parameters.
  void SetEvent(const std::string& eventName);

  // --- bound to the consent dialog's buttons ---
  void OnAcceptConsent();
  void OnDeclineConsent();
  void OnClickPrivacyPolicyBtn();

  /// A plain request, with "npa" = "1" (non-personalised ads) unless the player accepted
  /// personalised ads. Every ad the game asks for is asked this way, the native card's too.
  AdRequest NewRequest() const;
  /// The advertising service in use: the one set on AdClient, else the engine's local network.
  AdClient& Client();

  /// Seconds after a failed banner or interstitial load before it is asked again; also the first
  /// wait after a failed rewarded load, which doubles with every failure in a row up to
  /// kRewardedRetryMax.
  static constexpr float kRetryDelay = 10.0f;
  static constexpr float kRewardedRetryMax = 160.0f;

 private:
  void CheckConsentOnStartUp();
  void IntializeAdMobSDK();
  void LoadScene();
  void RequestBanner(const std::string& id);
  void LoadBanner();
  void RequestInterstital(const std::string& id);
  void LoadInterstitial();
  void RequestRewarded(const std::string& id);
  void LoadRewardedAd();
  void AnswerConsent(const char* consent);

  // The sender tells the shared handlers which unit spoke: only the interstitial is thrown away
  // on close, and a failed load is asked again for the unit that failed.
  enum class Sender { Banner, Interstitial };
  void HandleOnAdLoaded(Sender sender);
  void HandleOnAdFailedToLoad(Sender sender, const std::string& message);
  void HandleOnAdOpened(Sender sender);
  void HandleOnAdClosed(Sender sender);
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const AdReward& reward);

  /// The unit the current interstitial was made from; a fresh object is made from it after a close.
  std::string interstitialUnit;
  bool initialised = false;
  float rewardedRetryDelay = kRetryDelay;
};
