// Runs the local ad network inside the engine: made on first GetSystem, it reads the player's
// adnetwork.json and the shipped creatives, becomes the game's AdClient, and ticks the network on
// real (unscaled) step time, so an ad shown over a paused game still plays out.
#pragma once

#include "platform/core/Engine.h"
#include "platform/services/LocalAdNetwork.h"

class AdNetworkSystem final : public EngineSystem {
 public:
  /// Reads DataFolder::File("adnetwork.json") and Assets::Path("ads/creatives.json").
  AdNetworkSystem();
  ~AdNetworkSystem() override;

  void Step(float dt) override;

  LocalAdNetwork& network() { return network_; }

 private:
  LocalAdNetwork network_;
};
