// The free-coin packs against the real ads manager on the local ad network: a one-video pack and a
// three-video pack, videos watched to the end or closed early, no video at all, and progress that
// survives a restart of the game.
#include "game/store/UiMoney.h"

#include <functional>

#include "StoreTest.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/GameConfiguration.h"
#include "platform/prefs/TempFolder.h"
#include "platform/services/AdNetworkSystem.h"

namespace store_test {
namespace {

using GC = GameConfiguration;

/// Every load takes one second and fills; the shipped rewarded creatives run 10 s to the reward.
void FixLoads(Engine& engine, float fillRate = 1.0f) {
  engine.GetSystem<AdNetworkSystem>().network().SetUnitConfig(AdKind::Rewarded, {1.0f, 1.0f, fillRate});
}

class UiMoneyTest : public StoreTest {
 protected:
  /// The packs scene with the ads manager started and its first video loaded.
  void Open(int coins = 0) {
    GC::SetintegerGameValue("Default", 1);
    GC::SetintegerGameValue(GC::gameSoundKey, 1);
    GC::SetintegerGameValue(GC::gameGoldKey, coins);
    FixLoads(engine);
    Load("FreeCoins.json");
    engine.RunSeconds(1.5f);
    ASSERT_TRUE(AdsManager::Instance() && AdsManager::Instance()->hasRewarded);
  }

