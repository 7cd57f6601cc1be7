// Screenshots of a small scene under SDL's offscreen driver: primitives seen by the main camera,
// a HUD with text and images on top, a floating label; the picture must show all of them.
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShotSupport.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// Alpha is ignored. Pictures of unlike length are compared only over the bytes both have, so an
// empty one gives 0 differences; a test that expects 0 must check the size as well.
int Differing(const Picture& a, const Picture& b) {
  int n = 0;
  for (size_t i = 0; i + 2 < a.rgba.size() && i + 2 < b.rgba.size(); i += 4)
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
  return n;
}

// Rows run from the top, four bytes a pixel. Nothing checks the range, so x and y must lie inside
// the picture.
glm::ivec3 At(const Picture& p, int x, int y) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}

// White pixels of the HUD title's letters in the top-left corner.
int TitleWhites(const Picture& p) {
  int n = 0;
  // At 640 x 360 the HUD is drawn at half its reference size: the title's box, 20 units in from
  // the corner and 600 x 60, starts at pixel (10, 10) and is 300 x 30. The picture must be at
  // least 250 x 50.
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 250; ++x) {
      glm::ivec3 c = At(p, x, y);
      if (c.r > 235 && c.g > 235 && c.b > 235) ++n;
    }
  return n;
}

class SceneScreenshotTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A tiny window, opened once for the suite, finds out whether a GL context can be made at all;
    // the answer outlives it in the static fields.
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
    BuildScene();
  }
  // The asset root is shared by the whole process and outlives the fixture, so it is put back for
  // later tests; this also runs after a skip.
  void TearDown() override { Assets::SetRoot("assets"); }

  // The position is set after the parent, so it counts from the parent: the label at (0, 2.3, 0)
  // under the soldier at (0, 0, 4) hangs at (0, 2.3, 4) in the world.
  SceneObject* Object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalPosition(position);
    return o;
  }
  MeshRenderer* Mesh(const std::string& name, PrimitiveKind kind, Vec3 position, Vec3 size, Color color) {
    auto* m = Object(name, position)->AddComponent<MeshRenderer>();
    m->primitive = kind;
    m->size = size;
    m->color = color;
    return m;
  }
  SceneObject* Ui(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = Object(name, {0, 0, 0}, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // One point serves as both anchors and pivot, so `position` is the offset between the same
    // corner of parent and child, and `size` is the full size. With {1, 1} and (-20, -20) the
    // pause button ends 20 units in from the top right corner.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
  }

  void BuildScene() {
    SceneObject* cam = Object("Main Camera", {0, 1.7f, -6});
    cam->AddComponent<Camera>();
    cam->transform()->SetEulerAngles({8, 0, 0});
    Object("Sun", {0, 10, 0})->AddComponent<Light>();
    engine.Find("Sun")->transform()->SetEulerAngles({50, -30, 0});
    Mesh("Ground", PrimitiveKind::Plane, {0, 0, 20}, {80, 1, 80}, {0.36f, 0.42f, 0.3f, 1});
    Mesh("Wall", PrimitiveKind::Box, {-4, 1.5f, 6}, {1, 3, 8}, {0.62f, 0.58f, 0.5f, 1});
    Mesh("Crate", PrimitiveKind::Box, {2.5f, 0.5f, 3}, {1, 1, 1}, {0.55f, 0.4f, 0.22f, 1});
    // A soldier of primitives: body, head, legs.
    SceneObject* soldier = Object("Soldier", {0, 0, 4});
    // The parts are children of the soldier, so switching off "Soldier" hides them and the name
    // label together.
    auto part = [&](const char* n, PrimitiveKind k, Vec3 at, Vec3 size, Color c) {
      auto* m = Object(n, at, soldier)->AddComponent<MeshRenderer>();
      m->primitive = k;
      m->size = size;
      m->color = c;
    };
    part("Body", PrimitiveKind::Capsule, {0, 1.2f, 0}, {0.55f, 1.0f, 0.35f}, {0.25f, 0.35f, 0.2f, 1});
    part("Head", PrimitiveKind::Sphere, {0, 1.85f, 0}, {0.3f, 0.3f, 0.3f}, {0.85f, 0.7f, 0.55f, 1});
    part("LegL", PrimitiveKind::Cylinder, {-0.13f, 0.4f, 0}, {0.18f, 0.8f, 0.18f}, {0.2f, 0.25f, 0.18f, 1});
    part("LegR", PrimitiveKind::Cylinder, {0.13f, 0.4f, 0}, {0.18f, 0.8f, 0.18f}, {0.2f, 0.25f, 0.18f, 1});

    SceneObject* label = Object("Label", {0, 2.3f, 0}, soldier);
    auto* lc = label->AddComponent<Canvas>();
    lc->renderMode = CanvasRenderMode::WorldSpace;
    lc->referenceResolution = {160, 40};
    SceneObject* name = Ui("Name", label, {0.5f, 0.5f}, {0, 0}, {160, 40});
    auto* nt = name->AddComponent<Text>();
    nt->text = "Bravo";
    nt->fontSize = 30;
    nt->color = {1, 1, 0, 1};
    nt->alignment = TextAnchor::MiddleCenter;

    SceneObject* hud = Object("HUD", {0, 0, 0});
    hud->AddComponent<Canvas>();
    SceneObject* title = Ui("txt_Title", hud, {0, 1}, {20, -20}, {600, 60});
    auto* t = title->AddComponent<Text>();
    t->text = "Enemies 3/10";
    t->fontSize = 40;
    t->color = {1, 1, 1, 1};
    t->shadow = true;
    SceneObject* bar = Ui("img_Health", hud, {0, 0}, {20, 20}, {300, 30});
    auto* img = bar->AddComponent<Image>();
    img->color = {0.85f, 0.15f, 0.15f, 1};
    img->fillMethod = ImageFillMethod::Horizontal;
    // At 640 x 360 the bar is 150 pixels long from x = 10, so the fill ends near x = 10 + 0.57 *
    // 150 = 95.5. The first test probes x = 85 and x = 108, one on each side of that edge; a new
    // amount or size must keep the edge between them.
    img->fillAmount = 0.57f;
    SceneObject* pause = Ui("btn_Pause", hud, {1, 1}, {-20, -20}, {90, 90});
    pause->AddComponent<Image>()->sprite = Sprite::Get("coin");
    pause->AddComponent<Button>();
  }

  Picture Shot(const std::string& name, int w = 640, int h = 360) { return TakeShot(name, w, h); }

  // googletest makes a new fixture for each test, so objects switched off or moved in one test are
  // back in place in the next.
  Engine engine;
  static inline bool glAvailable = false;
  static inline std::string reason;
};

