// The ads manager on top of the local ad network: consent, start-up, the three units, rewards,
// retries and the scene load after start-up. Each test starts a fresh engine, store and network.
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/ads/Ads.h"
#include "game/ads/BtnsController.h"
#include "game/foundation/GameConfiguration.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

namespace {

using Extras = std::map<std::string, std::string>;
// Tests compare the whole map with ==, so a missing "npa" key fails them and so does a key beyond
// it.
const Extras kNonPersonalised = {{"npa", "1"}};

// The start-up scene as the game ships it, cut down to the manager and its consent dialog.
std::string StartupScene(const std::string& managerFields) {
  // The fields are spliced in after a comma, so managerFields must be a non-empty run of JSON
  // members without outer braces. The dialog starts inactive, so a test that finds it active knows
  // that start-up opened it.
  return R"({"objects": [
    {"name": "AdsManager", "components": [{"type": "AdsManager", )" + managerFields + R"(}]},
    {"name": "ConsentPopUp", "active": false}
  ]})";
}

class AdsManagerTest : public testing::Test {
 protected:
  AdsManagerTest() {
    // mkdtemp fills in the six X's in place, which is why it gets the string's own buffer and why
    // pattern holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "sk-ads-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    DataFolder::SetPath(folder);
    Assets::SetRoot(SKIRMISH_ASSETS);
    // An empty store means no consent answer is on record, so a test sees a first start unless it
    // writes the keys itself.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    // Loads take exactly one second and always fill, so no random number is drawn.
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::Native})
      network().SetUnitConfig(kind, {1.0f, 1.0f, 1.0f});
    // The scene takes its name from the file, so the checks look for "Next" and not for the "Menu"
    // object inside it.
    std::ofstream(folder + "/Next.json") << R"({"objects": [{"name": "Menu"}]})";
  }
  ~AdsManagerTest() override {
    // The error_code overload reports a failed clean-up without throwing; an exception leaving a
    // destructor would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  LocalAdNetwork& network() { return engine.GetSystem<AdNetworkSystem>().network(); }

  /// Loads the start-up scene with these manager fields (build position 0; "Next" is position 1).
  AdsManager* Start(const std::string& managerFields) {
    // The file is rewritten at every call, so one test can start several differently configured
    // managers in turn.
    std::ofstream(folder + "/Startup.json") << StartupScene(managerFields);
    SceneManager::Get().SetBuildList({folder + "/Startup.json", folder + "/Next.json"});
    EXPECT_TRUE(SceneManager::Get().LoadScene(0));
    engine.Step();  // Start runs
    return AdsManager::Instance();
  }

  // Tests read activeSelf() as false on the result, so this lookup has to find the dialog while it
  // is inactive too.
  SceneObject* Popup() { return engine.FindPath("ConsentPopUp", true); }

  // Returns copies in request order, so a result stays valid while the network goes on recording;
  // back() is the latest request of that kind.
  std::vector<LocalAdNetwork::RequestRecord> RequestsOf(AdKind kind) {
    std::vector<LocalAdNetwork::RequestRecord> out;
    for (const auto& r : network().Requests())
      if (r.kind == kind) out.push_back(r);
    return out;
  }

  std::string folder;
  // Members are built before the constructor body runs, so the network already exists when the
  // body sets its unit configs.
  Engine engine;
};

// Ten unanswered seconds must start neither the network nor the scene load, so the three seconds
// count from the answer and not from the start of the scene.
TEST_F(AdsManagerTest, FirstStartWaitsForTheConsentAnswerThenLoadsTheMenuThreeSecondsLater) {
  AdsManager* ads = Start(R"("useConsent": true, "loadScene": true, "consentPopUp": "ConsentPopUp")");
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(Popup()->activeSelf());
  engine.RunSeconds(10);
  EXPECT_FALSE(network().initialised());
  EXPECT_TRUE(network().Requests().empty());
  EXPECT_EQ(SceneManager::Get().ActiveSceneName(), "Startup");

  ads->OnDeclineConsent();
  EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("Consent"), "False");
  EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("FirstTime"), "False");
  EXPECT_FALSE(Popup()->activeSelf());
  EXPECT_TRUE(network().initialised());
  EXPECT_EQ(network().Requests().size(), 2u);  // interstitial and rewarded; no banner asked for

  // The two checks straddle the delay: 2.9 s after the answer the old scene is still active, 3.1 s
  // is past the limit, and one more second leaves the load time to finish.
  engine.RunSeconds(2.9f);
  EXPECT_EQ(SceneManager::Get().ActiveSceneName(), "Startup");
  engine.RunSeconds(0.2f);
  engine.RunSeconds(1.0f);
  EXPECT_EQ(SceneManager::Get().ActiveSceneName(), "Next");
  EXPECT_EQ(AdsManager::Instance(), ads) << "the manager is kept across the load";
}

