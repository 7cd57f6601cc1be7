// The menu's native ad card on top of the local ad network: the shipped card (taken from the menu
// scene) under a canvas, next to an ads manager with the settings of each case. Each test starts a
// fresh engine, store, network and data folder.
#include "game/ads/AdmobNativeAdHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "game/ads/AdsManager.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/services/Application.h"
#include "platform/services/NativeAdView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiTree.h"
#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

#include "game/foundation/GameConfiguration.h"

namespace {

using Extras = std::map<std::string, std::string>;
using Creative = LocalAdNetwork::Creative;
const std::string kCard = "UI Root/MainMenu/pnl_NativeAd";
// Bare JSON fields without braces, to be pasted into the AdsManager component that Open builds.
const std::string kPromoFields = R"("useOfflinePromo": true, "offlineAdIcon": "ads/promo_tdm.png",
  "offlineAdChoicesIcon": "ads/ad_choices.png", "offlineAdHeadline": "House TDM",
  "offlineAdCallToAction": "PLAY NOW", "offlineAdDetails": "Five against five.",
  "promoGameLink": "https://skirmish.example.org/games")";

// Walks the shipped menu scene down to the card and returns a copy, so the tests use the card
// players get and not a hand-made one. If the path has changed, the test is marked failed and an
// empty object comes back.
Json ShippedCard() {
  Json menu = SceneLoader::ReadFile(Assets::Path("scenes/Main.json"));
  for (Json& root : menu["objects"])
    if (root.value("name", "") == "UI Root")
      for (Json& screen : root["children"])
        if (screen.value("name", "") == "MainMenu")
          for (Json& c : screen["children"])
            if (c.value("name", "") == "pnl_NativeAd") return c;
  ADD_FAILURE() << "the menu scene has no UI Root/MainMenu/pnl_NativeAd";
  return Json::object();
}

Creative Arena() {
  Creative c;
  c.headline = "Skirmish Arena";
  c.callToAction = "Install";
  c.advertiser = "Skirmish Studio";
  c.icon = "ads/native_icon_arena.png";
  c.choicesIcon = "ads/ad_choices.png";
  return c;
}

// Holds what each case shares: a network with fixed timing and one creative, and a small scene
// built around the shipped card. A test changes consent or the network's settings first, then
// calls Open, because the request goes out in the frame Open runs.
class NativeAdCardTest : public testing::Test {
 protected:
  NativeAdCardTest() {
    DataFolder::SetPath(folder);
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    // Every load takes exactly one second and fills, so no random number is drawn.
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::Native})
      network().SetUnitConfig(kind, {1.0f, 1.0f, 1.0f});
    // With a single creative in the list, a filled request can bring no other ad, so tests may
    // compare its texts outright.
    network().SetCreatives(AdKind::Native, {Arena()});
  }

  LocalAdNetwork& network() { return engine.GetSystem<AdNetworkSystem>().network(); }

  /// The card and, unless `managerFields` is null, an ads manager with those fields; one frame run.
  AdmobNativeAdHandler* Open(const char* managerFields) {
    Json scene = {{"objects", Json::array()}};
    if (managerFields)
      scene["objects"].push_back(Json::parse(std::string(R"({"name": "AdsManager", "components": [{"type": "AdsManager", )") +
                                             managerFields + "}]}"));
    Json screen = {{"name", "MainMenu"},
                   {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                   {"children", {ShippedCard()}}};
    // The names rebuild the path in kCard, which the lookups by path depend on.
    scene["objects"].push_back({{"name", "UI Root"}, {"components", {{{"type", "Canvas"}}}}, {"children", {screen}}});
    // The unnamed stream is closed at the end of the statement, so the scene is complete on disk
    // before it is loaded below.
    std::ofstream(folder + "/Card.json") << scene.dump(1);
    SceneManager::Get().SetBuildList({folder + "/Card.json"});
    EXPECT_TRUE(SceneManager::Get().LoadScene(0));
    engine.Step();  // Start: set-up and the request
    card = engine.FindPath(kCard)->GetComponent<AdmobNativeAdHandler>();
    return card;
  }

  // Reads through `card`, as Icon does, so Open must have run.
  std::string Headline() { return card->adHeadline->text; }
  std::string Icon() { return card->adIcon->texture ? card->adIcon->texture->name : std::string(); }
  Button* CardButton() { return engine.FindPath(kCard + "/btn_CallToAction")->GetComponent<Button>(); }

  /// Steps until the network has handed the ad over; false if it never does within `seconds`.
  bool RunUntilDelivered(float seconds) {
    // Counts 60 steps to a second. It returns right after the step in which the ad was handed
    // over, before the step that puts it on the card, so a test can look at the state in between.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      engine.Step();
      if (card->nativeLoadedNow()) return true;
    }
    return false;
  }

  // Goes from the object's laid-out rectangle on the canvas to screen pixels, so clicks land where
  // the layout really put the part.
  Vec2 ScreenCentre(const std::string& path) {
    SceneObject* o = engine.FindPath(path);
    Canvas* canvas = o->GetComponentInParent<Canvas>();
    return UiTree::ToScreen(*canvas, UiLayouts::Of(*o).CanvasRect()).center();
  }

  // Declared before the engine and so destroyed after it: the folder outlives all that may still
  // use it.
  TestFolder dir{"sk-native"};
  const std::string folder = dir.path.string();
  Engine engine;
  AdmobNativeAdHandler* card = nullptr;
};

