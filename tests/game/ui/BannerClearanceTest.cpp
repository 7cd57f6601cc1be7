// Nothing to press or read under the banner: the shipped screens at 16:9, 4:3 and 21:9 (the level
// buttons of the last row included), the checker's findings on a small screen built to break the
// rule, and the banner placement read from the start-up scene.
#include "game/ui/BannerClearance.h"

#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "game/foundation/GameConfiguration.h"
#include "platform/core/Assets.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"
#include "support/TestFolder.h"

namespace {
// Puts each finding on its own line with its path, kind and rectangle, so a failed check names the
// element to move.
std::string Describe(const std::vector<BannerClearance::Finding>& findings) {
  std::string out;
  for (const auto& f : findings)
    out += f.path + (f.offScreen ? " off the screen" : " under the banner") + " at (" + std::to_string(f.rect.x) + ", " +
           std::to_string(f.rect.y) + ", " + std::to_string(f.rect.width) + " x " + std::to_string(f.rect.height) + ")\n";
  return out;
}

// Gives every scene test the shipped assets, an in-memory store and a GameConfiguration object.
// The engine is a member and so is built before the constructor body that creates the object in
// it.
class ShippedScreens : public testing::TestWithParam<const char*> {
 protected:
  ShippedScreens() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
  }
  Engine engine;
};

TEST_P(ShippedScreens, NoControlOrTextUnderTheBannerOrOffTheScreenAtAnyShape) {
  // The placement is read from the start-up scene even when another scene is tested, so all scenes
  // are held to the banner that is really asked for.
  const std::optional<BannerPlacement> placement = BannerClearance::ShippedBanner();
  ASSERT_TRUE(placement) << "the start-up scene asks for a banner";
  EXPECT_EQ(placement->place, BannerPlace::Bottom);
  ASSERT_TRUE(SceneManager::Get().LoadScene(GetParam()));
  engine.Step();  // every screen as it stands once the scene runs
  const int scene = engine.ActiveScene()->id;
  // The scene is loaded once and measured at each size; the banner is worked out anew because its
  // rectangle depends on the screen.
  for (Vec2 screen : BannerClearance::ScreenSizes()) {
    const UiRect banner = BannerClearance::BannerOn(screen, *placement);
    // A banner without width could cover nothing, and the empty findings below would then prove
    // nothing.
    EXPECT_GT(banner.width, 0);
    const auto findings = BannerClearance::Check(scene, screen, banner);
    EXPECT_TRUE(findings.empty()) << GetParam() << " at " << screen.x << "x" << screen.y << ":\n" << Describe(findings);
  }
  EXPECT_EQ(Canvas::ScreenSize(), (Vec2{1280, 720})) << "the check leaves the window size as it found it";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedScreens, testing::Values("Startup", "Main", "GamePlay0", "GamePlay1"));

// Written with TEST_F, so it runs once and has no parameter: GetParam must not be called here, and
// the scene is named directly.
TEST_F(ShippedScreens, TheLastRowOfLevelsEndsAboveTheBannerAtEveryShape) {
  ASSERT_TRUE(SceneManager::Get().LoadScene("Main"));
  for (Vec2 screen : BannerClearance::ScreenSizes()) {
    // This test measures the buttons itself instead of going through the checker, so it has to set
    // the window size before any rectangle is read.
    Canvas::SetScreenSize(screen);
    const UiRect banner = BannerClearance::BannerOn(screen, {BannerPlace::Bottom});
    for (const char* level : {"Level16", "Level17", "Level18", "Level19", "Level20"}) {
      SceneObject* item = engine.FindPath(std::string("UI Root/LevelSelection/Levels0/") + level, true);
      ASSERT_NE(item, nullptr) << level;
      Canvas* canvas = item->GetComponentInParent<Canvas>(true);
      // The layout gives the rectangle in canvas units while the banner is in screen units, so it
      // is converted before the two are compared.
      const UiRect r = UiTree::ToScreen(*canvas, UiLayouts::Of(*item).CanvasRect());
      // Screen y grows downwards, so the bottom edge is y + height, and it may touch the top of
      // the banner but not pass it.
      EXPECT_LE(r.y + r.height, banner.y) << level << " at " << screen.x << "x" << screen.y;
      EXPECT_GE(r.y, 0) << level << " at " << screen.x << "x" << screen.y;
    }
  }
}