// One row of the consent table. A null storedConsent leaves both stored keys unset, and a null
// answer also states that the dialog must stay hidden.
struct ConsentCase {
  const char* name;
  bool useConsent;
  const char* storedConsent;  // nullptr: never asked before
  const char* answer;         // "accept", "decline" or nullptr (no dialog expected)
  Extras extras;
};

// With the consent step off nobody has agreed to anything, so those requests must carry the extra
// as well.
TEST_F(AdsManagerTest, EveryRequestCarriesTheNonPersonalisedExtraUnlessThePlayerAccepted) {
  const ConsentCase cases[] = {
      {"declined", true, nullptr, "decline", kNonPersonalised},
      {"accepted", true, nullptr, "accept", {}},
      {"consent step off", false, nullptr, nullptr, kNonPersonalised},
      {"accepted on an earlier run", true, "True", nullptr, {}},
      {"declined on an earlier run", true, "False", nullptr, kNonPersonalised},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one engine and network, so the stored answer and the recorded requests of the
    // previous row are cleared first.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    network().ClearRequests();
    // An earlier run is imitated by writing both keys, the same pair that answering the dialog
    // stores.
    if (c.storedConsent) {
      GameConfiguration::SetStringGameKeyValue("Consent", c.storedConsent);
      GameConfiguration::SetStringGameKeyValue("FirstTime", "False");
    }
    AdsManager* ads = Start(std::string(R"("useBanner": true, "consentPopUp": "ConsentPopUp", "bannerID": "b", )") +
                            R"("interstitialID": "i", "rewardedAdID": "r", "useConsent": )" +
                            (c.useConsent ? "true" : "false"));
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(Popup()->activeSelf(), c.answer != nullptr);
    if (c.answer) {
      EXPECT_TRUE(network().Requests().empty()) << "nothing before the answer";
      if (std::string(c.answer) == "accept") ads->OnAcceptConsent();
      else ads->OnDeclineConsent();
    }
    // The interstitial needs its one-second load before it can be shown, and the 6 s below let it
    // close again.
    engine.RunSeconds(1.5f);
    ads->ShowInterstitial();  // shows; the close brings no new request
    engine.RunSeconds(6.0f);
    ads->ShowInterstitial();  // a fresh interstitial is asked for
    // Four requests are due: banner, interstitial and rewarded at start-up, then the interstitial
    // asked for by the second show. The last one proves that later requests carry the extras too.
    const auto& requests = network().Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& r : requests) EXPECT_EQ(r.extras, c.extras) << AdKindName(r.kind) << " " << r.unitId;
    // The manager outlives scene loads, so without this the next row would start while the old one
    // is still there.
    Engine::Get().DestroyImmediate(ads->gameObject());
  }
}

TEST_F(AdsManagerTest, TestModeUsesTheSampleUnitsAndRegistersTheTestDevice) {
  // Every unit gets an id of its own beginning with "mine-", so a configured id that slips through
  // in test mode shows up in the unit checks.
  Start(R"("testMode": true, "useBanner": true, "bannerPosition": "TopRight", "deviceId": "device-42", "bannerID": "mine-b",
           "interstitialID": "mine-i", "rewardedAdID": "mine-r", "nativeAdID": "mine-n")");
  EXPECT_EQ(network().testDeviceIds(), std::vector<std::string>{"device-42"});
  EXPECT_EQ(network().appId(), AdsManager::sampleAppId);
  // The native unit has an id as well, yet start-up asks for just the banner, the interstitial and
  // the rewarded video.
  ASSERT_EQ(network().Requests().size(), 3u);
  EXPECT_EQ(RequestsOf(AdKind::Banner).at(0).unitId, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).at(0).unitId, "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).at(0).unitId, "ca-app-pub-3940256099942544/5224354917");
  engine.RunSeconds(1.5f);
  ASSERT_EQ(network().VisibleBanners().size(), 1u);
  EXPECT_EQ(network().VisibleBanners()[0].placement.place, BannerPlace::TopRight);
}

