/*
 * Drives the local ad network through whole ad lifetimes by stepping it in fixed ticks: a unit is
 * made, loaded, shown and closed, and recorders turn its callbacks into strings whose order is
 * compared. Latency and fill come from a random source that the fixture replaces with one settable
 * number, so a test can place its checks just before and just after a load is due. Later tests
 * read settings and creatives from JSON, and the last one runs the network inside an engine whose
 * game time stands still.
 */
#include "platform/services/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/AdNetworkSystem.h"

namespace {

// One tick is a sixtieth of a second, so 60 ticks make up a second of ad time.
constexpr float kStep = 1.0f / 60.0f;
using Creative = LocalAdNetwork::Creative;

Creative FullScreenCreative(std::string picture, float seconds, AdReward reward = {"coins", 1}) {
  Creative c;
  c.picture = std::move(picture);
  c.seconds = seconds;
  c.reward = std::move(reward);
  return c;
}

class LocalAdNetworkTest : public testing::Test {
 protected:
  // Every draw reads `nextRandom`, so a test fixes latency and fill exactly.
  LocalAdNetworkTest() : network([this] { return nextRandom; }) {}

  void Run(float seconds) {
    // Adding a half rounds to the nearest whole tick, since the division may land just under a
    // whole number. Run(0.70f) gives 42 ticks and Run(0.10f) gives 6.
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) network.Tick(kStep);
  }

