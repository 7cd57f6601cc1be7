// The road a player takes, through the shipped scenes and with presses only: start-up, consent,
// the menu three seconds later, play, environment 0, mode 2, level 1, the loading screen and its
// load of GamePlay0; and, where the gameplay scene is built into this binary, the mission and
// home again.
#include <filesystem>

#include "game/ads/AdsManager.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "game/ui/MenuTestSupport.h"
#include "game/ui/UILoading.h"
#include "kit/InputState.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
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
  // The ad stops game time, not the one-second wait before the load.
  const double gameTimeAtPress = Time::timeAsDouble();
  engine.RunSeconds(0.9f);
  EXPECT_EQ(Time::timeAsDouble(), gameTimeAtPress) << "game time ran under the interstitial";
  UILoading* loading = Get<UILoading>("UI Root/Loading");
  ASSERT_NE(loading, nullptr);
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

  // The mission began under the interstitial and stands still until it closes: the player's
  // health, ammunition and place, and every soldier's place, are those of its first frame.
  ASSERT_TRUE(network.CurrentOverlay().has_value()) << "the mission should begin under the interstitial";
  engine.Step();
  auto* gc = engine.FindObjectOfType<GamePlayController>();
  ASSERT_NE(gc, nullptr);
  PlayerBody* body = gc->fps.Get();
  ASSERT_NE(body, nullptr);
  // Held fire and a look move under the ad must not reach the player either.
  InputState::Current().fire = true;
  InputState::Current().lookX = 40;
  auto snapshot = [&] {
    WeaponUnit* weapon = body->CurrentWeapon();
    std::vector<float> s{body->hitPoints, weapon ? float(weapon->bulletsLeft) : -1.0f, weapon ? float(weapon->ammo) : -1.0f};
    auto add = [&](Vec3 p) { s.insert(s.end(), {p.x, p.y, p.z}); };
    add(body->transform()->position());
    add(body->mainCamera()->forward());
    for (AI* soldier : engine.FindObjectsOfType<AI>(true)) add(soldier->transform()->position());
    return s;
  };
  const std::vector<float> first = snapshot();
  int heldFrames = 0;
  for (; heldFrames < 600 && network.CurrentOverlay(); ++heldFrames) {
    engine.Step();
    if (network.CurrentOverlay()) {
      ASSERT_EQ(snapshot(), first) << "the mission moved under the ad, frame " << heldFrames;
    }
  }
  EXPECT_GT(heldFrames, 60) << "the interstitial should stay up for a while over the mission";
  ASSERT_FALSE(network.CurrentOverlay().has_value());
  engine.RunSeconds(1);
  EXPECT_NE(snapshot(), first) << "once the ad is gone the mission runs";
  InputState::Current() = InputControls{};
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