TEST_F(AdsManagerTest, ShowRewardedWithNothingLoadedNeverRunsTheAction) {
  AdsManager* ads = Start(R"("rewardedAdID": "r")");
  int runs = 0;
  // The action is dropped and not queued: the video loads at 1 s, and 30 more seconds would be
  // ample time for a deferred one to run.
  ads->ShowRewarded([&] { ++runs; });  // still loading
  engine.RunSeconds(1.5f);
  EXPECT_TRUE(ads->HasRewardedVideo());
  engine.RunSeconds(30);
  EXPECT_EQ(runs, 0) << "not now, and not once a video has loaded";
  EXPECT_FALSE(network().CurrentOverlay());

  // A video that does not fill: the action never runs, and the video is asked for again 10 s after
  // the failure, then 20 s, then 40 s, until one loads.
  network().SetUnitConfig(AdKind::Rewarded, {1.0f, 1.0f, 0.0f});
  // A new manager starts the retry delays from the beginning. The runs counter is kept, so the
  // last check covers both halves of the test.
  Engine::Get().DestroyImmediate(ads->gameObject());
  Prefs::SetCurrent(Prefs::OpenInMemory());
  network().ClearRequests();
  ads = Start(R"("rewardedAdID": "r")");
  engine.RunSeconds(1.5f);  // failed at 1 s
  ads->ShowRewarded([&] { ++runs; });
  EXPECT_FALSE(ads->hasRewarded);
  EXPECT_FALSE(ads->IsRewardedReady());
  struct Due {
    float runTo;  // seconds since the start
    size_t requests;
  };
  float now = 1.5f;
  // Failure at 1 s puts the retry at 11 s; that fails at 12 s, so the next is at 32 s; that fails
  // at 33 s, so the next is at 73 s. The rows sit 0.2 s either side of the first two and just
  // before the third.
  for (Due d : {Due{10.8f, 1}, Due{11.2f, 2}, Due{31.8f, 2}, Due{32.2f, 3}, Due{72.8f, 3}}) {
    // The table holds absolute times, so each pass runs just the difference: 10.8 - 1.5 = 9.3 s
    // for the first row.
    engine.RunSeconds(d.runTo - now);
    now = d.runTo;
    EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), d.requests) << "at " << now << " s";
  }
  // The change has to come at 72.8 s, ahead of the retry at 73 s. The run then ends at 74.4 s,
  // after the load has finished.
  network().SetUnitConfig(AdKind::Rewarded, {1.0f, 1.0f, 1.0f});
  engine.RunSeconds(1.6f);  // the retry at 73 s fills at 74 s
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 4u);
  EXPECT_TRUE(ads->IsRewardedReady());
  EXPECT_TRUE(ads->hasRewarded);
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).back().unitId, "r");
  EXPECT_EQ(runs, 0);
}

TEST_F(AdsManagerTest, AnInterstitialThatLoadsWhileARetryIsPendingIsKept) {
  // Set before Start, because start-up itself makes the first request.
  network().SetUnitConfig(AdKind::Interstitial, {1.0f, 1.0f, 0.0f});
  AdsManager* ads = Start(R"("interstitialID": "i")");
  engine.RunSeconds(1.5f);  // failed; the retry is due at 11 s
  network().SetUnitConfig(AdKind::Interstitial, {1.0f, 1.0f, 1.0f});
  // This second request fills at 2.5 s while the retry for the first is still waiting, which is
  // the overlap under test. The later run ends at 13 s, well past 11 s.
  ads->ShowInterstitial();  // nothing to show: loads again at once
  engine.RunSeconds(1.5f);
  ASSERT_TRUE(ads->interstitial && ads->interstitial->IsLoaded());
  engine.RunSeconds(10);  // past the old retry's time
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).size(), 2u) << "the stale retry asked again";
  ads->ShowInterstitial();
  EXPECT_TRUE(network().CurrentOverlay()) << "the stale retry threw the loaded interstitial away";
}

