// The ad network of this game: serves banner, interstitial, rewarded and native units from the
// creatives under assets/ads/, with per-kind load latency and fill rate from the player's
// adnetwork.json, and shows full-screen ads as an overlay that the renderer draws.
// Runs on the steps it is given through Tick; never reads a clock, never touches the scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdClient.h"

class LocalAdNetwork : public AdClient {
 public:
  /// Load latency is drawn evenly from [latencyMin, latencyMax] seconds; a load fills with
  /// probability fillRate (0..1), otherwise it fails with "no fill".
  struct UnitConfig {
    float latencyMin = 0.5f;
    float latencyMax = 1.5f;
    float fillRate = 1.0f;
  };

  /// What one ad shows. Each kind reads the fields it needs.
  struct Creative {
    std::string picture;       ///< banner, interstitial, rewarded
    std::string headline;
    std::string body;
    std::string callToAction;  ///< native
    std::string advertiser;    ///< native
    std::string icon;          ///< native
    std::string choicesIcon;   ///< native
    float seconds = 5;         ///< interstitial: until the close button; rewarded: until the reward
    AdReward reward{"coins", 1};  ///< rewarded
  };

  /// How a shown full-screen ad ends when nobody presses its close button.
  enum class OverlayPlay {
    WatchToEnd,  ///< closes by itself when its countdown ends (headless runs; the default)
    CloseNow,    ///< closes as soon as its close button is there (a rewarded one: at once)
    Manual,      ///< stays until CloseOverlay (windowed runs: the player's close button)
  };

  /// The full-screen ad on screen, for the renderer and for tests.
  struct Overlay {
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    Creative creative;
    float secondsLeft = 0;  ///< countdown shown on screen
    bool canClose = false;  ///< the close button is there
    bool rewardEarned = false;
  };

  struct BannerOnScreen {
    std::string unitId;
    Creative creative;
    BannerSize size;
    BannerPlacement placement;
  };

  /// Every load asked of the network, oldest first.
  struct RequestRecord {
    AdKind kind = AdKind::Banner;
    std::string unitId;
    std::map<std::string, std::string> extras;
  };

  /// An impression or click a native ad's objects reported, oldest first.
  struct NativeEventRecord {
    NativeAdEvent event = NativeAdEvent::Impression;
    std::string unitId;
    std::string headline;  ///< which creative it was
    NativeAdPart part = NativeAdPart::Headline;  ///< the pressed part, for a click
  };

  /// `random01` returns a value in [0, 1]; without one the network draws from the engine's seeded
  /// random source (Random::value). Tests pass their own to fix latency and fill exactly.
  explicit LocalAdNetwork(std::function<float()> random01 = {});
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  /// Reads the per-kind settings: {"banner": {"latencyMin": 0.5, "latencyMax": 1.5, "fillRate": 1}, ...}.
  /// A missing file keeps the defaults quietly; a malformed file, entry or value is logged and the
  /// defaults stand for what it would have set.
  void LoadConfig(const std::string& file);
  void SetUnitConfig(AdKind kind, UnitConfig config);
  const UnitConfig& unitConfig(AdKind kind) const;

  /// Reads {"banner": [creative...], "interstitial": [...], "rewarded": [...], "native": [...]}.
  /// A kind with no usable creative gets one built-in creative and a log line.
  void LoadCreatives(const std::string& file);
  /// An empty list makes every load of that kind fail with "no creative".
  void SetCreatives(AdKind kind, std::vector<Creative> creatives);

  void SetOverlayPlay(OverlayPlay play);

  /// Advances loads and the overlay by `dt` seconds, then delivers the events that are due, in the
  /// order they arose. Give it the fixed step without the time scale: an ad shown while the game is
  /// paused must still count down. A native ad goes to its handler on a delivery thread, and Tick
  /// waits for that handler to return, so runs repeat exactly.
  void Tick(float dt);

  std::optional<Overlay> CurrentOverlay() const;
  /// The player's close button. False (and nothing happens) when no overlay is up or its close
  /// button is not there yet.
  bool CloseOverlay();
  std::vector<BannerOnScreen> VisibleBanners() const;

  bool initialised() const;
  const std::string& appId() const;
  const std::vector<std::string>& testDeviceIds() const;
  const std::vector<RequestRecord>& Requests() const;
  void ClearRequests();
  const std::vector<NativeEventRecord>& NativeEvents() const;

  void Initialise(const std::string& appId) override;
  void Initialise(std::function<void()> onReady) override;
  void Configure(const AdRequestSettings& settings) override;
  std::unique_ptr<AdBanner> MakeBanner(const std::string& unitId, BannerSize size, BannerPlacement placement) override;
  std::unique_ptr<AdInterstitial> MakeInterstitial(const std::string& unitId) override;
  std::unique_ptr<AdRewarded> MakeRewarded(const std::string& unitId) override;
  std::unique_ptr<NativeAdFetcher> MakeNativeFetcher(const std::string& unitId) override;

  struct Core;

 private:
  // Units hold a weak handle to this, so a unit that outlives the network is harmless.
  std::shared_ptr<Core> core;
};
