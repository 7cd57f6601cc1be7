// The renderer under SDL's offscreen driver: what reaches the picture for primitives, sky,
// fills and text, and the per-frame counters. Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Meshes.h"
#include "platform/render/PictureFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "support/TestFolder.h"

namespace {
struct Rgb {
  int r, g, b;
};

Rgb At(const Picture& p, int x, int y) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}

int CountDiffering(const Picture& a, const Picture& b) {
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
  }
  return n;
}

class RendererTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = new Window;
    WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.offscreen = true;
    o.vsync = false;
    if (!window->Open(o, SKIRMISH_ASSETS)) {
      reason = window->LastError();
      delete window;
      window = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (!window) GTEST_SKIP() << "no GL context: " << reason;
  }
  Renderer& R() { return window->renderer(); }

  // A frame of the default 320 x 180 window with a camera at head height looking along +Z.
  void Begin(int w = 320, int h = 180, uint32_t target = 0) {
    R().BeginFrame(w, h, target);
    CameraView cam;
    cam.position = {0, 1.6f, 0};
    cam.aspect = static_cast<float>(w) / h;
    R().SetCamera(cam);
    R().SetLighting(SceneLighting{});
    R().UseSky(true);
  }
  Picture End() {
    R().EndFrame();
    auto p = R().ReadPixels();
    EXPECT_TRUE(p.has_value());
    return p ? *p : Picture{};
  }
  // The name label "Pvt. Hale" alone on black, centred in most of the window, drawn at `px` as a
  // world label (scaled) or as screen text.
  Picture Label(float px, bool scaled, bool wrap = false, bool bold = false) {
    R().BeginFrame(320, 180);
    R().UseSky(false);
    R().SetClearColor({0, 0, 0, 1});
    const ScreenRect rect{10, 10, 300, 160};
    if (scaled) R().DrawScaledText("Pvt. Hale", px, rect, {1, 1, 1, 1}, TextAlign::MiddleCenter, wrap, bold);
    else R().DrawText("Pvt. Hale", px, rect, {1, 1, 1, 1}, TextAlign::MiddleCenter, wrap, bold);
    return End();
  }

  static inline Window* window = nullptr;
  static inline std::string reason;
};

glm::mat4 Place(glm::vec3 position, glm::vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1), position), size);
}

TEST_F(RendererTest, PrimitivesAndTextChangeThePicture) {
  Begin();
  Picture sky = End();

  Begin();
  R().DrawPrimitive(PrimitiveKind::Plane, Place({0, 0, 20}, {60, 1, 60}), {0.35f, 0.5f, 0.3f, 1});
  R().DrawPrimitive(PrimitiveKind::Box, Place({0, 1.6f, 6}, {1.5f, 1.5f, 1.5f}), {0.9f, 0.1f, 0.1f, 1});
  R().DrawPrimitive(PrimitiveKind::Capsule, Place({-3, 1, 8}, {0.6f, 1.8f, 0.6f}), {0.2f, 0.3f, 0.9f, 1});
  R().DrawPrimitive(PrimitiveKind::Sphere, Place({3, 1.5f, 8}, {1, 1, 1}), {0.9f, 0.8f, 0.2f, 1});
  R().DrawPrimitive(PrimitiveKind::Cylinder, Place({5, 1, 12}, {1, 2, 1}), {0.6f, 0.6f, 0.6f, 1});
  R().DrawText("Skirmish", 24, {8, 8, 200, 40}, {1, 1, 1, 1});
  Picture scene = End();

  EXPECT_GT(CountDiffering(sky, scene), scene.width * scene.height / 10);
  // The box straight ahead fills the centre: mostly red, lit or shaded.
  Rgb centre = At(scene, 160, 90);
  EXPECT_GT(centre.r, 2 * centre.g);
  EXPECT_GT(centre.r, 2 * centre.b);
  // The sky is lighter towards the horizon than at the top of the frame in the empty picture.
  Rgb top = At(sky, 160, 0), mid = At(sky, 160, 90);
  EXPECT_LT(top.r, mid.r);
  // Text: white pixels where the word is, none in the empty picture.
  int bright = 0;
  for (int y = 8; y < 40; ++y)
    for (int x = 8; x < 120; ++x) {
      Rgb c = At(scene, x, y);
      if (c.r > 240 && c.g > 240 && c.b > 240) ++bright;
    }
  EXPECT_GT(bright, 30);
}

