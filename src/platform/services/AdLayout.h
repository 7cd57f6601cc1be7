// Where the ads sit on a screen of a given size: banners at their placement, and the parts of a
// full-screen ad (picture, headline, "Ad" marker, countdown, close button). Sizes are authored for
// the 1280 x 720 reference and scaled like the UI's canvases. The drawing and the press handling
// both read these, so the close button takes presses exactly where it is drawn.
#pragma once

#include "platform/core/Math.h"
#include "platform/services/AdClient.h"
#include "platform/ui/RectTransform.h"

namespace AdLayout {

/// Screen pixels per reference pixel, as a UI canvas of 1280 x 720 would have it.
float Scale(Vec2 screen);

/// A banner of `size` reference pixels at `placement`, in screen pixels from the top-left corner.
/// Never wider than the screen; a custom placement's x and y are reference pixels too.
UiRect Banner(BannerSize size, BannerPlacement placement, Vec2 screen);

struct FullScreen {
  UiRect picture;     ///< the area the creative is fitted into (keeping its shape)
  UiRect headline;
  UiRect marker;      ///< the "Ad" marker, top-left
  UiRect closeButton; ///< top-right; the interstitial's countdown shows here until it can close
  UiRect closeTouch;  ///< closeButton with a margin, for fingers
  UiRect rewardText;  ///< "Reward in N s", left of the close button
};
FullScreen Overlay(Vec2 screen);

/// The largest rectangle of shape `aspect` (width / height) centred in `area`.
UiRect Fit(const UiRect& area, float aspect);

}  // namespace AdLayout
