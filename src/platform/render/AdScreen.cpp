/*
 * Turns the ad network's present state into draw calls and keeps no state of its own. DrawAds asks
 * for the visible banners and the current overlay on each call and passes them to DrawBanner and
 * DrawOverlay. Those take their rectangles from AdLayout, in screen pixels, and convert them with
 * ToScreen. Order matters: later shapes cover earlier ones, so the overlay's backdrop hides the
 * banners, and text must follow its panel.
 */
#include "platform/render/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdLayout.h"
#include "platform/services/AdNetworkSystem.h"

namespace {
// Opaque, as a phone's full-screen ad is: nothing of the game shows through.
const glm::vec4 kBackdrop{0.03f, 0.03f, 0.04f, 1};
const glm::vec4 kMissingPicture{0.18f, 0.19f, 0.22f, 1};
const glm::vec4 kMarker{0.98f, 0.78f, 0.12f, 1};
const glm::vec4 kButton{0.12f, 0.12f, 0.14f, 0.95f};
const glm::vec4 kButtonEdge{0.92f, 0.92f, 0.92f, 1};
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kBlack{0, 0, 0, 1};

ScreenRect ToScreen(const UiRect& r) { return {r.x, r.y, r.width, r.height}; }

// Rounds up, so a countdown reads 1 until the time is really gone: 4.2 gives 5. The small
// subtraction keeps float noise from adding a second (3.00001 gives 3, not 4), and negative input
// gives 0.
int WholeSeconds(float seconds) { return static_cast<int>(std::ceil(std::max(0.0f, seconds) - 1e-4f)); }

// A creative's picture, or a plain panel where the file is missing, so a broken creative never
// flashes white over the game.
void DrawPicture(Renderer& r, const std::string& picture, const UiRect& area, bool fit) {
  TextureId tex = picture.empty() ? 0 : r.LoadTexture(picture);
  if (!tex) {
    r.DrawRect(ToScreen(area), kMissingPicture);
    return;
  }
  const glm::ivec2 size = r.TextureSize(tex);
  // The height test guards the division; a 1920 x 1080 picture passes a ratio of about 1.78.
  // Without `fit` the picture is stretched over the whole area.
  const UiRect where = fit && size.y > 0 ? AdLayout::Fit(area, float(size.x) / float(size.y)) : area;
  r.DrawImage(tex, ToScreen(where), kWhite);
}

void DrawBox(Renderer& r, const UiRect& box, float scale) {
  // Two pixels at scale 1, but at least one, so the border survives on small screens: scale 0.3
  // would give 0.6.
  const float edge = std::max(1.0f, 2 * scale);
  r.DrawRect(ToScreen(box), kButtonEdge);
  r.DrawRect({box.x + edge, box.y + edge, box.width - 2 * edge, box.height - 2 * edge}, kButton);
}

void DrawBanner(Renderer& r, const LocalAdNetwork::BannerOnScreen& banner, Vec2 screen) {
  const UiRect rect = AdLayout::Banner(banner.size, banner.placement, screen);
  // A banner under one pixel either way is skipped before its picture is loaded.
  if (rect.width < 1 || rect.height < 1) return;
  TextureId tex = banner.creative.picture.empty() ? 0 : r.LoadTexture(banner.creative.picture);
  if (tex) {
    r.DrawImage(tex, ToScreen(rect), kWhite);
  } else {
    r.DrawRect(ToScreen(rect), kMissingPicture);
    r.DrawText(banner.creative.headline, rect.height * 0.36f, ToScreen(rect), kWhite, TextAlign::MiddleCenter, true);
  }
}

void DrawOverlay(Renderer& r, const LocalAdNetwork::Overlay& ad, Vec2 screen) {
  const float s = AdLayout::Scale(screen);
  const AdLayout::FullScreen f = AdLayout::Overlay(screen);
  r.DrawRect({0, 0, screen.x, screen.y}, kBackdrop);
  DrawPicture(r, ad.creative.picture, f.picture, true);
  if (!ad.creative.headline.empty())
    r.DrawText(ad.creative.headline, 28 * s, ToScreen(f.headline), kWhite, TextAlign::MiddleCenter, true, true);

  r.DrawRect(ToScreen(f.marker), kMarker);
  r.DrawText("Ad", 20 * s, ToScreen(f.marker), kBlack, TextAlign::MiddleCenter, false, true);

  if (ad.kind == AdKind::Rewarded) {
    const std::string line = ad.rewardEarned ? "Reward earned" : "Reward in " + std::to_string(WholeSeconds(ad.secondsLeft)) + " s";
    r.DrawText(line, 24 * s, ToScreen(f.rewardText), kWhite, TextAlign::MiddleRight, false, true);
  }
  DrawBox(r, f.closeButton, s);
  // Until the ad may be closed, the button's place shows the seconds left instead of the X.
  if (ad.canClose)
    r.DrawText("X", 30 * s, ToScreen(f.closeButton), kWhite, TextAlign::MiddleCenter, false, true);
  else
    r.DrawText(std::to_string(WholeSeconds(ad.secondsLeft)), 26 * s, ToScreen(f.closeButton), kWhite,
               TextAlign::MiddleCenter, false, true);
}
}  // namespace

void DrawAds(Renderer& renderer, int width, int height) {
  // Must come before Engine::Get(), which needs a running engine.
  if (!Engine::Exists()) return;
  AdNetworkSystem* ads = Engine::Get().FindSystem<AdNetworkSystem>();
  if (!ads || width <= 0 || height <= 0) return;
  const Vec2 screen{float(width), float(height)};
  for (const auto& banner : ads->network().VisibleBanners()) DrawBanner(renderer, banner, screen);
  if (auto overlay = ads->network().CurrentOverlay()) DrawOverlay(renderer, *overlay, screen);
}
