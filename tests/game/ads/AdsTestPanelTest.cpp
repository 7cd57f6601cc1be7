// The ads test panel in the shipped menu: players never see it; shown (as --debug-panels does),
// its buttons reach the ads manager and a watched rewarded video writes its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/ads/AdsManager.h"
#include "game/ads/BtnsController.h"
#include "game/ui/MenuTestSupport.h"
#include "platform/scene/SceneLoader.h"
#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {

// Full path from the scene root; the button and text paths in the test are built by appending to
// it.
const std::string kPanel = "UI Root/MainMenu/pnl_DebugAds";

class AdsTestPanelTest : public MenuTest {
 protected:
  LocalAdNetwork& network() { return engine.GetSystem<AdNetworkSystem>().network(); }
};

TEST_F(AdsTestPanelTest, HiddenInTheMenuAndWhenShownItsButtonsReachTheManager) {
  // The manager and its unit ids are in place before the menu opens, so its first requests can use
  // them.
  auto* ads = engine.CreateObject("AdsManager", 0)->AddComponent<AdsManager>();
  ads->interstitialID = "skirmish-interstitial";
  ads->rewardedAdID = "skirmish-rewarded";
  OpenMenu();
  SceneObject* panel = At(kPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(panel->tag, "DebugPanel");
  // The button sits under an inactive panel, and that alone must keep it from being pressed.
  EXPECT_FALSE(Get<Button>(kPanel + "/btn_ShowRewarded")->IsInteractable());

  panel->SetActive(true);
  engine.RunSeconds(2);  // both videos load
  Press(kPanel + "/btn_ShowRewarded");
  // The video lasts 10 s and its text is written at the end, so a shorter run would find no text.
  engine.RunSeconds(11);  // watched to the end
  EXPECT_EQ(TextAt(kPanel + "/successTxt"), "Rewarded Added");
  Press(kPanel + "/btn_ShowInterstitial");
  ASSERT_TRUE(network().CurrentOverlay());
  EXPECT_EQ(network().CurrentOverlay()->kind, AdKind::Interstitial);
}

// Runs the game twice with the same script and seed. Just the option and the data folder differ,
// so the different exit codes come from the option.
TEST(AdsTestPanelRun, OnlyTheDebugPanelsOptionLetsAScriptPressIt) {
  TestFolder dir("sk-panel");
  // The press is due at 1.0 s, inside the 2 s run; a shorter run could end before the script
  // reaches it.
  const std::string script = dir.Write("press.script", "1.0 press \"UI Root/MainMenu/pnl_DebugAds/btn_ShowInterstitial\"\n");
  const std::string args = "--headless --scene Main --seconds 2 --seed 1 --script " + script + " --data-dir ";
  RunResult hidden = Skirmish(args + dir.File("a"));
  EXPECT_NE(hidden.exitCode, 0) << hidden.out;
  EXPECT_NE(hidden.out.find("names no active button"), std::string::npos) << hidden.out;
  RunResult shown = Skirmish(args + dir.File("b") + " --debug-panels");
  EXPECT_EQ(shown.exitCode, 0) << shown.out;
}

// The data rules that keep the panel hidden and the card pressable, on a copy of the shipped menu.
TEST(AdSceneRules, TheShippedMenuPassesAndAShownPanelOrACardWithoutAButtonIsRefused) {
  Engine engine;
  Assets::SetRoot(SKIRMISH_ASSETS);
  // The untouched file must give 0, so the 2 problems counted later come from the edits.
  EXPECT_EQ(SceneManager::CheckFile(Assets::Path("scenes/Main.json")), 0);

  Json scene = SceneLoader::ReadFile(Assets::Path("scenes/Main.json"));
  int changed = 0;
  // A std::function, because the lambda calls itself to walk down the children. It changes the
  // scene in memory and leaves the shipped file alone.
  std::function<void(Json&)> edit = [&](Json& o) {
    const std::string name = o.value("name", "");
    if (name == "pnl_DebugAds") o["active"] = true, ++changed;
    if (name == "btn_CallToAction") {
      auto& comps = o["components"];
      // Takes out just the Button components; the object and its other components stay, so one
      // rule is broken and no more.
      comps.erase(std::remove_if(comps.begin(), comps.end(), [](const Json& c) { return c.value("type", "") == "Button"; }), comps.end());
      ++changed;
    }
    if (o.contains("children"))
      for (Json& c : o["children"]) edit(c);
  };
  for (Json& o : scene["objects"]) edit(o);
  // Stops here if an object was renamed or doubled in the menu, since the edits would then not be
  // the two that the checks below expect.
  ASSERT_EQ(changed, 2);

  TestFolder dir("sk-adrules");
  const std::string file = dir.Write("Main.json", scene.dump());
  testing::internal::CaptureStderr();
  // The return value is the number of problems and their text goes to stderr, so the capture has
  // to surround this call.
  const int broken = SceneManager::CheckFile(file);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(broken, 2) << printed;
  EXPECT_NE(printed.find("debug panel \"pnl_DebugAds\" is active"), std::string::npos) << printed;
  EXPECT_NE(printed.find("the parent of adCallToAction has no Button"), std::string::npos) << printed;
}

}  // namespace
