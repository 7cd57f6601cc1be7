// The road a player takes, through the shipped scenes and with presses only: start-up, consent,
// the menu three seconds later, play, environment 0, mode 2, level 1, the loading screen and its
// load of GamePlay0; and, where the gameplay scene is built into this binary, the mission and
// home again.
#include <filesystem>

#include "game/ads/AdsManager.h"
#include "game/ui/MenuTestSupport.h"
#include "game/ui/UILoading.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiEvent.h"

namespace {
using GC = GameConfiguration;

/// Calls a bound method (as a scene button would) on the first active component of that type.
bool CallBound(const std::string& type, const std::string& method) {
  const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByName(type);
  const UiMethods::Call* call = UiMethods::Find(type, method);
  if (!info || !call) return false;
  for (const auto& o : Engine::Get().objects()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->components())
      if (std::type_index(typeid(*c)) == info->type) {
        (*call)(*c, UiCallValue{});
        return true;
      }
  }
  return false;
}
}  // namespace

TEST_F(MenuTest, FromStartUpThroughConsentAndTheMenusIntoTheChosenMission) {
  LocalAdNetwork& network = engine.GetSystem<AdNetworkSystem>().network();
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::Native})
    network.SetUnitConfig(kind, {0.5f, 0.5f, 1.0f});
  SceneManager& scenes = SceneManager::Get();
  const bool mission = std::filesystem::exists(Assets::Path("scenes/GamePlay0.json")) &&
                       ComponentRegistry::ByName("GamePlayController");

  // Start-up: the consent question waits for an answer, and nothing loads meanwhile.
  ASSERT_TRUE(scenes.LoadScene(0));
  EXPECT_EQ(scenes.ActiveSceneName(), "Startup");
  engine.RunSeconds(5);
  EXPECT_EQ(scenes.ActiveSceneName(), "Startup");
  ASSERT_TRUE(At("Canvas/ConsentPopUp")->activeSelf());
  Press("Canvas/ConsentPopUp/Panel/btn_Accept");
  EXPECT_EQ(GC::GetStringGameKeyValue("Consent"), "True");
  EXPECT_FALSE(At("Canvas/ConsentPopUp")->activeSelf());
  engine.RunSeconds(2.9f);
  EXPECT_EQ(scenes.ActiveSceneName(), "Startup") << "the menu comes three seconds after the answer";
  for (int i = 0; i < 60 && scenes.ActiveSceneName() != "Main"; ++i) engine.Step();
  ASSERT_EQ(scenes.ActiveSceneName(), "Main");
  engine.Step();
  ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "500") << "the store object came along with its defaults";
  ASSERT_NE(AdsManager::Instance(), nullptr);

  Press("UI Root/MainMenu/btn_Play");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::WeaponSelection);
  Press("UI Root/WeaponSelection/WeaponStorePanel/btn_Play");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::EnvironmentSelection);
  Press("UI Root/EnvironmentSelection/btn_Environment0");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::ModeSelection);
  EXPECT_EQ(Stored(GC::gameSelectedEnvironment), 0);
  Press("UI Root/ModeSelection/btn_Assault");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::LevelSelection);
  EXPECT_EQ(Stored(GC::gameModeKey), 2);

  LogCapture log;
  Press("UI Root/LevelSelection/Levels0/Level1");
  EXPECT_EQ(Stored(GC::gameSelectedLevelKey), 1);
  ASSERT_TRUE(network.CurrentOverlay().has_value()) << "the loading screen starts with an interstitial";
  EXPECT_EQ(network.CurrentOverlay()->kind, AdKind::Interstitial);
  engine.RunSeconds(0.9f);
  EXPECT_EQ(Active(), UIScreenType::Loading);
  UILoading* loading = Get<UILoading>("UI Root/Loading");
  EXPECT_FALSE(loading->asy);
  engine.RunSeconds(0.2f);

  if (!std::filesystem::exists(Assets::Path("scenes/GamePlay0.json"))) {
    EXPECT_TRUE(log.Contains("\"GamePlay0\" does not exist")) << "the load of GamePlay0 was asked for";
    return;
  }
  ASSERT_TRUE(loading->asy);
  EXPECT_EQ(loading->asy->sceneName(), "GamePlay0");
  if (!mission) return;  // gameplay not built into this binary

  for (int i = 0; i < 600 && scenes.ActiveSceneName() != "GamePlay0"; ++i) engine.Step();
  ASSERT_EQ(scenes.ActiveSceneName(), "GamePlay0");
  engine.RunSeconds(1);
  EXPECT_EQ(Stored(GC::gameModeKey), 2);
  EXPECT_EQ(Stored(GC::gameSelectedLevelKey), 1);

  // Home from the pause screen goes back to the menu.
  ASSERT_TRUE(CallBound("GamePlayController", "OnPause"));
  engine.RunSeconds(0.5f);
  ASSERT_TRUE(CallBound("GamePlayController", "OnHome"));
  for (int i = 0; i < 1200 && scenes.ActiveSceneName() != "Main"; ++i) engine.Step();
  ASSERT_EQ(scenes.ActiveSceneName(), "Main");
  engine.Step();
  ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
}