TEST_F(RendererTest, SeeThroughMeshesShowTheSkyBehindThemAndSolidOnesHideIt) {
  Begin();
  Picture sky = End();
  auto box = [&](float alpha) {
    Begin();
    R().DrawPrimitive(PrimitiveKind::Box, Place({0, 1.6f, 6}, {1.5f, 1.5f, 1.5f}), {0.9f, 0.1f, 0.1f, alpha});
    return End();
  };
  Picture solid = box(1), glass = box(0.5f);
  const Rgb behind = At(sky, 160, 90), red = At(solid, 160, 90), mixed = At(glass, 160, 90);
  EXPECT_LT(red.g, behind.g - 80) << "the solid box, not the sky";
  // Half the box's colour and half the sky's: far from either.
  EXPECT_LT(mixed.g, behind.g - 40);
  EXPECT_GT(mixed.g, red.g + 40);
  EXPECT_EQ(CountDiffering(sky, glass), CountDiffering(sky, solid)) << "the same pixels covered";
}

TEST_F(RendererTest, LabelsLookTheSameWhenTheTextAtlasFillsAndIsEmptied) {
  // A panel with a label, and before or after it texts enough to fill the texts' shared texture
  // (drawn off the picture, so only the label shows): solid blocks, which would bleed into the
  // label's edges from texels left over.
  auto frame = [&](int before, int after, int series) {
    Begin();
    auto many = [&](int n) {
      for (int i = 0; i < n; ++i)
        R().DrawText("\u2588\u2588\u2588 " + std::to_string(series * 1000 + i), 40, {2000, 0, 1000, 100}, {1, 1, 1, 1});
    };
    many(before);
    R().DrawRect({4, 4, 210, 44}, {0.1f, 0.2f, 0.3f, 0.7f});
    R().DrawText("Skirmish", 24, {8, 8, 200, 40}, {1, 1, 1, 1});
    // Drawn scaled, its edges are filtered with the texels around it, which must be clear again.
    R().DrawScaledText("Skirmish", 21.3f, {8, 60, 200, 40}, {1, 1, 1, 1});
    many(after);
    return End();
  };
  Picture alone = frame(0, 0, 0);
  EXPECT_EQ(CountDiffering(alone, frame(0, 200, 1)), 0) << "the atlas fills after the label";
  EXPECT_EQ(CountDiffering(alone, frame(200, 0, 2)), 0) << "the atlas is full before the label";
  EXPECT_EQ(CountDiffering(alone, frame(0, 0, 0)), 0) << "the atlas emptied";
}

// The box of the text's pixels brighter than `threshold` (x0, y0, x1, y1); all zero when there are none.
glm::ivec4 Lit(const Picture& p, int threshold = 128) {
  glm::ivec4 box(p.width, p.height, -1, -1);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (At(p, x, y).r > threshold) box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
  return box.z < 0 ? glm::ivec4(0) : box;
}

TEST_F(RendererTest, ALabelWalkingAwayIsMadeAtAFewSizesAndCoversWhatItsOwnSizeWould) {
  auto frame = [&](float px, bool scaled) { return Label(px, scaled, true, true); };
  const int64_t before = R().TextWork().rasterised;
  for (float px = 60; px >= 12; px -= 0.25f) frame(px, true);
  EXPECT_LE(R().TextWork().rasterised - before, 11) << "193 sizes from 60 down to 12 pixels";

  for (float px : {12.4f, 14.2f, 23.9f, 31.3f, 58.5f}) {
    SCOPED_TRACE(px);
    const glm::ivec4 exact = Lit(frame(px, false)), scaled = Lit(frame(px, true));
    ASSERT_NE(scaled, glm::ivec4(0));
    const int width = exact.z - exact.x, height = exact.w - exact.y;
    EXPECT_NEAR(scaled.z - scaled.x, width, 2 + width / 12);
    EXPECT_NEAR(scaled.w - scaled.y, height, 2 + height / 12);
    EXPECT_NEAR(scaled.x + scaled.z, exact.x + exact.z, 4) << "centred as its own size is";
    EXPECT_NEAR(scaled.y + scaled.w, exact.y + exact.w, 4);
  }
}

