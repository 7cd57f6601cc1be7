// The ads in a screenshot: a banner covers exactly its place at the bottom, a full-screen ad darkens
// everything beneath it, and its close button appears where the press handling expects it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/ShotSupport.h"
#include "platform/render/Window.h"
#include "platform/services/AdLayout.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
// Takes offscreen screenshots of a white menu with and without ads and compares them pixel by
// pixel. The fixture builds the menu in its Engine and sets up the ad network; each Shot then
// records what is on screen, and Changed turns two pictures into the rectangle where they differ.
// That rectangle is held against AdLayout's, so drawing and layout must agree. The order matters:
// each picture is the baseline for a later one.
constexpr int kWidth = 640, kHeight = 360;

// Pixels are four bytes each, row by row, and alpha is dropped. Nothing checks the range, so x and
// y must lie within the picture.
glm::ivec3 At(const Picture& p, int x, int y) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}

// The smallest rectangle holding every pixel that differs between the two pictures.
UiRect Changed(const Picture& a, const Picture& b) {
  // The corners start inside out, so the first differing pixel sets all four, and x1 still at -1
  // means nothing differed. Both ends count: changes from x = 3 to x = 5 give a width of 3.
  int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (At(a, x, y) != At(b, x, y)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// One pixel of slack on each side absorbs rounding at the edges.
bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.x + inner.width <= outer.x + outer.width + 1 &&
         inner.y + inner.height <= outer.y + outer.height + 1;
}

class AdScreenTest : public testing::Test {
 protected:
  // Runs once before the suite; the result is kept in statics so that SetUp can skip each test
  // with the reason.
  static void SetUpTestSuite() {
    Window probe;
    WindowOptions o;
    o.offscreen = true;
    o.width = o.height = 16;
    glAvailable = probe.Open(o);
    if (!glAvailable) reason = probe.LastError();
  }
  void SetUp() override {
    if (!glAvailable) GTEST_SKIP() << "no GL context: " << reason;
    Assets::SetRoot(SKIRMISH_ASSETS);
    // A white menu over the whole screen, so whatever an ad draws shows against it.
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = engine.CreateObject("Panel");
    panel->transform()->SetParent(canvas->transform(), false);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    panel->AddComponent<Image>();
    network().SetUnitConfig(AdKind::Banner, {0, 0, 1});
    network().SetUnitConfig(AdKind::Interstitial, {0, 0, 1});
  }
  // GoogleTest calls this even when SetUp skips.
  void TearDown() override { Assets::SetRoot("assets"); }

  LocalAdNetwork& network() { return engine.GetSystem<AdNetworkSystem>().network(); }

  Picture Shot(const std::string& name) { return TakeShot(name, kWidth, kHeight); }

  Engine engine;
  static inline bool glAvailable = false;
  static inline std::string reason;
};

TEST_F(AdScreenTest, BannerCoversItsPlaceAndTheOverlayItsCloseButtonOnceItMayClose) {
  const Vec2 screen{kWidth, kHeight};
  Picture menu = Shot("ad_menu.png");
  ASSERT_EQ(menu.width, kWidth);

  auto banner = network().MakeBanner("unit-b", BannerSize::Standard(), {BannerPlace::Bottom});
  banner->Load(AdRequest());
  engine.Step();
  Picture withBanner = Shot("ad_banner.png");
  const UiRect drawn = Changed(menu, withBanner);
  const UiRect place = AdLayout::Banner(BannerSize::Standard(), {BannerPlace::Bottom}, screen);
  // Without a minimum area, a few stray pixels within the place would pass the next check.
  EXPECT_GT(drawn.width * drawn.height, place.width * place.height * 0.5f) << "the banner shows";
  EXPECT_TRUE(Inside(drawn, place)) << "drawn at " << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height;

  LocalAdNetwork::Creative c;
  c.picture = "ads/interstitial_desert.png";
  c.headline = "New desert missions are live";
  c.seconds = 1;
  network().SetCreatives(AdKind::Interstitial, {c});
  network().SetOverlayPlay(LocalAdNetwork::OverlayPlay::Manual);
  auto ad = network().MakeInterstitial("unit-i");
  ad->Load(AdRequest());
  engine.Step();
  ad->Show();
  engine.Step();
  Picture counting = Shot("ad_counting.png");
  // The last point, (320, 358), lies in the bottom strip. White has a red value of 255, so below
  // 60 means clearly darkened.
  for (glm::ivec2 p : {glm::ivec2{4, kHeight / 2}, glm::ivec2{kWidth - 4, kHeight / 2}, glm::ivec2{kWidth / 2, kHeight - 2}})
    EXPECT_LT(At(counting, p.x, p.y).r, 60) << "the white menu and the banner lie under a dark backdrop at " << p.x << "," << p.y;

  // The steps must outlast the creative's one second; at 60 a second, 70 steps take about 1.17 s.
  for (int i = 0; i < 70; ++i) engine.Step();
  ASSERT_TRUE(network().CurrentOverlay()->canClose);
  Picture closable = Shot("ad_closable.png");
  // Both pictures include the overlay, so its unchanged parts cancel out. A change elsewhere would
  // stretch the rectangle beyond the button and fail.
  const UiRect swapped = Changed(counting, closable);
  EXPECT_GT(swapped.width, 0) << "the countdown gives way to the close button";
  EXPECT_TRUE(Inside(swapped, AdLayout::Overlay(screen).closeButton));
}
}  // namespace