  LocalAdNetwork& network() { return engine.GetSystem<AdNetworkSystem>().network(); }
  std::string Info(const char* pack) {
    return engine.FindPath(std::string("UI Root/Store/Packs/") + pack + "/Info")->GetComponent<Text>()->text;
  }
  void Press(const char* pack) {
    EXPECT_TRUE(engine.FindPath(std::string("UI Root/Store/Packs/") + pack + "/Button")->GetComponent<Button>()->Press());
  }
  /// Presses the pack's button and lets the video play to its end and close.
  void Watch(const char* pack) {
    Press(pack);
    engine.RunSeconds(11);
    engine.RunSeconds(1.5f);  // the next video loads
  }
  static int Coins() { return GC::GetGameIntegerGameValue(GC::gameGoldKey); }
};

TEST_F(UiMoneyTest, ProgressTextsStartWithASpace) {
  GC::SetintegerGameValue("triplevideo", 2);
  Open();
  EXPECT_EQ(Info("Single"), " 0/1");
  EXPECT_EQ(Info("Triple"), " 2/3");
}

TEST_F(UiMoneyTest, OneVideoPackPaysEveryVideo) {
  Open(7);
  for (int video = 1; video <= 2; ++video) {
    Watch("Single");
    EXPECT_EQ(Coins(), 7 + 100 * video);
    EXPECT_EQ(Info("Single"), " 0/1");
    EXPECT_EQ(GC::GetGameIntegerGameValue("singlevideo"), 0);
    EXPECT_EQ(CoinText(), std::to_string(7 + 100 * video)) << "the menu's coin display follows each payment";
  }
  EXPECT_EQ(Info("Triple"), " 0/3") << "the other pack is untouched";
}

TEST_F(UiMoneyTest, ThreeVideoPackPaysOnTheThirdVideo) {
  Open();
  Watch("Triple");
  Watch("Triple");
  EXPECT_EQ(Info("Triple"), " 2/3");
  EXPECT_EQ(GC::GetGameIntegerGameValue("triplevideo"), 2);
  EXPECT_EQ(Coins(), 0);

  Watch("Triple");
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(CoinText(), "500");
  EXPECT_EQ(Info("Triple"), " 0/3");
  EXPECT_EQ(GC::GetGameIntegerGameValue("triplevideo"), 0);
  EXPECT_FALSE(PopupUp());
}

TEST_F(UiMoneyTest, VideoClosedEarlyPaysNothing) {
  Open();
  network().SetOverlayPlay(LocalAdNetwork::OverlayPlay::CloseNow);
  Watch("Single");
  Watch("Triple");
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Info("Single"), " 0/1");
  EXPECT_EQ(Info("Triple"), " 0/3");
  EXPECT_EQ(GC::GetGameIntegerGameValue("triplevideo"), 0);
  EXPECT_EQ(CoinText(), "0");
}

TEST_F(UiMoneyTest, TheRewardGoesToThePackWhoseVideoWasShown) {
  Open();
  Press("Triple");
  engine.RunSeconds(3);
  Press("Single");  // pressed while the triple pack's video plays: no second video is ready
  engine.RunSeconds(9);
  EXPECT_EQ(Info("Triple"), " 1/3");
  EXPECT_EQ(Info("Single"), " 0/1");
  EXPECT_EQ(Coins(), 0);
}

TEST_F(UiMoneyTest, AfterTheNextVideoFailsToLoadAPackSaysSorryInsteadOfDoingNothing) {
  Open();
  FixLoads(engine, 0.0f);
  Watch("Single");  // paid; the video asked for next does not fill
  ASSERT_EQ(Coins(), 100);
  ASSERT_TRUE(AdsManager::Instance()->hasRewarded) << "one video did load once";
  Press("Single");
  EXPECT_TRUE(PopupUp()) << "no video is ready: the player is told so";
  engine.RunSeconds(12);
  EXPECT_EQ(Coins(), 100);
}

TEST_F(UiMoneyTest, NoRewardedVideoShowsTheSorryPopupAndChangesNothing) {
  // Two ways of having no video: no ads manager in the game, and one whose video never filled.
  for (bool withManager : {false, true}) {
    Prefs::SetCurrent(Prefs::OpenInMemory());
    GC::SetintegerGameValue("Default", 1);
    GC::SetintegerGameValue(GC::gameSoundKey, 1);
    GC::SetintegerGameValue(GC::gameGoldKey, 50);
    FixLoads(engine, 0.0f);
    Load("FreeCoins.json");
    if (!withManager) Destroy(AdsManager::Instance()->gameObject());
    engine.RunSeconds(2);
    ASSERT_FALSE(AdsManager::Instance() && AdsManager::Instance()->hasRewarded);

    int clicks = Clicks();
    Press("Triple");
    engine.RunSeconds(11);
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(Info("Triple"), " 0/3");
    EXPECT_EQ(GC::GetGameIntegerGameValue("triplevideo"), 0);
    EXPECT_EQ(CoinText(), "50");
    EXPECT_TRUE(PopupUp()) << withManager;
    EXPECT_EQ(PopupTitle(), "Sorry");
    EXPECT_EQ(PopupText(), "Right now rewarded video is not available please try some later.");
    EXPECT_EQ(PopupButtons(), std::vector<std::string>{"OK"});
    EXPECT_EQ(Clicks(), clicks + 1);
    PressPopup("OK");
    engine.RunSeconds(1);
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(Clicks(), clicks + 2);
  }
}

// A restart is a new engine and the saved data reopened from its file.
TEST(UiMoneyRestartTest, ProgressSurvivesRestartingTheGame) {
  TempFolder folder;
  const std::string file = folder.File("prefs.db");
  Assets::SetRoot(SKIRMISH_ASSETS);
  auto session = [&](const std::function<void(Engine&)>& play) {
    Engine engine;  // its store, and the file, close with it
    Prefs::SetCurrent(Prefs::Open(file));
    SceneManager::Get();
    AudioMixer::Get();
    UiEventSystem::Get();
    FixLoads(engine);
    ASSERT_TRUE(SceneManager::Get().LoadScene(DataFile("FreeCoins.json")));
    engine.RunSeconds(1.5f);
    play(engine);
  };
  auto press = [](Engine& engine, const char* pack) {
    engine.FindPath(std::string("UI Root/Store/Packs/") + pack + "/Button")->GetComponent<Button>()->Press();
    engine.RunSeconds(12.5f);
  };
  auto info = [](Engine& engine, const char* pack) {
    return engine.FindPath(std::string("UI Root/Store/Packs/") + pack + "/Info")->GetComponent<Text>()->text;
  };

  session([&](Engine& engine) {
    press(engine, "Triple");
    EXPECT_EQ(info(engine, "Triple"), " 1/3");
  });
  session([&](Engine& engine) {
    EXPECT_EQ(info(engine, "Triple"), " 1/3") << "read back from the file";
    press(engine, "Triple");
    EXPECT_EQ(info(engine, "Triple"), " 2/3");
  });
  int coinsBefore = 0;
  session([&](Engine& engine) {
    EXPECT_EQ(info(engine, "Triple"), " 2/3");
    coinsBefore = GC::GetGameIntegerGameValue(GC::gameGoldKey);
    press(engine, "Triple");
    EXPECT_EQ(info(engine, "Triple"), " 0/3");
    EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), coinsBefore + 500);
  });
  session([&](Engine& engine) {
    EXPECT_EQ(info(engine, "Triple"), " 0/3");
    EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), coinsBefore + 500);
  });
}

}  // namespace
}  // namespace store_test