// A screen built to break the rule: a button and a hidden label in the banner's strip, a button
// beside the strip, a column too tall for a 21:9 window, and a label shrunk to nothing.
TEST(BannerClearanceCheck, FindsWhatLiesUnderTheBannerOrOffTheScreenShownOrNot) {
  Engine engine;
  SceneObject* root = engine.CreateObject("UI");
  root->AddComponent<Canvas>();
  // Both anchors are set to one point, so size is the element's real size and position its offset
  // from that point of the parent. An anchor y of 0 is the bottom edge and 1 the top.
  auto element = [&](const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = engine.CreateObject(name);
    o->transform()->SetParent(root->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
  };
  // Centred 40 above the bottom edge and 60 high, it covers 10 to 70 and so reaches into the
  // strip.
  element("btn_Centre", {0.5f, 0}, {0, 40}, {200, 60})->AddComponent<Button>();
  SceneObject* hint = element("txt_Hint", {0.5f, 0}, {100, 20}, {200, 30});
  hint->AddComponent<Text>()->text = "shown later";
  // Hidden elements count too, because a label may be shown later while the banner is up.
  hint->SetActive(false);
  // It has the same height range as btn_Centre but covers only 20 to 220 from the left edge, so it
  // is the sideways gap to the centred banner that keeps it clear.
  element("btn_Corner", {0, 0}, {120, 40}, {200, 60})->AddComponent<Button>();
  // It covers 150 to 650 below the top edge, which fits a height of 720. At 2520 x 1080 it runs
  // off only because the canvas scales its units; in raw pixels 650 would fit.
  element("btn_Tall", {0, 1}, {120, -400}, {200, 500})->AddComponent<Button>();
  element("txt_Gone", {0.5f, 0}, {0, 25}, {0, 0})->AddComponent<Text>();
  element("Decoration", {0.5f, 0}, {0, 25}, {400, 50})->AddComponent<Image>();  // neither control nor text

  const int scene = root->sceneId();
  auto paths = [&](Vec2 screen) {
    std::vector<std::string> out;
    for (const auto& f : BannerClearance::Check(scene, screen, BannerClearance::BannerOn(screen, {BannerPlace::Bottom})))
      out.push_back(f.path + (f.offScreen ? " off" : " under"));
    return out;
  };
  // Whole vectors are compared, so the order of the findings matters as well: btn_Tall comes
  // before txt_Hint in the wide case although it was created after it.
  EXPECT_EQ(paths({1280, 720}), (std::vector<std::string>{"UI/btn_Centre under", "UI/txt_Hint under"}));
  EXPECT_EQ(paths({2520, 1080}), (std::vector<std::string>{"UI/btn_Centre under", "UI/btn_Tall off", "UI/txt_Hint under"}));
  EXPECT_TRUE(BannerClearance::Check(scene, {1280, 720}, std::nullopt).empty()) << "no banner, nothing under it";
  // With the banner at the top, the bottom elements are clear, and btn_Tall begins 150 below the
  // edge, under the strip.
  const auto top = BannerClearance::Check(scene, {1280, 720}, BannerClearance::BannerOn({1280, 720}, {BannerPlace::Top}));
  EXPECT_TRUE(top.empty()) << Describe(top);
}

TEST(BannerClearanceCheck, ThePlacementComesFromTheStartUpScenesManager) {
  Engine engine;
  TestFolder folder("sk-banner-rule");
  // Builds a start-up scene around the given manager fields, makes it the only entry of the build
  // list and asks for its banner. The manager sits below another object, so it has to be found at
  // depth. Each call overwrites the same file, so every answer must come from a new read.
  auto startWith = [&](const std::string& manager) {
    const std::string path = folder.Write("Startup.json", R"({"objects": [{"name": "Ads", "children": [
      {"name": "AdsManager", "components": [{"type": "AdsManager", )" + manager + R"(}]}]}]})");
    SceneManager::Get().SetBuildList({path});
    return BannerClearance::ShippedBanner();
  };
  auto top = startWith(R"("useBanner": true, "bannerPosition": "Top")");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->place, BannerPlace::Top);
  EXPECT_EQ(startWith(R"("useBanner": true)")->place, BannerPlace::Bottom) << "the manager's default";
  // Switching the banner off wins over a position that is still set, and the result is an empty
  // optional.
  EXPECT_FALSE(startWith(R"("useBanner": false, "bannerPosition": "Top")")) << "no banner asked for";
}
}  // namespace