TEST_F(RendererTest, TextBelowTheSmallestFontSizeKeepsToItsOwnRoom) {
  // The font opens at 4 px at the least; a 2 px label was made and placed at 4 px, twice its room.
  auto inked = [&](float px, bool scaled) {
    const glm::ivec4 box = Lit(Label(px, scaled), 24);
    return box == glm::ivec4(0) ? 0 : box.z - box.x + 1;
  };
  const float fourWide = R().MeasureText("Pvt. Hale", 4).x;
  ASSERT_GT(fourWide, 8);
  for (bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scaled" : "plain");
    const int four = inked(4, scaled);
    ASSERT_GT(four, 8);
    for (float px : {2.0f, 3.0f}) {
      SCOPED_TRACE(px);
      EXPECT_LE(inked(px, scaled), four * px / 4 + 2);
      EXPECT_NEAR(R().MeasureText("Pvt. Hale", px).x, fourWide * px / 4, 0.5f);
    }
  }
}

TEST_F(RendererTest, WarmingUpLeavesNothingBehind) {
  auto frame = [&] {
    Begin();
    R().DrawPrimitive(PrimitiveKind::Box, Place({0, 1.6f, 6}, {1.5f, 1.5f, 1.5f}), {0.9f, 0.1f, 0.1f, 1});
    R().DrawPrimitive(PrimitiveKind::Sphere, Place({2, 1.6f, 6}, {1, 1, 1}), {0.2f, 0.9f, 0.1f, 0.5f});
    R().DrawImage(R().LoadTexture("ui/panel.png"), {200, 100, 64, 64}, {1, 1, 1, 0.8f});
    R().DrawText("Skirmish", 24, {8, 8, 200, 40}, {1, 1, 1, 1});
    return End();
  };
  Picture before = frame();
  const FrameStats counted = R().Stats();
  R().WarmUp();
  EXPECT_EQ(R().Stats().drawCalls, 0) << "the warm-up's pixel is no frame of the game's";
  Picture after = frame();
  EXPECT_EQ(CountDiffering(before, after), 0);
  EXPECT_EQ(R().Stats().drawCalls, counted.drawCalls);
}

TEST_F(RendererTest, OneDrawCallPerMeshAndLookWithTrianglesCounted) {
  Begin();
  for (int i = 0; i < 10; ++i) R().DrawPrimitive(PrimitiveKind::Box, Place({float(i) - 5, 1, 10}, {0.5f, 0.5f, 0.5f}), {1, 0, 0, 1});
  for (int i = 0; i < 4; ++i) R().DrawPrimitive(PrimitiveKind::Box, Place({float(i), 3, 10}, {0.5f, 0.5f, 0.5f}), {1, 1, 0, 0.5f});
  R().DrawPrimitive(PrimitiveKind::Sphere, Place({0, 2, 10}, {1, 1, 1}), {0, 1, 0, 1});
  R().DrawPrimitive(PrimitiveKind::Box, Place({0, 2, 10}, {0, 1, 1}), {0, 1, 0, 1});  // flat: skipped
  R().DrawRect({0, 0, 10, 10}, {1, 1, 1, 1});
  R().DrawRect({20, 0, 10, 10}, {1, 0, 1, 1});
  End();
  const FrameStats& s = R().Stats();
  // sky + solid boxes + see-through boxes + sphere + one UI batch (both rects share the white texture)
  EXPECT_EQ(s.drawCalls, 5);
  EXPECT_EQ(s.meshInstances, 15);
  const int64_t sphere = Meshes::Build(PrimitiveKind::Sphere).TriangleCount();
  EXPECT_EQ(s.triangles, 1 + 14 * 12 + sphere + 4);
}

struct FillCase {
  FillMethod method;
  FillOrigin origin;
  bool clockwise;
  float amount;
  // Which quarter cells of the 2 x 2 grid (top-left, top-right, bottom-left, bottom-right) end up white.
  bool tl, tr, bl, br;
};