  // Attaches recorders for every event of a full-screen unit.
  void Watch(FullScreenAd& ad) {
    ad.onLoaded = [this] { events.push_back("loaded"); };
    ad.onFailedToLoad = [this](const std::string& m) { events.push_back("failedToLoad:" + m); };
    ad.onOpening = [this] { events.push_back("opening"); };
    ad.onClosed = [this] { events.push_back("closed"); };
    ad.onFailedToShow = [this](const std::string& m) { events.push_back("failedToShow:" + m); };
  }
  void Watch(AdRewarded& ad) {
    // The cast selects the overload for the base type; without it this function would call itself
    // for ever.
    Watch(static_cast<FullScreenAd&>(ad));
    // The amount is cut to a whole number so that the text reads "reward:gems:3" with no decimals.
    ad.onRewardEarned = [this](const AdReward& r) { events.push_back("reward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount))); };
  }

  // At 0.5 the default latency range of 0.5 to 1.5 s gives a load after 1.0 s, which is what the
  // waits in most tests are built around.
  float nextRandom = 0.5f;
  LocalAdNetwork network;
  std::vector<std::string> events;
};

TEST_F(LocalAdNetworkTest, RequestIsLoggedWithExtrasAndLoadsAfterTheDrawnLatency) {
  LogCapture log;
  auto ad = network.MakeInterstitial("unit-i");
  Watch(*ad);
  nextRandom = 0.25f;  // default latency 0.5..1.5 s -> 0.75 s
  ad->Load(AdRequest().SetExtra("npa", "1"));
  // Only one "loaded" is expected at the end although Load was called twice, so the first request
  // must not deliver as well.
  ad->Load(AdRequest());  // a reload starts over and is asked (and logged) again

  EXPECT_TRUE(log.Contains("ad request interstitial unit=unit-i extras={npa=1}"));
  EXPECT_TRUE(log.Contains("ad request interstitial unit=unit-i extras={}"));
  ASSERT_EQ(network.Requests().size(), 2u);
  EXPECT_EQ(network.Requests()[0].kind, AdKind::Interstitial);
  EXPECT_EQ(network.Requests()[0].unitId, "unit-i");
  EXPECT_EQ(network.Requests()[0].extras, (std::map<std::string, std::string>{{"npa", "1"}}));

  Run(0.70f);
  // 42 ticks make 0.70 s, short of the 0.75 s latency. The 6 ticks that follow bring it to 0.80 s,
  // past it.
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_TRUE(events.empty());
  Run(0.10f);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

struct FailCase {
  const char* name;
  const char* unitId;
  float fillRate;
  bool noCreatives;
  const char* message;
};

TEST_F(LocalAdNetworkTest, LoadsThatCannotFillFailAfterTheLatency) {
  // The second row fails because the draw of 0.5 lies above its fill rate of 0.4. The last two
  // rows have a full fill rate, so only the missing unit id or the empty creative list can stop
  // them.
  const FailCase cases[] = {
      {"never fills", "unit", 0.0f, false, "no fill"},
      {"draw above the fill rate", "unit", 0.4f, false, "no fill"},
      {"no unit id", "", 1.0f, false, "missing unit id"},
      {"nothing to show", "unit", 1.0f, true, "no creative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    // The network is shared by all rows, so each row sets both the fill rate and the creatives
    // afresh.
    network.SetUnitConfig(AdKind::Rewarded, {0.5f, 1.5f, c.fillRate});
    network.SetCreatives(AdKind::Rewarded, c.noCreatives ? std::vector<Creative>{} : std::vector<Creative>{Creative{}});
    auto ad = network.MakeRewarded(c.unitId);
    Watch(*ad);
    ad->Load(AdRequest());
    // The latency is 1.0 s, so nothing may be reported at 0.9 s and the failure must be there at
    // 1.1 s. A load that cannot succeed still waits its time instead of failing at once.
    Run(0.9f);
    EXPECT_TRUE(events.empty());
    Run(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{std::string("failedToLoad:") + c.message});
    EXPECT_FALSE(ad->IsLoaded());
  }
}

TEST_F(LocalAdNetworkTest, InterstitialOverlayCountsDownBeforeItsCloseButtonAppears) {
  // In this mode the overlay does not close by itself, which lets the test look at it before and
  // after the countdown.
  network.SetOverlayPlay(LocalAdNetwork::OverlayPlay::Manual);
  network.SetCreatives(AdKind::Interstitial, {FullScreenCreative("ads/i.png", 5)});
  auto ad = network.MakeInterstitial("unit-i");
  Watch(*ad);
  ad->Load(AdRequest());
  Run(1.1f);
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());  // used up once shown
  Run(2.0f);
  auto overlay = network.CurrentOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->kind, AdKind::Interstitial);
  EXPECT_EQ(overlay->creative.picture, "ads/i.png");
  // Five seconds less the two just run leaves three; the tolerance allows for float error and a
  // few ticks either way.
  EXPECT_NEAR(overlay->secondsLeft, 3.0f, 0.05f);
  EXPECT_FALSE(overlay->canClose);
  // A refused close leaves the overlay up, so the countdown simply goes on below.
  EXPECT_FALSE(network.CloseOverlay());
  // Together with the earlier two seconds this makes 5.1 s, just past the creative's five.
  Run(3.1f);
  EXPECT_TRUE(network.CurrentOverlay()->canClose);  // Manual: stays until the player closes it
  EXPECT_TRUE(network.CloseOverlay());
  EXPECT_FALSE(network.CurrentOverlay());
  // The events are compared after one more tick, so the test does not depend on "closed" arriving
  // inside CloseOverlay itself.
  network.Tick(kStep);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

struct RewardCase {
  const char* name;
  LocalAdNetwork::OverlayPlay play;
  float closeAfter;  // Manual: the player presses close after this many seconds
  std::vector<std::string> events;
};

TEST_F(LocalAdNetworkTest, RewardOnlyWhenWatchedToTheEnd) {
  using Play = LocalAdNetwork::OverlayPlay;
  // The video lasts 10 s, so closing at 9 s earns nothing and closing at 10.5 s earns the gems.
  // Where a reward is due it comes before "closed", so a game can rely on knowing the result by
  // the time the ad is gone.
  const RewardCase cases[] = {
      {"watch to the end", Play::WatchToEnd, 0, {"loaded", "opening", "reward:gems:3", "closed"}},
      {"close now", Play::CloseNow, 0, {"loaded", "opening", "closed"}},
      {"player closes one second early", Play::Manual, 9.0f, {"loaded", "opening", "closed"}},
      {"player closes after the end", Play::Manual, 10.5f, {"loaded", "opening", "reward:gems:3", "closed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    network.SetOverlayPlay(c.play);
    network.SetCreatives(AdKind::Rewarded, {FullScreenCreative("ads/r.png", 10, {"gems", 3})});
    auto ad = network.MakeRewarded("unit-r");
    Watch(*ad);
    ad->Load(AdRequest());
    // The load is due after 1.0 s, so the ad is ready to show by now.
    Run(1.5f);
    ad->Show();
    if (c.play == Play::Manual) {
      Run(c.closeAfter);
      EXPECT_TRUE(network.CloseOverlay());  // a rewarded video can always be left
    }
    // Long enough for the 10 s video to play out in the mode that watches to the end; for the
    // other rows it shows that no late event follows.
    Run(11.0f);
    EXPECT_FALSE(network.CurrentOverlay());
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(LocalAdNetworkTest, ShowWithoutLoadedAdOrOverAnotherAdFailsToShow) {
  network.SetOverlayPlay(LocalAdNetwork::OverlayPlay::Manual);
  auto first = network.MakeInterstitial("a");
  auto second = network.MakeRewarded("b");
  Watch(*first);
  // Only this one handler is set on the second unit, with its own prefix, so its "loaded" does not
  // mix with the first unit's events.
  second->onFailedToShow = [this](const std::string& m) { events.push_back("second:" + m); };
  first->Show();
  network.Tick(kStep);
  EXPECT_EQ(events, std::vector<std::string>{"failedToShow:no ad is loaded"});

  first->Load(AdRequest());
  second->Load(AdRequest());
  Run(1.5f);
  first->Show();
  // The first ad is still on screen because Manual mode leaves it there.
  second->Show();
  network.Tick(kStep);
  EXPECT_EQ(network.CurrentOverlay()->unitId, "a");
  EXPECT_EQ(events.back(), "second:another ad is on screen");
  EXPECT_TRUE(second->IsLoaded());  // a refused show does not use the ad up
}

TEST_F(LocalAdNetworkTest, DestroyedUnitsGetNoEventsAndMayBeDroppedInsideTheirOwnHandler) {
  LogCapture log;
  std::unique_ptr<AdInterstitial> ad = network.MakeInterstitial("unit-i");
  int closed = 0;
  // The handler holds `ad` by reference and empties it, so both the unit and the stored function
  // being run lose their owner in the middle of the call. The network must get through the rest of
  // its tick without them.
  ad->onClosed = [&] {
    ++closed;
    ad.reset();  // the handler's own unit goes away while the handler runs
  };
  ad->Load(AdRequest());
  Run(1.5f);
  ad->Show();
  // No overlay mode is set here, so the ad has to finish and close by itself within these six
  // seconds.
  Run(6.0f);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ad);

  auto other = network.MakeInterstitial("unit-j");
  Watch(*other);
  other->Load(AdRequest());
  // Destroyed before its 1.0 s latency is over. The two seconds run next would have delivered
  // "loaded" had the request stayed alive.
  other->Destroy();
  Run(2.0f);
  EXPECT_TRUE(events.empty());
  other->Load(AdRequest());
  EXPECT_TRUE(log.Contains("Ad load ignored: the interstitial unit=unit-j was destroyed"));

  // A shown ad that is destroyed leaves the screen without a closed event.
  auto third = network.MakeRewarded("unit-r");
  Watch(*third);
  third->Load(AdRequest());
  Run(1.5f);
  third->Show();
  network.Tick(kStep);
  third->Destroy();
  // Checked without a tick in between: the overlay has to be gone as soon as Destroy returns.
  EXPECT_FALSE(network.CurrentOverlay());
  // Leaves time for a stray reward or "closed" to show up. The recorder is shared, but the
  // destroyed "unit-j" added nothing, so the list holds this unit's two events only.
  Run(12.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
}

TEST_F(LocalAdNetworkTest, BannerShowsOnceLoadedUntilHiddenOrDestroyed) {
  auto banner = network.MakeBanner("unit-b", BannerSize::Standard(), {BannerPlace::TopLeft});
  bool loaded = false;
  banner->onLoaded = [&] { loaded = true; };
  banner->Load(AdRequest());
  // Requested but not yet loaded, so there is nothing to draw. The banner then appears without any
  // call to Show.
  EXPECT_TRUE(network.VisibleBanners().empty());
  Run(1.5f);
  EXPECT_TRUE(loaded);
  ASSERT_EQ(network.VisibleBanners().size(), 1u);
  EXPECT_EQ(network.VisibleBanners()[0].placement.place, BannerPlace::TopLeft);
  EXPECT_EQ(network.VisibleBanners()[0].size.height, 50);
  banner->Hide();
  EXPECT_TRUE(network.VisibleBanners().empty());
  // Hiding keeps the loaded ad, so it comes back at once with no new Load and no tick.
  banner->Show();
  EXPECT_EQ(network.VisibleBanners().size(), 1u);
  banner->Destroy();
  EXPECT_TRUE(network.VisibleBanners().empty());
}

TEST_F(LocalAdNetworkTest, NativeAdArrivesOnAnotherThreadBeforeTickReturns) {
  Creative card;
  card.headline = "Convoy Run";
  card.callToAction = "Play";
  card.icon = "ads/icon.png";
  card.choicesIcon = "ads/choices.png";
  network.SetCreatives(AdKind::Native, {card});
  auto fetcher = network.MakeNativeFetcher("unit-n");
  // The id and the ad are plain variables written on the other thread before this flag is set.
  // Reading the flag first, as the assertion does, makes those writes visible here, so the order
  // has to stay.
  std::atomic<bool> arrived{false};
  std::thread::id deliveredOn;
  std::shared_ptr<NativeAd> received;
  fetcher->onLoaded = [&](std::shared_ptr<NativeAd> ad) {
    deliveredOn = std::this_thread::get_id();
    received = std::move(ad);
    arrived = true;
  };
  fetcher->Load(AdRequest());
  Run(1.5f);
  ASSERT_TRUE(arrived);
  EXPECT_NE(deliveredOn, std::this_thread::get_id());
  EXPECT_EQ(received->headline, "Convoy Run");
  EXPECT_EQ(received->iconPicture, "ads/icon.png");
  EXPECT_EQ(received->choicesPicture, "ads/choices.png");

  // A fill rate of zero makes the next load fail, to compare the thread a failure is reported on.
  network.SetUnitConfig(AdKind::Native, {0.5f, 1.5f, 0.0f});
  std::thread::id failedOn;
  fetcher->onFailedToLoad = [&](const std::string&) { failedOn = std::this_thread::get_id(); };
  fetcher->Load(AdRequest());
  Run(1.5f);
  // Unlike a loaded ad, a failure is reported on the ticking thread. A default thread id equals no
  // running thread, so this also proves that the handler ran.
  EXPECT_EQ(failedOn, std::this_thread::get_id());
}

TEST_F(LocalAdNetworkTest, InitialiseRecordsAndRunsItsCompletionOnTheNextTick) {
  network.Configure({{"device-1"}});
  bool ready = false;
  network.Initialise([&] { ready = true; });
  // The network counts as initialised straight away, while the callback waits for a tick; code
  // that needs the callback must keep ticking.
  EXPECT_TRUE(network.initialised());
  EXPECT_FALSE(ready);
  network.Tick(kStep);
  EXPECT_TRUE(ready);
  EXPECT_EQ(network.testDeviceIds(), std::vector<std::string>{"device-1"});
  // The same name also takes an application id, without a completion to wait for.
  network.Initialise("app-7");
  EXPECT_EQ(network.appId(), "app-7");
}

struct ConfigCase {
  const char* name;
  const char* text;  // nullptr: no file
  LocalAdNetwork::UnitConfig interstitial;
  LocalAdNetwork::UnitConfig rewarded;
  const char* logged;  // nullptr: nothing above info expected
};

TEST(LocalAdNetworkConfigTest, ReadsPerKindSettingsAndFallsBackToDefaultsOnBadInput) {
  const LocalAdNetwork::UnitConfig def;
  // Matches the values in the "good" and "one bad entry" rows, so it shows that a valid entry is
  // kept even when the one beside it is rejected.
  const LocalAdNetwork::UnitConfig slow{2, 4, 0.5f};
  // In the "good" row the rewarded entry names only its fill rate, so its latencies stay at the
  // default 0.5 and 1.5. A bad value sends its whole kind back to the defaults. The misspelt kind
  // in the last row is intended, as the log must repeat it.
  const ConfigCase cases[] = {
      {"no file", nullptr, def, def, nullptr},
      {"good", R"({"interstitial": {"latencyMin": 2, "latencyMax": 4, "fillRate": 0.5}, "rewarded": {"fillRate": 0}})",
       slow, {0.5f, 1.5f, 0.0f}, nullptr},
      {"not json", "{\"interstitial\": {", def, def, "is not valid JSON"},
      {"not an object", "[1, 2]", def, def, "must hold one JSON object"},
      {"one bad entry", R"({"interstitial": {"latencyMin": 2, "latencyMax": 4, "fillRate": 0.5}, "rewarded": {"fillRate": "half"}})",
       slow, def, "\"fillRate\" must be a number"},
      {"fill above one", R"({"rewarded": {"fillRate": 1.5}})", def, def, "fillRate must be between 0 and 1"},
      {"latency upside down", R"({"rewarded": {"latencyMin": 3, "latencyMax": 1}})", def, def, "latencyMin <= latencyMax"},
      {"unknown kind", R"({"intersitial": {"fillRate": 0}})", def, def, "unknown ad kind \"intersitial\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDataFolder data;
    LocalAdNetwork network;
    // None of these three values is a default, so anything left over from before the load would
    // fail a comparison below.
    network.SetUnitConfig(AdKind::Rewarded, {9, 9, 0});  // a reload starts from the defaults
    // Without text the path is only named and no file is written, which is the "no file" row.
    std::string file = c.text ? data.Write("adnetwork.json", c.text) : data.File("adnetwork.json");
    LogCapture log;
    network.LoadConfig(file);
    for (auto [kind, want] : {std::pair{AdKind::Interstitial, c.interstitial}, std::pair{AdKind::Rewarded, c.rewarded}}) {
      EXPECT_EQ(network.unitConfig(kind).latencyMin, want.latencyMin) << AdKindName(kind);
      EXPECT_EQ(network.unitConfig(kind).latencyMax, want.latencyMax) << AdKindName(kind);
      EXPECT_EQ(network.unitConfig(kind).fillRate, want.fillRate) << AdKindName(kind);
    }
    // No row names banners, so this kind has to keep its default whatever happens to the others.
    EXPECT_EQ(network.unitConfig(AdKind::Banner).fillRate, 1.0f);
    if (c.logged) EXPECT_TRUE(log.Contains(c.logged));
    else EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(LocalAdNetworkConfigTest, ShippedCreativesLoadCleanlyAndNameOnlyPicturesThatExist) {
  LogCapture log;
  LocalAdNetwork network;
  network.LoadCreatives(SKIRMISH_ASSETS "/ads/creatives.json");
  // Turns every captured log line into a failure that shows its text, so a broken creative names
  // itself in the test output.
  for (const auto& line : log.Lines()) ADD_FAILURE() << line;

  std::ifstream in(SKIRMISH_ASSETS "/ads/creatives.json");
  auto doc = nlohmann::json::parse(in);
  int pictures = 0;
  for (const auto& [kind, list] : doc.items())
    for (const auto& creative : list)
      for (const char* field : {"picture", "icon", "choicesIcon"})
        if (creative.contains(field)) {
          ++pictures;
          std::string name = creative[field];
          EXPECT_TRUE(std::filesystem::is_regular_file(SKIRMISH_ASSETS "/" + name)) << kind << ": " << name;
        }
  // Guards against passing on an empty list, where the loop above would have checked nothing.
  EXPECT_GT(pictures, 0);

  // The built-in creatives, shown when the file is missing, name shipped pictures too.
  Engine engine;  // the network draws its latency and fill from the engine's random source
  LocalAdNetwork fallback;
  fallback.SetOverlayPlay(LocalAdNetwork::OverlayPlay::Manual);
  fallback.LoadCreatives("/nonexistent/creatives.json");
  auto ad = fallback.MakeInterstitial("i");
  ad->Load(AdRequest());
  // 120 ticks are two seconds, beyond the longest default latency of 1.5 s, so the ad is loaded
  // whatever the engine's random source draws.
  for (int i = 0; i < 120; ++i) fallback.Tick(kStep);
  ad->Show();
  ASSERT_TRUE(fallback.CurrentOverlay());
  EXPECT_TRUE(std::filesystem::is_regular_file(SKIRMISH_ASSETS "/" + fallback.CurrentOverlay()->creative.picture));
}

TEST(LocalAdNetworkConfigTest, BadCreativesAreSkipped) {
  TempDataFolder data;
  // The first entry has a number where a picture name belongs. Only that entry is dropped, and the
  // log names it by its index.
  std::string file = data.Write("creatives.json", R"({"rewarded": [{"picture": 3}, {"picture": "ads/ok.png", "seconds": 2}]})");
  LogCapture log;
  Engine engine;  // for the network's random draws
  LocalAdNetwork network;
  network.SetOverlayPlay(LocalAdNetwork::OverlayPlay::Manual);
  network.LoadCreatives(file);
  EXPECT_TRUE(log.Contains("rewarded[0] \"picture\" must be a string"));
  auto ad = network.MakeRewarded("r");
  ad->Load(AdRequest());
  for (int i = 0; i < 120; ++i) network.Tick(kStep);
  ad->Show();
  EXPECT_EQ(network.CurrentOverlay()->creative.picture, "ads/ok.png");
  // No tick runs after Show, so the countdown still holds exactly the two seconds from the file.
  EXPECT_EQ(network.CurrentOverlay()->secondsLeft, 2.0f);
}

}  // namespace

namespace {

// The engine ticks the network on real step time: an ad shown over a paused game plays out, and
// the network is the game's ad client while the engine has it.
TEST(AdNetworkSystemTest, PlaysOutAdsWhileTheGameIsPausedAndServesAsTheAdClient) {
  TempDataFolder data;
  // Equal limits fix the latency at one second whatever is drawn. The file has to be in the data
  // folder before the system is created, as its settings are checked right after that.
  data.Write("adnetwork.json", R"({"interstitial": {"latencyMin": 1, "latencyMax": 1}})");
  Assets::SetRoot(SKIRMISH_ASSETS);
  {
    Engine engine;
    LogCapture log;
    auto& system = engine.GetSystem<AdNetworkSystem>();
    EXPECT_FALSE(log.Contains("creatives")) << "the shipped creatives are read";
    ASSERT_EQ(AdClient::Current(), &system.network());
    EXPECT_EQ(system.network().unitConfig(AdKind::Interstitial).latencyMin, 1.0f);

    auto ad = AdClient::Current()->MakeInterstitial("unit-i");
    bool closed = false;
    ad->onClosed = [&] { closed = true; };
    // Stops game time before the load, so the load, the showing and the closing all have to run on
    // real step time.
    Time::SetTimeScale(0);
    ad->Load(AdRequest());
    engine.RunSeconds(1.1f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    engine.RunSeconds(6.0f);
    EXPECT_TRUE(closed);
    // Game time has not moved at all, although more than seven seconds of steps were run.
    EXPECT_EQ(Time::time(), 0.0f);
  }
  // The first engine ended with the block above, and this one has not asked for the ad system, so
  // no client is expected.
  Engine next;
  EXPECT_EQ(AdClient::Current(), nullptr) << "the client went with its engine";
}

}  // namespace
