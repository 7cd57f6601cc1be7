/*
 * Ties the local ad network to the engine's step and to the UI's press routing. The constructor
 * gives the network its play mode, settings and creatives before publishing it as the current
 * AdClient. Each step handles the mouse press and the stored finger presses before the tick, so a
 * close is decided on the countdown the player last saw and its event goes out in the same step.
 */
#include "platform/services/AdNetworkSystem.h"

#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/AdLayout.h"
#include "platform/ui/Canvas.h"

namespace {
// The running engine's choice; a new engine watches ads to the end until told otherwise.
struct ChosenOverlayPlay {
  AdNetworkSystem::OverlayPlay play = AdNetworkSystem::OverlayPlay::WatchToEnd;
};
AdNetworkSystem::OverlayPlay& ChosenPlay() { return Engine::Get().Service<ChosenOverlayPlay>().play; }
}  // namespace

void AdNetworkSystem::SetOverlayPlay(OverlayPlay play) { ChosenPlay() = play; }
AdNetworkSystem::OverlayPlay AdNetworkSystem::overlayPlay() { return ChosenPlay(); }

AdNetworkSystem::AdNetworkSystem() {
  network_.SetOverlayPlay(ChosenPlay());
  network_.LoadConfig(DataFolder::File("adnetwork.json"));
  network_.LoadCreatives(Assets::Path("ads/creatives.json"));
  AdClient::SetCurrent(&network_);
}

AdNetworkSystem::~AdNetworkSystem() {
  // Withdraws only its own registration; a client made current in the meantime stays.
  if (AdClient::Current() == &network_) AdClient::SetCurrent(nullptr);
}

void AdNetworkSystem::Step(float) {
  if (Input::GetPointerButtonDown(PointerButton::Left)) Press(Input::pointerPosition());
  std::vector<Vec2> fingers;
  // The swap empties the member before the presses are handled, so a finger press counts for one
  // step only.
  fingers.swap(fingerPresses_);
  for (Vec2 p : fingers) Press(p);
  network_.Tick(Time::unscaledDeltaTime());
}

void AdNetworkSystem::Press(Vec2 screenPoint) {
  auto overlay = network_.CurrentOverlay();
  if (!overlay) return;
  // Before the close button is there, its place shows the countdown and takes no press.
  if (!overlay->canClose || !AdLayout::Overlay(Canvas::ScreenSize()).closeTouch.Contains(screenPoint)) return;
  // Once one press has closed the ad, later presses of the same step find no overlay and do
  // nothing.
  if (network_.CloseOverlay()) Log::Debug("ad closed by the player's press");
}

bool AdNetworkSystem::Covers(Vec2 screenPoint) const {
  if (network_.CurrentOverlay()) return true;
  const Vec2 screen = Canvas::ScreenSize();
  for (const auto& banner : network_.VisibleBanners())
    if (AdLayout::Banner(banner.size, banner.placement, screen).Contains(screenPoint)) return true;
  return false;
}

void AdNetworkSystem::TakePress(Vec2 screenPoint, int pointer) {
  if (pointer != 0) fingerPresses_.push_back(screenPoint);
}