TEST_F(AdsManagerTest, EachRewardedVideoRunsItsOwnActionAndTheNextIsRequestedOnClose) {
  AdsManager* ads = Start(R"("rewardedAdID": "r")");
  // Capturing begins before the first load finishes at 1 s, so both videos are counted in full.
  LogCapture log;
  std::vector<std::string> rewards;
  engine.RunSeconds(1.5f);
  ads->ShowRewarded([&] { rewards.push_back("first"); });
  engine.RunSeconds(5);
  EXPECT_TRUE(rewards.empty()) << "no reward before the end";
  // A call during playback must not replace the action of the video on screen, must not be kept
  // for the next one, and must not send a request.
  ads->ShowRewarded([&] { rewards.push_back("asked while the first was on screen"); });
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 1u);
  engine.RunSeconds(5.5f);  // the 10 s video ends and closes
  EXPECT_EQ(rewards, std::vector<std::string>{"first"});
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 2u);

  engine.RunSeconds(1.5f);
  ads->ShowRewarded([&] { rewards.push_back("second"); });
  engine.RunSeconds(11);
  EXPECT_EQ(rewards, (std::vector<std::string>{"first", "second"}));

  // The 11 s run above equals a 10 s video plus the 1 s load of its successor. A longer run would
  // let a third "loaded" line in and break this count.
  EXPECT_EQ(log.Count("HandleRewardedAdLoaded event received"), 2);
  EXPECT_EQ(log.Count("HandleRewardedAdOpening event received"), 2);
  EXPECT_EQ(log.Count("HandleRewardedAdRewarded event received for 1 coins"), 2);
  EXPECT_EQ(log.Count("HandleRewardedAdClosed event received"), 2);

  // Left early: no reward, and the next video is still requested.
  network().SetOverlayPlay(LocalAdNetwork::OverlayPlay::CloseNow);
  engine.RunSeconds(1.5f);
  ads->ShowRewarded([&] { rewards.push_back("third"); });
  engine.RunSeconds(11);
  EXPECT_EQ(rewards.size(), 2u);
  // One request came at start-up and one after each of the three closes, including the early one.
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 4u);
}

TEST_F(AdsManagerTest, ClosedInterstitialIsReplacedByAFreshObjectAtTheNextShow) {
  AdsManager* ads = Start(R"("interstitialID": "i")");
  LogCapture log;
  // Showing during a load starts a second load in place of the first, so just one "loaded" line
  // may follow.
  ads->ShowInterstitial();  // still loading: asks again, shows nothing
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).size(), 2u);
  engine.RunSeconds(1.5f);
  EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1) << "a reload supersedes the first load";
  ads->ShowInterstitial();
  ASSERT_TRUE(network().CurrentOverlay());
  engine.RunSeconds(6);
  EXPECT_FALSE(network().CurrentOverlay());
  EXPECT_EQ(log.Count("HandleAdOpened event received"), 1);
  EXPECT_EQ(log.Count("HandleAdClosed event received"), 1);
  // Closing drops the spent object. The next show finds null, creates a new one and starts its
  // load, and the show after that can display it.
  EXPECT_EQ(ads->interstitial, nullptr);

  ads->ShowInterstitial();
  ASSERT_NE(ads->interstitial, nullptr);
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).back().unitId, "i");
  engine.RunSeconds(1.5f);
  ads->ShowInterstitial();
  EXPECT_TRUE(network().CurrentOverlay());
}

TEST_F(AdsManagerTest, FailedBannerOrInterstitialIsAskedAgainTenSecondsLaterForTheSameUnit) {
  network().SetUnitConfig(AdKind::Banner, {1.0f, 1.0f, 0.0f});
  network().SetUnitConfig(AdKind::Interstitial, {1.0f, 1.0f, 0.0f});
  LogCapture log;
  Start(R"("useBanner": true, "bannerID": "b", "interstitialID": "i", "rewardedAdID": "r")");
  engine.RunSeconds(1.5f);
  int exact = 0;
  // Compares whole lines, each match adding 1. The line must end right after "message: ", so any
  // text appended there would stop it from counting.
  for (const auto& line : log.Lines()) exact += line == "HandleFailedToReceiveAd event received with message: ";
  EXPECT_EQ(exact, 2);
  engine.RunSeconds(9.3f);  // 10.8 s: the retries are due at 11 s
  EXPECT_EQ(RequestsOf(AdKind::Banner).size(), 1u);
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).size(), 1u);
  // This reaches 11.2 s, just past the retries. The rewarded unit filled the first time, so its
  // count stays at one.
  engine.RunSeconds(0.4f);
  ASSERT_EQ(RequestsOf(AdKind::Banner).size(), 2u);
  ASSERT_EQ(RequestsOf(AdKind::Interstitial).size(), 2u);
  EXPECT_EQ(RequestsOf(AdKind::Banner)[1].unitId, "b");
  EXPECT_EQ(RequestsOf(AdKind::Interstitial)[1].unitId, "i");
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 1u);

  // Once the network fills again, the retry brings a banner on screen.
  network().SetUnitConfig(AdKind::Banner, {1.0f, 1.0f, 1.0f});
  // Runs to 24.2 s, which leaves room for the load in progress to fail at 12 s, be retried at 22 s
  // and fill at 23 s.
  engine.RunSeconds(13);
  EXPECT_EQ(network().VisibleBanners().size(), 1u);
}

