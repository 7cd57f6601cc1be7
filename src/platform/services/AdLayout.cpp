/*
 * Computes the screen rectangles of banners and of the parts of a full-screen ad, in pixels with y
 * growing downwards. Fixed sizes are multiplied by Scale, which compares the screen with the 1280
 * x 720 reference. Fit places content of a given aspect inside an area.
 */
#include "platform/services/AdLayout.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace AdLayout {
namespace {
constexpr Vec2 kReference{1280, 720};
constexpr float kMargin = 16;
constexpr float kClose = 56;
constexpr float kTouchMargin = 8;
}  // namespace

float Scale(Vec2 screen) { return Canvas::ScaleFactorFor(screen, kReference, 0.5f); }

UiRect Banner(BannerSize size, BannerPlacement placement, Vec2 screen) {
  const float s = Scale(screen);
  float w = std::max(0, size.width) * s, h = std::max(0, size.height) * s;
  // A banner wider than the screen shrinks in proportion: 1000 x 100 on an 800 pixel wide screen
  // becomes 800 x 80.
  if (w > screen.x && w > 0) {
    h *= screen.x / w;
    w = screen.x;
  }
  const float left = 0, centreX = (screen.x - w) * 0.5f, right = screen.x - w;
  const float top = 0, centreY = (screen.y - h) * 0.5f, bottom = screen.y - h;
  switch (placement.place) {
    case BannerPlace::Top: return {centreX, top, w, h};
    case BannerPlace::Bottom: return {centreX, bottom, w, h};
    case BannerPlace::TopLeft: return {left, top, w, h};
    case BannerPlace::TopRight: return {right, top, w, h};
    case BannerPlace::BottomLeft: return {left, bottom, w, h};
    case BannerPlace::BottomRight: return {right, bottom, w, h};
    case BannerPlace::Centre: return {centreX, centreY, w, h};
    // Clamped to stay on screen. A banner taller than the screen makes `bottom` negative; raising
    // it to 0 keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    case BannerPlace::Custom:
      return {std::clamp(placement.x * s, 0.0f, std::max(0.0f, right)),
              std::clamp(placement.y * s, 0.0f, std::max(0.0f, bottom)), w, h};
  }
  return {centreX, bottom, w, h};
}

FullScreen Overlay(Vec2 screen) {
  const float s = Scale(screen);
  const float m = kMargin * s, c = kClose * s;
  FullScreen f;
  f.closeButton = {screen.x - m - c, m, c, c};
  const float t = kTouchMargin * s;
  // Grows the button on all four sides: at scale 1, 56 pixels become 56 + 2 * 8 = 72.
  f.closeTouch = {f.closeButton.x - t, f.closeButton.y - t, c + 2 * t, c + 2 * t};
  f.marker = {m, m + (c - 30 * s) * 0.5f, 52 * s, 30 * s};
  const float rewardWidth = 380 * s;
  f.rewardText = {f.closeButton.x - m - rewardWidth, m, rewardWidth, c};
  const float headlineHeight = 72 * s;
  f.headline = {2 * m, screen.y - m - headlineHeight, screen.x - 4 * m, headlineHeight};
  const float pictureTop = 2 * m + c;
  // Takes the space between the close button and the headline. With 720 pixels of height at scale
  // 1 that is 632 - 16 - 88 = 528; a very short screen gives 0.
  f.picture = {2 * m, pictureTop, screen.x - 4 * m, std::max(0.0f, f.headline.y - m - pictureTop)};
  return f;
}

UiRect Fit(const UiRect& area, float aspect) {
  // Written as a negation so that a NaN aspect is caught too.
  if (!(aspect > 0) || area.width <= 0 || area.height <= 0) return area;
  UiRect out = area;
  // Too wide an area is narrowed and centred: 400 x 100 with aspect 2 gives a width of 200, moved
  // right by 100.
  if (area.width / area.height > aspect) {
    out.width = area.height * aspect;
    out.x += (area.width - out.width) * 0.5f;
  } else {
    out.height = area.width / aspect;
    out.y += (area.height - out.height) * 0.5f;
  }
  return out;
}

}  // namespace AdLayout