TEST_F(SceneScreenshotTest, PrimitivesAndHudShowInTheScreenshot) {
  Picture full = Shot("scene_full.png");
  // The size is asserted first because the probes below use fixed coordinates.
  ASSERT_EQ(full.width, 640);
  ASSERT_EQ(full.height, 360);

  // The camera and the sun stay on, so what is left is the sky alone.
  for (const char* n : {"Ground", "Wall", "Crate", "Soldier", "HUD"}) engine.Find(n)->SetActive(false);
  Picture empty = Shot("scene_sky.png");
  EXPECT_GT(Differing(full, empty), 640 * 360 / 4) << "the ground alone covers the lower part";

  EXPECT_GT(TitleWhites(full), 80);
  // The bare sky holds no near-white pixel in that corner, so the whites counted above come from
  // the letters.
  EXPECT_EQ(TitleWhites(empty), 0);
  // The health bar, red, filled to 57 %: red at 50 % of its length, not at 65 %.
  glm::ivec3 filled = At(full, 10 + 75, 360 - 10 - 8), beyond = At(full, 10 + 98, 360 - 10 - 8);
  EXPECT_GT(filled.r, 180);
  EXPECT_LT(filled.g, 80);
  // Past the fill the scene shows through, so the test asks only that red does not stand out: the
  // bar's own colour has red about 179 above green (217 against 38).
  EXPECT_LT(beyond.r - beyond.g, 60);
}

TEST_F(SceneScreenshotTest, ScreenshotDoesNotDependOnTheOpenWindowSize) {
  Window window;
  WindowOptions o;
  o.offscreen = true;
  o.width = 200;
  o.height = 100;
  ASSERT_TRUE(window.Open(o, SKIRMISH_ASSETS)) << window.LastError();
  Picture a = Shot("scene_window.png");
  EXPECT_EQ(Canvas::ScreenSize(), Vec2(200, 100)) << "the UI is laid out for the window again afterwards";
  // The window is closed by hand so that the second shot is taken with none open.
  window.Close();
  Picture b = Shot("scene_nowindow.png");
  // This guards the comparison below, which would also find 0 differences in an empty picture.
  ASSERT_EQ(a.width, 640);
  EXPECT_EQ(Differing(a, b), 0) << "same scene, same picture, with or without an open window";
}

// Yellow is the world-space name label's colour (and the coin's, on the HUD).
int Yellows(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      glm::ivec3 c = At(p, x, y);
      n += c.r > 200 && c.g > 200 && c.b < 80;
    }
  return n;
}

TEST_F(SceneScreenshotTest, ANameLabelRightInFrontOfTheCameraIsNotDrawnAcrossTheView) {
  // The coin on the HUD is yellow too and would keep the near count from reaching 0.
  engine.Find("HUD")->SetActive(false);
  EXPECT_GT(Yellows(Shot("label_far.png")), 20) << "the label over the soldier shows from ten metres";
  // The label hangs at (0, 2.3, 4); the camera 0.4 m behind it, looking straight at it.
  SceneObject* cam = engine.Find("Main Camera");
  cam->transform()->SetPosition({0, 2.3f, 3.6f});
  // With the camera level and at the label's height, the label sits in the middle of the view, so
  // a count of 0 cannot mean that it slid out of the frame.
  cam->transform()->SetEulerAngles({0, 0, 0});
  EXPECT_EQ(Yellows(Shot("label_near.png")), 0) << "a label taller than a quarter of the screen is left out";
  // Going back from 0.4 m to 3 m also shows that a label once left out is not lost for good.
  cam->transform()->SetPosition({0, 2.3f, 1.0f});
  EXPECT_GT(Yellows(Shot("label_3m.png")), 20) << "three metres off it shows again";
}

TEST_F(SceneScreenshotTest, HiddenPanelsAndCameraLessScenesDrawSensibly) {
  Picture full = Shot("scene_panel_on.png");
  engine.Find("HUD")->AddComponent<PanelGroup>()->alpha = 0;
  Picture faded = Shot("scene_panel_faded.png");
  EXPECT_GT(Differing(full, faded), 100) << "an invisible panel draws nothing";
  engine.Find("Main Camera")->SetActive(false);
  // The panel is made visible again, so the missing camera is the one thing that differs from the
  // full scene.
  engine.Find("HUD")->GetComponent<PanelGroup>()->alpha = 1;
  Picture ui = Shot("scene_ui_only.png");
  // The probe lies clear of the title, the health bar and the pause button, so it sees the
  // background.
  EXPECT_EQ(At(ui, 320, 200), glm::ivec3(0, 0, 0)) << "no camera: the UI over black";
  EXPECT_GT(TitleWhites(ui), 80) << "the title still shows";
}
}  // namespace
