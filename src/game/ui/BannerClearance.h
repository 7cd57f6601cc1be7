// What a banner would cover: the controls and texts of a scene's screen canvases that lie under
// the banner the ads manager asks for, or off the screen, on a window of a given size. A banner
// stays up over every scene once loaded and takes the presses that land on it, so nothing a player
// reads or presses may lie beneath it. The scene checker runs this on every shipped scene at the
// window shapes below; tests call it directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/services/AdClient.h"
#include "platform/ui/RectTransform.h"

namespace BannerClearance {

/// The window shapes every screen is laid out for: 16:9, 4:3 and 21:9.
const std::vector<Vec2>& ScreenSizes();

/// The standard banner at `placement` on a window of `screen` pixels (top-left origin).
UiRect BannerOn(Vec2 screen, BannerPlacement placement);

/// The placement of the banner that the start-up scene's ads manager asks for (the first scene of
/// the build list), read from its file; none when it asks for no banner or has no manager.
std::optional<BannerPlacement> ShippedBanner();

struct Finding {
  std::string path;    ///< the element's object path in its scene
  UiRect rect;         ///< where it lies on the window, in pixels
  bool offScreen = false;  ///< it reaches past the window's edge (else: it lies under the banner)
};

/// Every button, slider, touch area and text of the scene's screen canvases, shown or hidden,
/// whose rectangle overlaps `banner` or reaches past the edge of a window of `screen` pixels.
/// Elements of zero size (a popup shrunk away) cover nothing and are passed over.
std::vector<Finding> Check(int sceneId, Vec2 screen, std::optional<UiRect> banner);

}  // namespace BannerClearance
