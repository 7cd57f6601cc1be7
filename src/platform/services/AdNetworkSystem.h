// Runs the local ad network inside the engine: made on first GetSystem, it reads the player's
// adnetwork.json and the shipped creatives, becomes the game's AdClient, and ticks the network on
// real (unscaled) step time, so an ad shown over a paused game still plays out. While a full-screen
// ad is up it holds the game (game time stands still, the player's controls are withheld).
// It also takes the presses that land on the ads: the close button of a full-screen ad is decided
// inside the step from the raw input (mouse) and from the presses the UI handed over (fingers),
// never from a window event, so a replayed run closes the ad on the same frame. The UI beneath an
// ad never sees those presses.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiEventSystem.h"

class AdNetworkSystem final : public EngineSystem, public PressCover {
 public:
  using OverlayPlay = LocalAdNetwork::OverlayPlay;

  /// How full-screen ads end in every AdNetworkSystem the running engine makes from now on: a
  /// window sets Manual (the player closes them with the close button), headless runs keep
  /// WatchToEnd, as does every new engine. The app sets it before the network starts.
  static void SetOverlayPlay(OverlayPlay play);
  static OverlayPlay overlayPlay();

  /// Reads DataFolder::File("adnetwork.json") and Assets::Path("ads/creatives.json").
  AdNetworkSystem();
  ~AdNetworkSystem() override;

  /// Presses first (against what was on screen in the last frame drawn), then the network's tick.
  void Step(float dt) override;
  /// A full-screen ad takes the screen as a phone's ad library does: the game stands still under
  /// it, while the ad's own countdown and close run on the step's real time.
  bool HoldsGame() const override { return network_.CurrentOverlay().has_value(); }

  LocalAdNetwork& network() { return network_; }

  /// While a full-screen ad is up it covers the whole screen; otherwise each visible banner
  /// covers its own rectangle. For the screen size the UI is laid out for.
  bool Covers(Vec2 screenPoint) const override;
  /// Fingers (every pointer but the mouse's 0) are kept for the next step; the mouse's press is
  /// read there from the raw input, so it is not kept twice. A press on a banner is swallowed.
  void TakePress(Vec2 screenPoint, int pointer) override;

 private:
  void Press(Vec2 screenPoint);

  LocalAdNetwork network_;
  std::vector<Vec2> fingerPresses_;
};
