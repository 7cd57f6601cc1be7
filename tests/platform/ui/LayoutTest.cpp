// Rectangles of UI elements on their canvas: anchors, pivot, offsets, stretching, scale about the
// pivot, and the canvas scale for windows of other shapes.
#include <gtest/gtest.h>

#include "platform/ui/UiTree.h"
#include "platform/ui/UiTestScene.h"

namespace {
void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(LayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  UiTestScene ui;
  SceneObject* centred = ui.Element("Centred", nullptr, {10, -20}, {200, 100});
  ExpectRect(centred->GetComponent<RectTransform>()->CanvasRect(), 640 + 10 - 100, 360 - 20 - 50, 200, 100);

  // Top-right corner, pivot at its own top-right, 16 px in from both edges.
  SceneObject* corner = ui.Element("Corner", nullptr, {-16, -16}, {120, 40});
  auto* rt = corner->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  ExpectRect(rt->CanvasRect(), 1280 - 16 - 120, 720 - 16 - 40, 120, 40);
  ExpectRect(rt->rect(), -120, -40, 120, 40);

  // Stretched with margins: anchors 0..1 and a negative size delta.
  SceneObject* panel = ui.Element("Panel", nullptr, {0, 0}, {-40, -40});
  auto* prt = panel->GetComponent<RectTransform>();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 1};
  ExpectRect(prt->CanvasRect(), 20, 20, 1240, 680);

  // A child laid out in its parent, and an object without a RectTransform filling its parent.
  SceneObject* child = ui.Element("Child", panel, {0, 0}, {100, 100});
  child->GetComponent<RectTransform>()->anchorMin = child->GetComponent<RectTransform>()->anchorMax = {0, 0};
  ExpectRect(child->GetComponent<RectTransform>()->CanvasRect(), 20 - 50, 20 - 50, 100, 100);
  SceneObject* bare = ui.engine.CreateObject("Bare");
  bare->transform()->SetParent(panel->transform(), false);
  ExpectRect(UiLayouts::Of(*bare).CanvasRect(), 20, 20, 1240, 680);
}

TEST(LayoutTest, ScaleActsAboutThePivotAndCarriesToChildren) {
  UiTestScene ui;
  SceneObject* popup = ui.Element("Popup", nullptr, {0, 0}, {400, 200});
  popup->transform()->SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(popup->GetComponent<RectTransform>()->CanvasRect(), 640 - 100, 360 - 50, 200, 100);
  SceneObject* button = ui.Element("Ok", popup, {100, 0}, {80, 40});
  ExpectRect(button->GetComponent<RectTransform>()->CanvasRect(), 640 + 50 - 20, 360 - 10, 40, 20);
  popup->transform()->SetLocalScale({0, 0, 1});
  EXPECT_FLOAT_EQ(button->GetComponent<RectTransform>()->CanvasRect().width, 0);
}

struct ScreenCase {
  Vec2 screen;
  float match;
  float expectedScale;
};

class CanvasScaleTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScaleTest, ReferenceResolutionScalesToTheWindow) {
  UiTestScene ui;
  const ScreenCase& c = GetParam();
  ui.canvas->matchWidthOrHeight = c.match;
  Canvas::SetScreenSize(c.screen);
  EXPECT_NEAR(ui.canvas->scaleFactor(), c.expectedScale, 1e-4f);
  EXPECT_NEAR(ui.canvas->size().x * ui.canvas->scaleFactor(), c.screen.x, 1e-2f);
  // A top-right anchored element stays in the top-right corner of the screen.
  SceneObject* corner = ui.Element("Corner", nullptr, {0, 0}, {100, 50});
  auto* rt = corner->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  UiRect s = UiTree::ToScreen(*ui.canvas, rt->CanvasRect());
  EXPECT_NEAR(s.x + s.width, c.screen.x, 1e-2f);
  EXPECT_NEAR(s.y, 0, 1e-2f);
  EXPECT_NEAR(s.width, 100 * c.expectedScale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaleTest,
                         testing::Values(ScreenCase{{1280, 720}, 0.5f, 1.0f}, ScreenCase{{2560, 1440}, 0.5f, 2.0f},
                                         ScreenCase{{1920, 720}, 0.0f, 1.5f}, ScreenCase{{1920, 720}, 1.0f, 1.0f},
                                         ScreenCase{{2560, 360}, 0.5f, 1.0f}, ScreenCase{{640, 360}, 0.5f, 0.5f}));

TEST(LayoutTest, SetScreenSizeIgnoresEmptySizes) {
  UiTestScene ui;
  Canvas::SetScreenSize({0, 0});
  Canvas::SetScreenSize({std::nanf(""), 100});
  EXPECT_EQ(Canvas::ScreenSize(), Vec2(1280, 720));
}
}  // namespace

TEST(LayoutTest, AWorldSpaceCanvasIsAsLargeAsItsOwnRectangle) {
  // A soldier's name label: 200 x 44 reference pixels, its flag stretched down its left edge. Laid
  // out on a screen-sized canvas the flag would be a thin bar 720 pixels tall.
  UiTestScene ui;
  SceneObject* label = ui.engine.CreateObject("Label");
  auto* canvas = label->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  label->AddComponent<RectTransform>()->sizeDelta = {200, 44};
  EXPECT_EQ(canvas->size(), Vec2(200, 44));
  SceneObject* flag = ui.engine.CreateObject("Flag");
  flag->transform()->SetParent(label->transform(), false);
  auto* rt = flag->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {0, 1};
  rt->pivot = {0, 0.5f};
  rt->sizeDelta = {60, 0};
  ExpectRect(rt->CanvasRect(), 0, 0, 60, 44);

  // Without a rectangle of its own it keeps its reference resolution.
  SceneObject* bare = ui.engine.CreateObject("Bare label");
  auto* plain = bare->AddComponent<Canvas>();
  plain->renderMode = CanvasRenderMode::WorldSpace;
  plain->referenceResolution = {160, 40};
  EXPECT_EQ(plain->size(), Vec2(160, 40));
}