TEST_F(AdsManagerTest, PrivacyButtonOpensOnlyAWebAddressAndEventsGoToAnalytics) {
  AdsManager* ads = Start(R"("privacyPolicyLink": "https://skirmish.example.org/privacy")");
  ads->OnClickPrivacyPolicyBtn();
  EXPECT_EQ(Application::OpenedAddresses(), std::vector<std::string>{"https://skirmish.example.org/privacy"});
  // Swapping the link on the live manager shows that the address is checked at each click. The
  // refusal must be logged, and the opened list must keep its single entry.
  ads->privacyPolicyLink = "file:///etc/passwd";
  LogCapture log;
  ads->OnClickPrivacyPolicyBtn();
  EXPECT_TRUE(log.Contains("Refused to open"));
  EXPECT_EQ(Application::OpenedAddresses().size(), 1u);

  ads->SetEvent("Game_Paused");
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "Game_Paused");
}

TEST_F(AdsManagerTest, TestPanelRewardWritesItsTextAndSurvivesThePanelGoingAway) {
  AdsManager* ads = Start(R"("rewardedAdID": "r", "interstitialID": "i")");
  auto* panel = engine.CreateObject("Panel")->AddComponent<BtnsController>();
  auto* text = engine.CreateObject("successTxt")->AddComponent<Text>();
  panel->successTxt = text;
  engine.RunSeconds(1.5f);
  panel->ShowRewarded();
  engine.RunSeconds(11);
  EXPECT_EQ(text->text, "Rewarded Added");

  engine.RunSeconds(1.5f);
  panel->ShowRewarded();
  // The text goes while the video is still playing, so the reward action runs with its target
  // gone. The panel itself stays and is used again below.
  engine.Destroy(text->gameObject());
  engine.RunSeconds(11);  // the reward finds no text and does nothing
  // True again because the next video was requested at the close and has loaded, so the reward
  // without a text did not break the cycle.
  EXPECT_TRUE(ads->hasRewarded);

  panel->ShowInterstitial();
  EXPECT_TRUE(network().CurrentOverlay());
}

}  // namespace

// The game's calls through game/ads/Ads.h: without a manager (a scene started on its own) nothing
// is shown and no reward runs, but events are still counted; with one, they reach it.
TEST_F(AdsManagerTest, TheGameReachesTheManagerIfThereIsOne) {
  int rewards = 0;
  // The rest of this half means nothing if a manager exists, hence the assertion.
  ASSERT_EQ(AdsManager::Instance(), nullptr);
  Ads::ShowInterstitial();
  EXPECT_FALSE(Ads::RewardedReady());
  Ads::ShowRewarded([&] { ++rewards; });
  Ads::SetEvent("Game_Paused");
  // A video takes 1 s to load and 10 s to play, so 12 s would reveal a reward that was merely
  // delayed.
  engine.RunSeconds(12);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(network().Requests().empty());
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "Game_Paused");

  Start(R"("rewardedAdID": "r", "interstitialID": "i")");
  EXPECT_FALSE(Ads::RewardedReady()) << "still loading";
  engine.RunSeconds(1.5f);
  ASSERT_TRUE(Ads::RewardedReady());
  Ads::ShowRewarded([&] { ++rewards; });
  // Readiness ends as soon as the video is shown, not when it closes, so the game cannot offer the
  // same video twice.
  EXPECT_FALSE(Ads::RewardedReady()) << "the video on screen is spent";
  engine.RunSeconds(11);
  EXPECT_EQ(rewards, 1);
  Ads::ShowInterstitial();
  EXPECT_TRUE(network().CurrentOverlay()) << "the loaded interstitial is shown";
  Ads::SetEvent("Game_Home_Button_Pressed");
  EXPECT_EQ(Analytics::Events().back().name, "Game_Home_Button_Pressed");
}