struct UnitCase {
  const char* name;
  const char* managerFields;
  const char* consent;  // stored "Consent", nullptr: never asked
  const char* unit;
  Extras extras;
};

class NativeUnitTest : public NativeAdCardTest, public testing::WithParamInterface<UnitCase> {};

TEST_P(NativeUnitTest, AsksOneAdOfTheRightUnitWithTheConsentExtraOfEveryOtherRequest) {
  const UnitCase& c = GetParam();
  // Must come before Open, whose first frame already sends the request with the consent it finds.
  if (c.consent) GameConfiguration::SetStringGameKeyValue("Consent", c.consent);
  Open(c.managerFields);
  EXPECT_EQ(card->nativeIdRef, c.unit);
  std::vector<LocalAdNetwork::RequestRecord> native;
  for (const auto& r : network().Requests())
    if (r.kind == AdKind::Native) native.push_back(r);
  // Stops here if there is not exactly one, since the next lines index the first record.
  ASSERT_EQ(native.size(), 1u);
  EXPECT_EQ(native[0].unitId, c.unit);
  EXPECT_EQ(native[0].extras, c.extras);
  engine.RunSeconds(30);  // no refresh, no second ask
  int asked = 0;
  for (const auto& r : network().Requests()) asked += r.kind == AdKind::Native;
  EXPECT_EQ(asked, 1);
}

