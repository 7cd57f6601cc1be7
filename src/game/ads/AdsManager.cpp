#include "game/ads/AdsManager.h"

#include <algorithm>
#include <charconv>

#include "game/foundation/GameConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/ui/NamedEnum.h"


SK_COMPONENT(AdsManager, "AdsManager") {
  f.Field("loadScene", &AdsManager::loadScene);
  f.Field("testMode", &AdsManager::testMode);
  f.Field("deviceId", &AdsManager::deviceId);
  f.Field("appId", &AdsManager::appId);
  f.Field("useBanner", &AdsManager::useBanner);
  f.Field("bannerPosition", &AdsManager::bannerPosition);
  f.Field("bannerID", &AdsManager::bannerID);
  f.Field("interstitialID", &AdsManager::interstitialID);
  f.Field("rewardedAdID", &AdsManager::rewardedAdID);
  f.Field("nativeAdID", &AdsManager::nativeAdID);
  f.Field("useOfflinePromo", &AdsManager::useOfflinePromo);
  f.Field("offlineAdIcon", &AdsManager::offlineAdIcon);
  f.Field("offlineAdChoicesIcon", &AdsManager::offlineAdChoicesIcon);
  f.Field("offlineAdHeadline", &AdsManager::offlineAdHeadline);
  f.Field("offlineAdCallToAction", &AdsManager::offlineAdCallToAction);
  f.Field("offlineAdDetails", &AdsManager::offlineAdDetails);
  f.Field("promoGameLink", &AdsManager::promoGameLink);
  f.Field("privacyPolicyLink", &AdsManager::privacyPolicyLink);
  f.Field("useConsent", &AdsManager::useConsent);
  f.Field("consentPopUp", &AdsManager::consentPopUp);
}

namespace {
/// The manager the running engine's scenes woke last.
struct CurrentAdsManager {
  Ref<AdsManager> manager;
};
Ref<AdsManager>& CurrentManager() { return Engine::Get().Service<CurrentAdsManager>().manager; }

// The amount as a number prints by default: 10 as "10", 2.5 as "2.5".
std::string AmountText(double amount) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, amount);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}
}  // namespace

AdsManager* AdsManager::Instance() { return CurrentManager().Get(); }

void AdsManager::Awake() {
  CurrentManager() = Ref<AdsManager>(this);
  DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
  // The units' handlers point at this manager: drop the units with it.
  bannerView.reset();
  interstitial.reset();
  rewardedAd.reset();
}

void AdsManager::Start() {
  if (!useConsent) {
    IntializeAdMobSDK();
  } else if (GameConfiguration::GetStringGameKeyValue("FirstTime") == "False") {
    CheckConsentOnStartUp();
  } else if (SceneObject* popup = consentPopUp.Get()) {
    // First start: nothing happens until the player answers.
    popup->SetActive(true);
  } else {
    Log::Warning("AdsManager on \"" + gameObject()->name +
                 "\": useConsent is on but consentPopUp names no object; nothing is initialised until "
                 "OnAcceptConsent or OnDeclineConsent is called");
  }
}

void AdsManager::CheckConsentOnStartUp() {
  // The stored answer is read again by every request; whatever it is, the service starts.
  GameConfiguration::GetStringGameKeyValue("Consent");
  IntializeAdMobSDK();
}

void AdsManager::AnswerConsent(const char* consent) {
  GameConfiguration::SetStringGameKeyValue("Consent", consent);
  GameConfiguration::SetStringGameKeyValue("FirstTime", "False");
  if (SceneObject* popup = consentPopUp.Get()) popup->SetActive(false);
  IntializeAdMobSDK();
}

void AdsManager::OnAcceptConsent() { AnswerConsent("True"); }
void AdsManager::OnDeclineConsent() { AnswerConsent("False"); }

void AdsManager::OnClickPrivacyPolicyBtn() { Application::OpenAddress(privacyPolicyLink); }

AdClient& AdsManager::Client() {
  if (AdClient* client = AdClient::Current()) return *client;
  return Engine::Get().GetSystem<AdNetworkSystem>().network();
}

void AdsManager::IntializeAdMobSDK() {
  initialised = true;
  AdClient& client = Client();
  if (testMode) {
    client.Configure(AdRequestSettings{{deviceId}});
    client.Initialise(sampleAppId);
    if (useBanner) RequestBanner(sampleBannerId);
    RequestInterstital(sampleInterstitialId);
    RequestRewarded(sampleRewardedId);
  } else {
    client.Initialise([] {});
    if (useBanner) RequestBanner(bannerID);
    RequestInterstital(interstitialID);
    RequestRewarded(rewardedAdID);
  }
  if (loadScene) Invoke("LoadScene", 3.0f, [this] { LoadScene(); });
}

void AdsManager::LoadScene() { SceneManager::Get().LoadSceneAsync(1); }

AdRequest AdsManager::NewRequest() const {
  AdRequest request;
  // Only a player who said yes gets personalised ads; one who declined or was never asked does not.
  if (GameConfiguration::GetStringGameKeyValue("Consent") != "True") request.SetExtra("npa", "1");
  return request;
}

// ---------------------------------------------------------------- banner

void AdsManager::RequestBanner(const std::string& id) {
  if (bannerView) bannerView->Destroy();
  bannerView = Client().MakeBanner(id, BannerSize::Standard(), BannerPlacement{bannerPosition});
  LoadBanner();
}

