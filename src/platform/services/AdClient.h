// What the game asks of an advertising service: start-up, test devices, requests with extras, and
// banner, interstitial, rewarded and native units. The game talks only to these types; the local ad
// network (LocalAdNetwork.h) serves them here.
//
// Threads: every event arrives on the main thread, from the service's per-step tick, except
// NativeAdFetcher::onLoaded, which a service may deliver from a thread of its own. A native ad's
// views and reports are main-thread work.
// Handlers may make, load, show or destroy units, including the unit whose event is running.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

enum class AdKind { Banner, Interstitial, Rewarded, Native };
/// "banner", "interstitial", "rewarded", "native": the names used in logs and config files.
const char* AdKindName(AdKind kind);

/// One ask for an ad. Extras are string pairs the service reads; "npa" = "1" asks for
/// non-personalised ads.
struct AdRequest {
  std::map<std::string, std::string> extras;

  AdRequest& SetExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
  /// "{}" or "{key=value,key=value}" in key order, for log lines.
  std::string ExtrasText() const;
};

/// Applies to every later request: the devices that receive test ads.
struct AdRequestSettings {
  std::vector<std::string> testDeviceIds;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

enum class BannerPlace { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre, Custom };

struct BannerPlacement {
  BannerPlace place = BannerPlace::Bottom;
  int x = 0;  ///< pixels from the left edge, Custom only
  int y = 0;  ///< pixels from the top edge, Custom only
};

struct BannerSize {
  int width = 320;
  int height = 50;
  /// The phone-sized strip every banner unit accepts.
  static BannerSize Standard() { return {}; }
};

/// A strip ad that stays on screen once loaded until hidden or destroyed.
class AdBanner {
 public:
  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpening;  ///< the player opened the ad's page
  std::function<void()> onClosed;   ///< the player came back from it

  virtual ~AdBanner() = default;
  virtual const std::string& unitId() const = 0;
  /// Shows the banner as soon as it has loaded, unless it was hidden.
  virtual void Load(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  /// Takes it off the screen for good; later calls do nothing and no event follows.
  virtual void Destroy() = 0;
};

/// Interstitial and rewarded units: loaded ahead, shown full screen once, then used up (load again
/// for the next showing).
class FullScreenAd {
 public:
  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onClosed;
  std::function<void(const std::string& message)> onFailedToShow;

  virtual ~FullScreenAd() = default;
  virtual const std::string& unitId() const = 0;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  /// Without a loaded ad, or while another ad covers the screen: onFailedToShow, nothing shown.
  virtual void Show() = 0;
  /// Later calls do nothing and no event follows; an ad on screen is taken down without onClosed.
  virtual void Destroy() = 0;
};

class AdInterstitial : public FullScreenAd {};

class AdRewarded : public FullScreenAd {
 public:
  /// The player watched to the end. Comes before onClosed; never for a video closed early.
  std::function<void(const AdReward& reward)> onRewardEarned;
};

enum class NativeAdPart { Icon, ChoicesIcon, Headline, CallToAction, Advertiser, Body };
/// "icon", "choicesIcon", "headline", "callToAction", "advertiser", "body": for log lines.
const char* NativeAdPartName(NativeAdPart part);

enum class NativeAdEvent { Impression, Click };

/// One native ad: its texts and picture names, and the scene objects that show them. The service
/// watches those objects (NativeAdView): the first frame one of them is on screen counts the ad's
/// one impression, and every press on one counts a click. A service hands its ads out as
/// shared_ptr and keeps none; whoever shows the ad keeps it alive.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
 public:
  std::string headline;
  std::string body;
  std::string callToAction;
  std::string advertiser;
  std::string iconPicture;     ///< picture name under assets/
  std::string choicesPicture;  ///< the ad-choices logo, picture name under assets/

  /// Where impressions and clicks go; set by the service that served the ad (empty: nowhere).
  /// `part` is the pressed part for a click and Headline for the impression.
  std::function<void(NativeAdEvent event, NativeAdPart part)> report;

  struct View {
    NativeAdPart part = NativeAdPart::Headline;
    Ref<SceneObject> object;
  };
  /// Main thread only. From now on `object` reports for this ad (an object registered with an
  /// earlier ad moves over to this one). It becomes pressable if it was not: a press goes to the
  /// nearest button on it or above it, or to a button added to it.
  void RegisterView(NativeAdPart part, SceneObject& object);
  const std::vector<View>& RegisteredViews() const { return views; }

  /// Called by the watched objects. Only the first impression counts.
  void RecordImpression();
  void RecordClick(NativeAdPart part);
  bool impressionRecorded() const { return impressed; }

 private:
  std::vector<View> views;
  bool impressed = false;
};

class NativeAdFetcher {
 public:
  /// May run on a thread of the service's own, not the main thread: store the ad, raise a flag,
  /// and apply it in the next frame.
  std::function<void(std::shared_ptr<NativeAd> ad)> onLoaded;
  /// Main thread.
  std::function<void(const std::string& message)> onFailedToLoad;

  virtual ~NativeAdFetcher() = default;
  virtual const std::string& unitId() const = 0;
  virtual void Load(const AdRequest& request) = 0;
};

class AdClient {
 public:
  virtual ~AdClient() = default;

  /// Start-up with the app's advertising identifier.
  virtual void Initialise(const std::string& appId) = 0;
  /// Start-up with the identifier from the app's own configuration; `onReady` runs on the main
  /// thread once the service is up. Units may be loaded before that.
  virtual void Initialise(std::function<void()> onReady) = 0;
  virtual void Configure(const AdRequestSettings& settings) = 0;

  virtual std::unique_ptr<AdBanner> MakeBanner(const std::string& unitId, BannerSize size,
                                               BannerPlacement placement) = 0;
  virtual std::unique_ptr<AdInterstitial> MakeInterstitial(const std::string& unitId) = 0;
  virtual std::unique_ptr<AdRewarded> MakeRewarded(const std::string& unitId) = 0;
  virtual std::unique_ptr<NativeAdFetcher> MakeNativeFetcher(const std::string& unitId) = 0;

  /// The client the running engine's game uses; set when its ad network starts (and by tests).
  /// Null before that, and in every new engine.
  static AdClient* Current();
  static void SetCurrent(AdClient* client);
};