// The cases pair up two rules: test mode wins over a configured id, and the npa extra is left out
// only for a stored "True"; both "False" and no answer at all send it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeUnitTest,
    testing::Values(
        UnitCase{"TestModeUsesTheSampleUnit", R"("testMode": true, "nativeAdID": "skirmish-native")", "True",
                 "ca-app-pub-3940256099942544/2247696110", {}},
        UnitCase{"LiveUsesNativeAdId", R"("nativeAdID": "skirmish-native")", "True", "skirmish-native", {}},
        UnitCase{"DeclinedGetsNonPersonalised", R"("nativeAdID": "skirmish-native")", "False", "skirmish-native", {{"npa", "1"}}},
        UnitCase{"NeverAskedGetsNonPersonalised", R"("testMode": true)", nullptr, "ca-app-pub-3940256099942544/2247696110",
                 {{"npa", "1"}}}),
    [](const testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST_F(NativeAdCardTest, PromotionShowsAtOnceAndTheAdReplacesItInTheFirstFrameAfterItArrives) {
  Open((std::string(R"("nativeAdID": "skirmish-native", )") + kPromoFields).c_str());
  EXPECT_EQ(Headline(), "House TDM");
  EXPECT_EQ(card->adAdvertiser->text, "Five against five.");
  EXPECT_EQ(card->adCallToAction->text, "PLAY NOW");
  EXPECT_EQ(Icon(), "ads/promo_tdm.png");
  EXPECT_EQ(card->adChoicesIcon->texture->name, "ads/ad_choices.png");
  ASSERT_TRUE(CardButton()->Press());
  EXPECT_EQ(Application::OpenedAddresses(), std::vector<std::string>{"https://skirmish.example.org/games"});

  ASSERT_TRUE(RunUntilDelivered(2));
  // The ad is stored and flagged, but the card changes in a frame of the game, one step later.
  EXPECT_EQ(Headline(), "House TDM") << "the arriving ad must not touch the card on the network's thread";
  engine.Step();
  EXPECT_FALSE(card->nativeLoadedNow());
  EXPECT_EQ(Headline(), "Skirmish Arena");
  EXPECT_EQ(card->adAdvertiser->text, "Skirmish Studio");
  EXPECT_EQ(card->adCallToAction->text, "Install");
  EXPECT_EQ(Icon(), "ads/native_icon_arena.png");
  EXPECT_EQ(card->adChoicesIcon->texture->name, "ads/ad_choices.png");

  // The views are compared in order, so a part left out, registered twice or moved fails the test.
  std::vector<NativeAdPart> order;
  for (const NativeAd::View& v : card->nativeAdNow()->RegisteredViews()) order.push_back(v.part);
  EXPECT_EQ(order, (std::vector<NativeAdPart>{NativeAdPart::Icon, NativeAdPart::ChoicesIcon, NativeAdPart::Headline,
                                              NativeAdPart::CallToAction, NativeAdPart::Advertiser}));

  // The button is the ad's now: a press is the ad's click, not the promotion's page.
  const size_t opened = Application::OpenedAddresses().size();
  ASSERT_TRUE(CardButton()->Press());
  // The count stays the same only if the promotion's link no longer answers the button once the ad
  // has taken it over.
  EXPECT_EQ(Application::OpenedAddresses().size(), opened);
}

TEST_F(NativeAdCardTest, TheCardsObjectsReportOneImpressionAndEveryPressToTheNetwork) {
  Open(R"("nativeAdID": "skirmish-native")");
  ASSERT_TRUE(RunUntilDelivered(2));
  // Several frames with the card in view must still add up to a single impression.
  engine.RunFrames(5);
  ASSERT_EQ(network().NativeEvents().size(), 1u);
  EXPECT_EQ(network().NativeEvents()[0].event, NativeAdEvent::Impression);
  EXPECT_EQ(network().NativeEvents()[0].unitId, "skirmish-native");
  EXPECT_EQ(network().NativeEvents()[0].headline, "Skirmish Arena");

  // As a player's finger: on the headline (a label that takes no presses of its own), the icon and
  // the call to action.
  UiEventSystem& ui = UiEventSystem::Get();
  for (const char* part : {"/txt_Headline", "/img_Icon", "/btn_CallToAction"}) {
    // Clicks by position rather than through the button, so the event system has to find the part
    // under the point, including a label and an icon.
    Vec2 at = ScreenCentre(kCard + part);
    EXPECT_TRUE(ui.Click(at)) << part;
  }
  // Leaves a second for repeated or late events to show up before the whole list is compared.
  engine.RunFrames(60);
  std::vector<std::pair<NativeAdEvent, NativeAdPart>> seen;
  for (const auto& e : network().NativeEvents()) seen.emplace_back(e.event, e.part);
  EXPECT_EQ(seen, (std::vector<std::pair<NativeAdEvent, NativeAdPart>>{
                      {NativeAdEvent::Impression, NativeAdPart::Headline},
                      {NativeAdEvent::Click, NativeAdPart::Headline},
                      {NativeAdEvent::Click, NativeAdPart::Icon},
                      {NativeAdEvent::Click, NativeAdPart::CallToAction}}));
}

TEST_F(NativeAdCardTest, NoImpressionWhileTheCardsScreenIsFadedOut) {
  Open(R"("nativeAdID": "skirmish-native")");
  // The group sits on the card's parent, so the card has to take fading of its ancestors into
  // account, not just its own state.
  auto* group = engine.FindPath("UI Root/MainMenu")->AddComponent<PanelGroup>();
  group->alpha = 0;
  ASSERT_TRUE(RunUntilDelivered(2));
  engine.RunFrames(10);
  EXPECT_TRUE(network().NativeEvents().empty());
  group->alpha = 1;
  // The impression was held back while the screen was faded out, not lost: it comes once the card
  // can be seen, and one time only.
  engine.RunFrames(2);
  EXPECT_EQ(network().NativeEvents().size(), 1u);
}

struct FailCase {
  const char* name;
  bool promo;
  const char* headline;  // what the card keeps
  size_t opened;         // addresses the card's button opens afterwards
};

class FailedLoadTest : public NativeAdCardTest, public testing::WithParamInterface<FailCase> {};

TEST_P(FailedLoadTest, LeavesTheCardAsItWas) {
  const FailCase& c = GetParam();
  // The third number is the share of requests that fill. It is set before Open, while no request
  // is under way.
  network().SetUnitConfig(AdKind::Native, {1.0f, 1.0f, 0.0f});  // never fills
  Open((std::string(R"("nativeAdID": "skirmish-native")") + (c.promo ? ", " + kPromoFields : "")).c_str());
  engine.RunSeconds(5);
  EXPECT_FALSE(card->nativeAdNow());
  EXPECT_EQ(Headline(), c.headline);
  EXPECT_EQ(Icon(), c.promo ? "ads/promo_tdm.png" : "");
  ASSERT_TRUE(CardButton()->Press());
  // The press itself succeeds in both cases; with the promotion it opens one address, without it
  // none.
  EXPECT_EQ(Application::OpenedAddresses().size(), c.opened);
  EXPECT_TRUE(network().NativeEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedLoadTest,
                         testing::Values(FailCase{"WithPromotion", true, "House TDM", 1},
                                         FailCase{"WithoutPromotion", false, "", 0}),
                         [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST_F(NativeAdCardTest, PromotionLinkGoesThroughTheAddressRule) {
  std::string fields = kPromoFields;
  // 34 is the length of the address being replaced, so the quotes around it stay and the fields
  // remain valid JSON.
  fields.replace(fields.find("https://skirmish.example.org/games"), 34, "file:///etc/passwd");
  Open(fields.c_str());
  EXPECT_TRUE(CardButton()->Press());
  EXPECT_TRUE(Application::OpenedAddresses().empty());
}

TEST_F(NativeAdCardTest, WithoutAnAdsManagerTheCardKeepsTheScenesContentAndAsksNothing) {
  Open(nullptr);
  engine.RunSeconds(3);
  EXPECT_EQ(Headline(), "");
  EXPECT_TRUE(network().Requests().empty());
}

TEST_F(NativeAdCardTest, ACardGoneBeforeItsAdArrivesHearsNothing) {
  Open(R"("nativeAdID": "skirmish-native")");
  // The request went out in Open and takes a second, so the card is destroyed while its ad is
  // still on the way.
  engine.Destroy(card->gameObject());
  engine.RunSeconds(3);  // the load ends with no one to tell
  EXPECT_EQ(engine.FindPath(kCard), nullptr);
}

// Ads handed in from several threads at once while frames run, as a phone's ad library may: the
// card always shows one whole ad (headline and advertiser of the same one) and, once the threads
// are done, the last one stored. Run under ThreadSanitizer or ASan to see the locking hold.
TEST_F(NativeAdCardTest, AdsArrivingFromManyThreadsWhileFramesRunNeverTearTheCard) {
  // Without an ads manager the card asks for nothing, so the ads below are the only ones it can
  // receive.
  Open(nullptr);
  constexpr int kThreads = 4, kAdsEach = 2000;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t, &running] {
      for (int i = 0; i < kAdsEach; ++i) {
        auto ad = std::make_shared<NativeAd>();
        // Both texts end in the same thread and ad number: "H2-17" belongs with "A2-17". Cutting
        // the first letter leaves "2-17" twice, and any other pair means the card mixed two ads.
        ad->headline = "H" + std::to_string(t) + "-" + std::to_string(i);
        ad->advertiser = "A" + std::to_string(t) + "-" + std::to_string(i);
        card->HandleUnifiedNativeAdLoaded(nullptr, std::move(ad));
      }
      // Counted down after a thread's last ad, so at zero every ad has been handed in.
      --running;
    });
  int frames = 0;
  // Runs while any thread is still storing ads, and for at least three frames even if they all
  // finish at once.
  while (running > 0 || frames < 3) {
    engine.Step();
    ++frames;
    const std::string h = Headline(), a = card->adAdvertiser->text;
    if (!h.empty()) {
      ASSERT_EQ(h.substr(1), a.substr(1)) << "headline and advertiser of two different ads";
    }
  }
  for (auto& t : threads) t.join();
  // The last ad may have been stored after the loop's final step, so one more step puts it on the
  // card.
  engine.Step();
  EXPECT_EQ(Headline(), card->nativeAdNow()->headline);
  EXPECT_FALSE(card->nativeLoadedNow());
}

// Whole runs from the start-up scene: the ad comes in on the network's thread, yet the frame it
// reaches the card is fixed by game steps, so the card (which the digest covers) never depends on
// thread timing.
TEST(NativeAdCardRun, TheSameSeedGivesTheSameDigestWithTheAdOnTheCard) {
  TestFolder dir("sk-cardrun");
  // Gives each run a data folder of its own and stores the consent answer first; network settings
  // are written only when given.
  auto run = [&](const std::string& name, const char* adnetwork) {
    const std::string data = dir.File(name);
    std::filesystem::create_directories(data);
    if (adnetwork) dir.Write(name + "/adnetwork.json", adnetwork);
    RunResult consent = Skirmish("prefs set FirstTime string False --data-dir " + data);
    EXPECT_EQ(consent.exitCode, 0) << consent.out;
    RunResult r = Skirmish("--headless --seconds 6 --seed 3 --digest --data-dir " + data);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r;
  };
  // "a" and "b" differ in nothing but their folder, while "c" never gets an ad. Equal digests for
  // the first two show repeatability, and the third shows that the digest notices the card.
  RunResult first = run("a", nullptr), second = run("b", nullptr), unfilled = run("c", R"({"native": {"fillRate": 0}})");
  EXPECT_NE(first.out.find("native ad impression"), std::string::npos) << first.out;
  // Without this check two runs that printed no digest at all would pass as equal.
  EXPECT_NE(LineOf(first.out, "digest="), "");
  EXPECT_EQ(LineOf(first.out, "digest="), LineOf(second.out, "digest="));
  EXPECT_NE(LineOf(first.out, "digest="), LineOf(unfilled.out, "digest=")) << "the card is not in the digest";
}

}  // namespace