void AdsManager::LoadBanner() {
  bannerView->onLoaded = [this] { HandleOnAdLoaded(Sender::Banner); };
  bannerView->onFailedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad(Sender::Banner, m); };
  bannerView->onOpening = [this] { HandleOnAdOpened(Sender::Banner); };
  bannerView->onClosed = [this] { HandleOnAdClosed(Sender::Banner); };
  bannerView->Load(NewRequest());
}

// ---------------------------------------------------------------- interstitial

void AdsManager::RequestInterstital(const std::string& id) {
  if (interstitial) interstitial->Destroy();
  interstitialUnit = id;
  interstitial = Client().MakeInterstitial(id);
  LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
  // A closed interstitial has been thrown away; the service takes no new load on it, so the next
  // one is a fresh object of the same unit.
  if (!interstitial) {
    RequestInterstital(interstitialUnit);
    return;
  }
  interstitial->onLoaded = [this] { HandleOnAdLoaded(Sender::Interstitial); };
  interstitial->onFailedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad(Sender::Interstitial, m); };
  interstitial->onOpening = [this] { HandleOnAdOpened(Sender::Interstitial); };
  interstitial->onClosed = [this] { HandleOnAdClosed(Sender::Interstitial); };
  interstitial->Load(NewRequest());
}

void AdsManager::ShowInterstitial() {
  // Before the service starts (the consent question is still open) there is nothing to show or load.
  if (!initialised) return;
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
  else LoadInterstitial();
}

// ---------------------------------------------------------------- rewarded video

void AdsManager::RequestRewarded(const std::string& id) {
  CancelInvoke("RequestRewarded");
  rewardedAd = Client().MakeRewarded(id);
  LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
  rewardedAd->onLoaded = [this] { HandleRewardedAdLoaded(); };
  rewardedAd->onFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
  rewardedAd->onOpening = [this] { HandleRewardedAdOpening(); };
  rewardedAd->onFailedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
  rewardedAd->onRewardEarned = [this](const AdReward& r) { HandleUserEarnedReward(r); };
  rewardedAd->onClosed = [this] { HandleRewardedAdClosed(); };
  rewardedAd->Load(NewRequest());
}

void AdsManager::ShowRewarded(std::function<void()> action) {
  if (!rewardedAd || !rewardedAd->IsLoaded()) return;
  rewardedAd->Show();
  successReward = std::move(action);
}

bool AdsManager::IsRewardedReady() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdsManager::SetEvent(const std::string& eventName) { Analytics::LogEvent(eventName); }

// ---------------------------------------------------------------- handlers

void AdsManager::HandleOnAdLoaded(Sender sender) {
  Log::Info("HandleAdLoaded event received");
  // A retry still pending from an earlier failure would throw this good ad away.
  CancelInvoke(sender == Sender::Banner ? "RequestBanner" : "RequestInterstital");
}

void AdsManager::HandleOnAdFailedToLoad(Sender sender, const std::string&) {
  Log::Info("HandleFailedToReceiveAd event received with message: ");
  // Asked again later for the very unit that failed; one retry per kind is pending at a time.
  if (sender == Sender::Banner) {
    std::string id = bannerView->unitId();
    CancelInvoke("RequestBanner");
    Invoke("RequestBanner", kRetryDelay, [this, id] { RequestBanner(id); });
  } else {
    std::string id = interstitialUnit;
    CancelInvoke("RequestInterstital");
    Invoke("RequestInterstital", kRetryDelay, [this, id] { RequestInterstital(id); });
  }
}

void AdsManager::HandleOnAdOpened(Sender) { Log::Info("HandleAdOpened event received"); }

void AdsManager::HandleOnAdClosed(Sender sender) {
  Log::Info("HandleAdClosed event received");
  // The banner shares this handler; its page closing must not throw away a loaded interstitial.
  if (sender != Sender::Interstitial || !interstitial) return;
  interstitial->Destroy();
  interstitial.reset();
}

void AdsManager::HandleRewardedAdLoaded() {
  Log::Info("HandleRewardedAdLoaded event received");
  hasRewarded = true;
  rewardedRetryDelay = kRetryDelay;
}

void AdsManager::HandleRewardedAdFailedToLoad(const std::string& message) {
  Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
  // Without a new request the free-coin packs and the triple reward would stay empty for the rest
  // of the session; asking less often each time keeps a network without fill from being hammered.
  std::string id = testMode ? sampleRewardedId : rewardedAdID;
  Invoke("RequestRewarded", rewardedRetryDelay, [this, id] { RequestRewarded(id); });
  rewardedRetryDelay = std::min(2 * rewardedRetryDelay, kRewardedRetryMax);
}

void AdsManager::HandleRewardedAdOpening() { Log::Info("HandleRewardedAdOpening event received"); }

void AdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
  Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdsManager::HandleUserEarnedReward(const AdReward& reward) {
  Log::Info("HandleRewardedAdRewarded event received for " + AmountText(reward.amount) + " " + reward.type);
  if (successReward) successReward();
}

void AdsManager::HandleRewardedAdClosed() {
  Log::Info("HandleRewardedAdClosed event received");
  RequestRewarded(testMode ? sampleRewardedId : rewardedAdID);
}