class FillTest : public RendererTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledPartOfTheImageIsDrawn) {
  const FillCase& c = GetParam();
  R().BeginFrame(200, 200);
  R().UseSky(false);
  R().SetClearColor({0, 0, 0, 1});
  R().DrawImage(0, {0, 0, 200, 200}, {1, 1, 1, 1}, c.method, c.amount, c.origin, c.clockwise);
  Picture p = End();
  auto white = [&](int x, int y) { return At(p, x, y).r > 200; };
  EXPECT_EQ(white(60, 40), c.tl) << "top-left";
  EXPECT_EQ(white(140, 40), c.tr) << "top-right";
  EXPECT_EQ(white(60, 160), c.bl) << "bottom-left";
  EXPECT_EQ(white(140, 160), c.br) << "bottom-right";
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    testing::Values(FillCase{FillMethod::Horizontal, FillOrigin::Left, true, 0.5f, true, false, true, false},
                    FillCase{FillMethod::Horizontal, FillOrigin::Right, true, 0.5f, false, true, false, true},
                    FillCase{FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, false, false, true, true},
                    FillCase{FillMethod::Radial360, FillOrigin::Top, true, 0.25f, false, true, false, false},
                    FillCase{FillMethod::Radial360, FillOrigin::Top, false, 0.25f, true, false, false, false},
                    FillCase{FillMethod::Radial360, FillOrigin::Bottom, true, 0.75f, true, true, true, false},
                    FillCase{FillMethod::Radial360, FillOrigin::Left, true, 0.0f, false, false, false, false},
                    FillCase{FillMethod::None, FillOrigin::Left, true, 0.1f, true, true, true, true}));

TEST_F(RendererTest, OffscreenTargetHasItsOwnSizeAndPngRoundTrips) {
  uint32_t target = R().CreateTarget(64, 48);
  ASSERT_NE(target, 0u);
  Begin(64, 48, target);
  R().DrawRect({0, 0, 32, 48}, {0, 0, 1, 1});
  Picture p = End();
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 48);
  EXPECT_GT(At(p, 10, 10).b, 250);
  EXPECT_EQ(At(p, 10, 10).r, 0);
  TestFolder folder("sk-render");
  const std::string file = folder.File("render_target.png");
  ASSERT_TRUE(R().SaveScreenshot(file));
  auto back = PictureFile::Load(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(CountDiffering(*back, p), 0);
  R().DestroyTarget(target);
}

TEST_F(RendererTest, APictureDrawnSmallShowsItsSmallerLevels) {
  // Stripes of red and blue, one texel each: drawn at an eighth of its size only the smaller
  // levels show the mix, a purple; the first level alone would give stripes or one colour.
  auto stripes = std::make_shared<Picture>();
  stripes->width = 64;
  stripes->height = 32;
  stripes->rgba.resize(64 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* px = &stripes->rgba[(static_cast<size_t>(y) * 64 + x) * 4];
      px[0] = x % 2 ? 255 : 0;
      px[1] = 0;
      px[2] = x % 2 ? 0 : 255;
      px[3] = 255;
    }
  R().BeginFrame(320, 180);
  R().UseSky(false);
  R().SetClearColor({0, 0, 0, 1});
  R().DrawImage(R().TextureFor(stripes), {100, 100, 8, 4}, {1, 1, 1, 1});
  Picture p = End();
  for (int x = 101; x < 107; ++x) {
    const Rgb c = At(p, x, 102);
    EXPECT_NEAR(c.r, 128, 12) << x;
    EXPECT_NEAR(c.b, 128, 12) << x;
    EXPECT_EQ(c.g, 0) << x;
  }
}

TEST_F(RendererTest, MissingPictureDrawsWhiteAndIsReportedOnce) {
  LogCapture log;
  TextureId a = R().LoadTexture("ui/no_such_picture.png");
  TextureId b = R().LoadTexture("ui/no_such_picture.png");
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(log.Count("no_such_picture"), 1);
  TestFolder folder("sk-render");
  Picture black;
  black.width = black.height = 2;
  black.rgba.assign(2 * 2 * 4, 0);
  EXPECT_FALSE(PictureFile::SavePng(folder.File("no/such/folder/x.png"), black));
}
}  // namespace
