/*
 * Simulates an ad network in process: units load after a delay, fill or fail by configured odds,
 * and show creatives in turn. The game holds handles that forward to one shared Core, which keeps
 * a slot per unit and at most one full-screen overlay. Loads, shows and closes call no handler
 * themselves but queue events. Tick finishes due loads, advances the overlay and then delivers the
 * queue, so handlers run only from Tick, in the order their events were posted.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SettingsFile.h"

using Creative = LocalAdNetwork::Creative;
using UnitConfig = LocalAdNetwork::UnitConfig;

namespace {
constexpr std::array<AdKind, 4> kKinds = {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::Native};

// The enum's value is the index into the four-entry arrays, so each kind needs a value from 0 to
// 3.
size_t Index(AdKind kind) { return static_cast<size_t>(kind); }

// A load goes from Idle through Loading to Loaded, or back to Idle if it fails; a native unit
// returns to Idle either way. Showing is for full-screen ads and ends in Idle. Destroyed is final.
enum class UnitState { Idle, Loading, Loaded, Showing, Destroyed };

std::string Describe(AdKind kind, const std::string& unitId) {
  return std::string(AdKindName(kind)) + " unit=" + unitId;
}

// "%g" drops trailing zeros, so 0.5 prints as "0.5" and 10 as "10".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Used when a creatives file is missing or gives a kind nothing usable, so ads still show: the
// first shipped creative of each kind.
Creative BuiltInCreative(AdKind kind) {
  Creative c;
  switch (kind) {
    case AdKind::Banner:
      c.picture = "ads/banner_arena.png";
      c.headline = "Skirmish Arena: team deathmatch every night";
      break;
    case AdKind::Interstitial:
      c.picture = "ads/interstitial_desert.png";
      c.headline = "New desert missions are live";
      c.seconds = 5;
      break;
    case AdKind::Rewarded:
      c.picture = "ads/rewarded_armory.png";
      c.headline = "Tour the armory to the end for your reward";
      c.seconds = 10;
      break;
    case AdKind::Native:
      c.headline = "Skirmish Arena";
      c.body = "Five against five. Take the hill and hold it.";
      c.callToAction = "Install";
      c.advertiser = "Skirmish Studio";
      c.icon = "ads/native_icon_arena.png";
      c.choicesIcon = "ads/ad_choices.png";
      break;
  }
  return c;
}

// Reads one unit's settings; on any bad value the unit keeps the defaults, so a typo in one number
// cannot leave a half-applied, inconsistent entry.
bool ParseUnitConfig(const nlohmann::json& entry, UnitConfig& out, std::string& why) {
  if (!entry.is_object()) {
    why = "must be an object like {\"latencyMin\": 0.5, \"latencyMax\": 1.5, \"fillRate\": 1}";
    return false;
  }
  // Fields gather in a fresh UnitConfig: one the entry leaves out gets the default, and `out` is
  // untouched until every check has passed.
  UnitConfig c;
  for (const auto& [key, value] : entry.items()) {
    float* field = key == "latencyMin" ? &c.latencyMin : key == "latencyMax" ? &c.latencyMax
                 : key == "fillRate"   ? &c.fillRate   : nullptr;
    if (!field) {
      why = "unknown field \"" + key + "\"";
      return false;
    }
    if (!value.is_number() || !std::isfinite(value.get<float>())) {
      why = "\"" + key + "\" must be a number";
      return false;
    }
    *field = value.get<float>();
  }
  // Equal limits are allowed and mean a fixed delay.
  if (c.latencyMin < 0 || c.latencyMax < c.latencyMin) {
    why = "needs 0 <= latencyMin <= latencyMax (got " + Number(c.latencyMin) + " and " + Number(c.latencyMax) + ")";
    return false;
  }
  if (c.fillRate < 0 || c.fillRate > 1) {
    why = "fillRate must be between 0 and 1 (got " + Number(c.fillRate) + ")";
    return false;
  }
  out = c;
  return true;
}

bool ParseCreative(const nlohmann::json& entry, Creative& out, std::string& why) {
  if (!entry.is_object()) {
    why = "must be an object";
    return false;
  }
  // As with the unit settings, `out` changes only when the whole entry is good. One unknown field,
  // such as a misspelt key, rejects the entire creative.
  Creative c;
  for (const auto& [key, value] : entry.items()) {
    std::string* text = key == "picture" ? &c.picture : key == "headline" ? &c.headline
                      : key == "body" ? &c.body : key == "callToAction" ? &c.callToAction
                      : key == "advertiser" ? &c.advertiser : key == "icon" ? &c.icon
                      : key == "choicesIcon" ? &c.choicesIcon : key == "rewardType" ? &c.reward.type : nullptr;
    if (text) {
      if (!value.is_string()) {
        why = "\"" + key + "\" must be a string";
        return false;
      }
      *text = value.get<std::string>();
    } else if (key == "seconds" || key == "rewardAmount") {
      // Zero is valid: an interstitial with 0 seconds can be closed as soon as it shows.
      if (!value.is_number() || !std::isfinite(value.get<float>()) || value.get<double>() < 0) {
        why = "\"" + key + "\" must be a number of at least 0";
        return false;
      }
      if (key == "seconds") c.seconds = value.get<float>();
      else c.reward.amount = value.get<double>();
    } else {
      why = "unknown field \"" + key + "\"";
      return false;
    }
  }
  out = c;
  return true;
}

std::optional<AdKind> KindNamed(const std::string& name) {
  for (AdKind k : kKinds)
    if (name == AdKindName(k)) return k;
  return std::nullopt;
}

// A real ad library calls its native-ad handler from a thread of its own; so do we, but we wait
// for it, which keeps the frame on which the game sees the ad the same from run to run.
void RunOnDeliveryThread(const std::function<void()>& work) {
  // Only a failure to start the thread is caught here. `work` must not let an exception escape,
  // since on the new thread that would end the program.
  try {
    std::thread thread(work);
    thread.join();
  } catch (const std::system_error& e) {
    Log::Warning(std::string("Cannot start the native-ad delivery thread (") + e.what() + "); delivering on the main thread");
    work();
  }
}
}  // namespace

// All of the network's state. The network owns it through a shared_ptr, while handles and native
// ads hold weak references, so they can tell when it is gone.
struct LocalAdNetwork::Core {
  // One unit's record. The handle pointers are not owned; they stay valid because a handle's
  // destructor erases its slot. Those that fit `kind` are set: a rewarded unit has both
  // `fullScreen` and `rewarded`, the other kinds have one.
  struct Slot {
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdBanner* banner = nullptr;
    FullScreenAd* fullScreen = nullptr;
    AdRewarded* rewarded = nullptr;
    NativeAdFetcher* native = nullptr;
    UnitState state = UnitState::Idle;
    float loadLeft = 0;
    std::string failReason;  // decided when the load starts, told when it ends
    Creative creative;
    // Never cleared after the first successful load, so a banner keeps its old creative on screen
    // while it reloads or after a reload fails.
    bool hasCreative = false;
    bool hidden = false;
    BannerSize size;
    BannerPlacement placement;
  };
  // An event waiting for the next delivery: `pick` reads the unit's current handler (or returns an
  // empty call when it has none). Unit 0 is the network itself.
  struct Pending {
    int unit = 0;
    std::function<std::function<void()>(Slot*)> pick;
  };
  struct OverlayState {
    int unit = 0;
    Overlay view;
  };

  std::function<float()> random;
  std::array<UnitConfig, 4> configs{};
  std::array<std::vector<Creative>, 4> creatives;
  std::array<size_t, 4> nextCreative{};
  // A map keeps a slot's address fixed while other units are added or removed. Walking it in id
  // order also means loads that end in the same tick take their creatives in order of creation.
  std::map<int, Slot> units;
  // Starts at 1 because 0 stands for the network in the queue. Ids are not reused, so an event
  // queued for a dropped unit cannot reach a later one.
  int nextId = 1;
  std::vector<Pending> queue;
  std::optional<OverlayState> overlay;
  OverlayPlay play = OverlayPlay::WatchToEnd;
  bool initialised = false;
  std::string appId;
  std::vector<std::string> testDevices;
  std::vector<RequestRecord> requests;
  std::vector<NativeEventRecord> nativeEvents;
  std::weak_ptr<Core> self;  // for the report hook of the native ads it serves

  // The clamp keeps delays within their limits even if a supplied generator strays outside 0 to 1.
  float Draw() { return std::clamp(random(), 0.0f, 1.0f); }

  Slot* Find(int id) {
    auto it = units.find(id);
    return it == units.end() ? nullptr : &it->second;
  }

  // Only queues. The handler is looked up at delivery, so one assigned after the call that caused
  // the event is still heard.
  void Post(int unit, std::function<std::function<void()>(Slot*)> pick) { queue.push_back({unit, std::move(pick)}); }

  void PostFailedToLoad(int id, AdKind kind, const std::string& message) {
    Post(id, [kind, message](Slot* s) -> std::function<void()> {
      // The kind decides which handle pointer may be followed; the others are null for that unit.
      auto handler = kind == AdKind::Banner ? s->banner->onFailedToLoad
                   : kind == AdKind::Native ? s->native->onFailedToLoad : s->fullScreen->onFailedToLoad;
      if (!handler) return {};
      return [handler, message] { handler(message); };
    });
  }

  void PostFailedToShow(int id, const std::string& message) {
    Post(id, [message](Slot* s) -> std::function<void()> {
      auto handler = s->fullScreen->onFailedToShow;
      if (!handler) return {};
      return [handler, message] { handler(message); };
    });
  }

  int Add(AdKind kind, const std::string& unitId) {
    int id = nextId++;
    Slot& s = units[id];
    s.kind = kind;
    s.unitId = unitId;
    return id;
  }

  // Starts a load and settles its outcome at once; FinishLoad reports it when the delay has run
  // out. The result is always an event, never a return value, apart from a unit that is destroyed
  // or unknown, which gets none.
  void Load(int id, const AdRequest& request) {
    Slot* s = Find(id);
    if (!s) return;
    if (s->state == UnitState::Destroyed) {
      Log::Warning("Ad load ignored: the " + Describe(s->kind, s->unitId) + " was destroyed; make a new one");
      return;
    }
    // Recorded before the on-screen check, so a request refused for that reason still counts; one
    // to a destroyed unit does not.
    requests.push_back({s->kind, s->unitId, request.extras});
    Log::Info("ad request " + Describe(s->kind, s->unitId) + " extras=" + request.ExtrasText());
    // The state stays Showing, so the ad on screen is not disturbed by the refusal.
    if (s->state == UnitState::Showing) {
      PostFailedToLoad(id, s->kind, "the ad is on screen");
      return;
    }
    const UnitConfig& c = configs[Index(s->kind)];
    // Loading again while a load is under way restarts the wait, and a loaded full-screen ad
    // cannot be shown until the new load ends. With limits 0.5 and 1.5, a draw of 0.25 gives a
    // delay of 0.75 s.
    s->state = UnitState::Loading;
    // Draw only what the settings leave open, so a fixed setting costs no random numbers.
    s->loadLeft = c.latencyMax > c.latencyMin ? c.latencyMin + Draw() * (c.latencyMax - c.latencyMin) : c.latencyMin;
    // With a fill rate of 0.25, a draw of 0.2 fills and 0.25 does not. Rates of 0 and 1 are
    // decided without a draw, so a draw of exactly 1 cannot spoil a rate of 1.
    bool fills = c.fillRate >= 1 ? true : c.fillRate <= 0 ? false : Draw() < c.fillRate;
    // The first reason that applies wins. An empty text means success.
    s->failReason = s->unitId.empty() ? "missing unit id"
                  : !fills ? "no fill"
                  : creatives[Index(s->kind)].empty() ? "no creative" : "";
  }

  // Ends a load whose delay has run out. It only changes the slot and queues events; Tick relies
  // on that, as it calls this while walking the units.
  void FinishLoad(int id, Slot& s) {
    if (!s.failReason.empty()) {
      s.state = UnitState::Idle;
      Log::Info("ad " + Describe(s.kind, s.unitId) + " failed to load: " + s.failReason);
      PostFailedToLoad(id, s.kind, s.failReason);
      return;
    }
    auto& list = creatives[Index(s.kind)];
    // Creatives take turns per kind, across all units of that kind: with three in the list,
    // successive loads get 0, 1, 2, 0. Failed loads return above and use up no turn.
    size_t& next = nextCreative[Index(s.kind)];
    s.creative = list[next % list.size()];
    ++next;
    s.hasCreative = true;
    Log::Debug("ad " + Describe(s.kind, s.unitId) + " loaded: " + (s.creative.picture.empty() ? s.creative.headline : s.creative.picture));
    switch (s.kind) {
      case AdKind::Banner:
        s.state = UnitState::Loaded;
        Post(id, [](Slot* u) { return u->banner->onLoaded; });
        break;
      case AdKind::Interstitial:
      case AdKind::Rewarded:
        s.state = UnitState::Loaded;
        Post(id, [](Slot* u) { return u->fullScreen->onLoaded; });
        break;
      case AdKind::Native: {
        s.state = UnitState::Idle;  // a fetcher can fetch again at once
        auto ad = std::make_shared<NativeAd>();
        ad->headline = s.creative.headline;
        ad->body = s.creative.body;
        ad->callToAction = s.creative.callToAction;
        ad->advertiser = s.creative.advertiser;
        ad->iconPicture = s.creative.icon;
        ad->choicesPicture = s.creative.choicesIcon;
        // Reports come later, on the main thread, from the objects that show the ad.
        ad->report = [weak = self, unit = s.unitId, headline = s.creative.headline](NativeAdEvent event, NativeAdPart part) {
          // The hook holds the network weakly, so a report from an ad that outlives the network is
          // dropped.
          if (auto c = weak.lock()) c->RecordNative({event, unit, headline, part});
        };
        // The queued event shares ownership of the ad; if no handler is set at delivery, the ad is
        // released with the event.
        Post(id, [ad](Slot* u) -> std::function<void()> {
          auto handler = u->native->onLoaded;
          if (!handler) return {};
          // Capturing by reference works because RunOnDeliveryThread does not return until the
          // handler has finished.
          return [handler, ad] { RunOnDeliveryThread([&] { handler(ad); }); };
        });
        break;
      }
    }
  }

  // Puts a loaded full-screen ad on the overlay. Refusals come back as failed-to-show events; an
  // unknown or destroyed unit is ignored without one.
  void Show(int id) {
    Slot* s = Find(id);
    if (!s || s->state == UnitState::Destroyed) return;
    if (s->state != UnitState::Loaded) {
      Log::Info("ad " + Describe(s->kind, s->unitId) + " cannot show: no ad is loaded");
      PostFailedToShow(id, "no ad is loaded");
      return;
    }
    // There is one overlay for the whole network. The refused unit stays Loaded and can be shown
    // once the other ad has closed.
    if (overlay) {
      Log::Info("ad " + Describe(s->kind, s->unitId) + " cannot show: another ad is on screen");
      PostFailedToShow(id, "another ad is on screen");
      return;
    }
    s->state = UnitState::Showing;
    Overlay view;
    view.kind = s->kind;
    view.unitId = s->unitId;
    view.creative = s->creative;
    view.secondsLeft = std::max(0.0f, s->creative.seconds);
    // A rewarded video can always be left; leaving early forfeits the reward.
    view.canClose = s->kind == AdKind::Rewarded || view.secondsLeft <= 0;
    overlay = OverlayState{id, view};
    Log::Info("ad show " + Describe(s->kind, s->unitId) + " creative=" + view.creative.picture);
    Post(id, [](Slot* u) { return u->fullScreen->onOpening; });
  }

  // Takes the overlay down whatever `canClose` says; the checks belong to the callers, TickOverlay
  // and the public CloseOverlay.
  void CloseOverlay() {
    if (!overlay) return;
    int id = overlay->unit;
    // Copied before the reset, because the log line below still needs to know whether the reward
    // was earned.
    Overlay view = overlay->view;
    overlay.reset();
    Slot* s = Find(id);
    if (!s) return;
    s->state = UnitState::Idle;  // used up: load again for the next showing
    Log::Info("ad closed " + Describe(s->kind, s->unitId) +
              (s->kind == AdKind::Rewarded ? (view.rewardEarned ? " (reward earned)" : " (closed early, no reward)") : ""));
    Post(id, [](Slot* u) { return u->fullScreen->onClosed; });
  }

  // Advances the countdown, grants the reward and closes the ad if the play mode says so. The
  // reward is queued before the close, so when both fall in one tick the game hears of the reward
  // first.
  void TickOverlay(float dt) {
    if (!overlay) return;
    Overlay& v = overlay->view;
    v.secondsLeft = std::max(0.0f, v.secondsLeft - dt);
    if (v.kind == AdKind::Rewarded) {
      // The flag makes the reward a single event. In Manual play the ad stays up after the
      // countdown reaches 0, and each further tick would otherwise grant it again.
      if (v.secondsLeft <= 0 && !v.rewardEarned) {
        v.rewardEarned = true;
        // Copied into the event, since the overlay may be gone by the time the handler runs.
        AdReward reward = v.creative.reward;
        Log::Info("ad " + Describe(v.kind, v.unitId) + " watched to the end: reward " + Number(reward.amount) + " " + reward.type);
        Post(overlay->unit, [reward](Slot* u) -> std::function<void()> {
          auto handler = u->rewarded->onRewardEarned;
          if (!handler) return {};
          return [handler, reward] { handler(reward); };
        });
      }
    } else {
      v.canClose = v.secondsLeft <= 0;
    }
    // WatchToEnd waits for the countdown in both kinds. CloseNow closes a rewarded ad on its first
    // tick, without a reward if time is left, but an interstitial must still run its countdown.
    // Manual leaves closing to the public CloseOverlay.
    bool close = play == OverlayPlay::WatchToEnd ? v.secondsLeft <= 0
               : play == OverlayPlay::CloseNow   ? v.canClose : false;
    // `v` refers into the overlay, so it must not be used after this call.
    if (close) CloseOverlay();
  }

  // Takes the unit's ad off the screen without a closed event, and Deliver skips what is still
  // queued for it. The slot itself stays until Forget, so a later Load can be recognised and
  // logged.
  void Destroy(int id) {
    Slot* s = Find(id);
    if (!s || s->state == UnitState::Destroyed) return;
    s->state = UnitState::Destroyed;
    if (overlay && overlay->unit == id) overlay.reset();
    Log::Debug("ad " + Describe(s->kind, s->unitId) + " destroyed");
  }

  // Called from the handles' destructors. Destroy comes first so that an overlay never outlasts
  // its unit's slot.
  void Forget(int id) {
    Destroy(id);
    units.erase(id);
  }

  void RecordNative(NativeEventRecord record) {
    Log::Info(std::string("native ad ") + (record.event == NativeAdEvent::Impression ? "impression" : "click") + " " +
              Describe(AdKind::Native, record.unitId) + " headline=\"" + record.headline + "\"" +
              (record.event == NativeAdEvent::Click ? std::string(" on ") + NativeAdPartName(record.part) : std::string()));
    nativeEvents.push_back(std::move(record));
  }

  void Deliver() {
    std::vector<Pending> due;
    // Events posted by handlers go into the emptied queue and wait for the next Tick. A handler
    // that reloads after each failure therefore cannot keep this loop running forever.
    due.swap(queue);
    for (auto& p : due) {
      Slot* s = nullptr;
      if (p.unit != 0) {
        // Looked up afresh for each event, because an earlier handler in this same delivery may
        // have destroyed or dropped the unit.
        s = Find(p.unit);
        if (!s || s->state == UnitState::Destroyed) continue;
      }
      // Copied out first: the handler may destroy the very unit that holds it.
      std::function<void()> call = p.pick(s);
      if (call) call();
    }
  }
};

namespace {
using Core = LocalAdNetwork::Core;

// The handles the game holds. Each forwards to the network's record of its unit and forgets it
// when dropped; once the network is gone they do nothing.
class LocalBanner final : public AdBanner {
 public:
  LocalBanner(std::weak_ptr<Core> core, int id, std::string unit) : core(std::move(core)), id(id), unit(std::move(unit)) {}
  ~LocalBanner() override {
    if (auto c = core.lock()) c->Forget(id);
  }
  const std::string& unitId() const override { return unit; }
  void Load(const AdRequest& request) override {
    if (auto c = core.lock()) c->Load(id, request);
  }
  void Show() override { SetHidden(false); }
  void Hide() override { SetHidden(true); }
  void Destroy() override {
    if (auto c = core.lock()) c->Destroy(id);
  }

 private:
  // Only sets a flag, whatever the load state: a banner hidden before its load ends stays hidden
  // once it has a creative, and Show brings it up without another load.
  void SetHidden(bool hidden) {
    if (auto c = core.lock())
      if (auto* s = c->Find(id)) s->hidden = hidden;
  }
  std::weak_ptr<Core> core;
  int id;
  std::string unit;
};

// One handle for both full-screen kinds. `Base` supplies the event handlers and must derive from
// FullScreenAd, since the slot points to the handle through that type.
template <class Base>
class LocalFullScreen final : public Base {
 public:
  LocalFullScreen(std::weak_ptr<Core> core, int id, std::string unit) : core(std::move(core)), id(id), unit(std::move(unit)) {}
  ~LocalFullScreen() override {
    if (auto c = core.lock()) c->Forget(id);
  }
  const std::string& unitId() const override { return unit; }
  void Load(const AdRequest& request) override {
    if (auto c = core.lock()) c->Load(id, request);
  }
  // False again from the moment the ad shows, so each successful load is good for one showing.
  bool IsLoaded() const override {
    auto c = core.lock();
    auto* s = c ? c->Find(id) : nullptr;
    return s && s->state == UnitState::Loaded;
  }
  void Show() override {
    if (auto c = core.lock()) c->Show(id);
  }
  void Destroy() override {
    if (auto c = core.lock()) c->Destroy(id);
  }

 private:
  std::weak_ptr<Core> core;
  int id;
  std::string unit;
};

// Dropping the fetcher also drops a load in progress or a result not yet delivered. Ads already
// handed over are separate shared objects and live on.
class LocalNativeFetcher final : public NativeAdFetcher {
 public:
  LocalNativeFetcher(std::weak_ptr<Core> core, int id, std::string unit) : core(std::move(core)), id(id), unit(std::move(unit)) {}
  ~LocalNativeFetcher() override {
    if (auto c = core.lock()) c->Forget(id);
  }
  const std::string& unitId() const override { return unit; }
  void Load(const AdRequest& request) override {
    if (auto c = core.lock()) c->Load(id, request);
  }

 private:
  std::weak_ptr<Core> core;
  int id;
  std::string unit;
};
}  // namespace

LocalAdNetwork::LocalAdNetwork(std::function<float()> random01) : core(std::make_shared<Core>()) {
  // Core cannot hold a weak reference to itself until the shared_ptr exists, so it is set here,
  // before any ad can be served.
  core->self = core;
  core->random = random01 ? std::move(random01) : [] { return Random::value(); };
  for (AdKind k : kKinds) core->creatives[Index(k)] = {BuiltInCreative(k)};
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::LoadConfig(const std::string& file) {
  const std::string fallback = "using the defaults (loads in 0.5 to 1.5 s, always fills)";
  // Resets every kind first, so values from an earlier call or from SetUnitConfig do not survive a
  // new read, even when there is no file to read.
  core->configs.fill(UnitConfig{});
  auto doc = ReadSettingsFile(file, SettingsFileUse::Optional, fallback);
  if (!doc) return;
  for (const auto& [key, entry] : doc->items()) {
    auto kind = KindNamed(key);
    if (!kind) {
      Log::Warning(file + ": unknown ad kind \"" + key + "\" (expected banner, interstitial, rewarded or native); ignored");
      continue;
    }
    std::string why;
    // On failure the entry is left untouched, which after the reset above means the defaults.
    // Other kinds in the file still apply.
    if (!ParseUnitConfig(entry, core->configs[Index(*kind)], why))
      Log::Warning(file + ": \"" + key + "\" " + why + "; " + AdKindName(*kind) + " ads use the defaults (loads in 0.5 to 1.5 s, always fills)");
  }
}

// Takes the values unchecked. They count from the next Load on, as a load already under way has
// its delay and outcome fixed. A latencyMax below latencyMin acts as a fixed delay of latencyMin.
void LocalAdNetwork::SetUnitConfig(AdKind kind, UnitConfig config) { core->configs[Index(kind)] = config; }
const UnitConfig& LocalAdNetwork::unitConfig(AdKind kind) const { return core->configs[Index(kind)]; }

void LocalAdNetwork::LoadCreatives(const std::string& file) {
  // Gathered aside, then swapped in kind by kind below, so the new lists replace the old ones
  // instead of adding to them.
  std::array<std::vector<Creative>, 4> loaded;
  if (auto doc = ReadSettingsFile(file, SettingsFileUse::Required, "built-in creatives are shown")) {
    for (const auto& [key, list] : doc->items()) {
      auto kind = KindNamed(key);
      if (!kind) {
        Log::Warning(file + ": unknown ad kind \"" + key + "\"; ignored");
        continue;
      }
      if (!list.is_array()) {
        Log::Warning(file + ": \"" + key + "\" must be a list of creatives; ignored");
        continue;
      }
      for (size_t i = 0; i < list.size(); ++i) {
        Creative c;
        std::string why;
        if (ParseCreative(list[i], c, why)) loaded[Index(*kind)].push_back(c);
        else Log::Warning(file + ": " + key + "[" + std::to_string(i) + "] " + why + "; that creative is skipped");
      }
    }
  }
  for (AdKind k : kKinds) {
    // Covers a missing file, a kind the file leaves out, and a list in which every creative was
    // skipped.
    if (loaded[Index(k)].empty()) {
      loaded[Index(k)].push_back(BuiltInCreative(k));
      Log::Debug(std::string("No ") + AdKindName(k) + " creative in " + file + "; using the built-in one");
    }
    core->creatives[Index(k)] = std::move(loaded[Index(k)]);
    core->nextCreative[Index(k)] = 0;
  }
}

// Unlike LoadCreatives, this puts no built-in creative in place of an empty list; loads started
// with one fail with "no creative".
void LocalAdNetwork::SetCreatives(AdKind kind, std::vector<Creative> creatives) {
  core->creatives[Index(kind)] = std::move(creatives);
  core->nextCreative[Index(kind)] = 0;
}

void LocalAdNetwork::SetOverlayPlay(OverlayPlay play) { core->play = play; }

void LocalAdNetwork::Tick(float dt) {
  auto keep = core;  // a handler may drop the network itself
  // A negative step counts as 0, so delays and countdowns never grow.
  dt = std::max(0.0f, dt);
  // No handler runs inside this loop, so the map cannot change under it.
  for (auto& [id, slot] : keep->units) {
    if (slot.state != UnitState::Loading) continue;
    slot.loadLeft -= dt;
    // A delay of 0 ends on the first Tick after the Load, even one with a step of 0, but never
    // inside Load itself.
    if (slot.loadLeft <= 0) keep->FinishLoad(id, slot);
  }
  keep->TickOverlay(dt);
  // Last, so that what the loads and the overlay queued above is heard in this same tick.
  keep->Deliver();
}

std::optional<LocalAdNetwork::Overlay> LocalAdNetwork::CurrentOverlay() const {
  if (!core->overlay) return std::nullopt;
  // Returns a copy, which is a snapshot: it does not follow the countdown and stays valid after
  // the ad closes.
  return core->overlay->view;
}

bool LocalAdNetwork::CloseOverlay() {
  // Refuses while an interstitial still counts down; a rewarded ad may be closed at any time. The
  // game hears of the close at the next Tick.
  if (!core->overlay || !core->overlay->view.canClose) return false;
  core->CloseOverlay();
  return true;
}

// Lists banners in order of creation. One that has never loaded has nothing to draw and is left
// out.
std::vector<LocalAdNetwork::BannerOnScreen> LocalAdNetwork::VisibleBanners() const {
  std::vector<BannerOnScreen> out;
  for (const auto& [id, s] : core->units)
    if (s.kind == AdKind::Banner && s.hasCreative && !s.hidden && s.state != UnitState::Destroyed)
      out.push_back({s.unitId, s.creative, s.size, s.placement});
  return out;
}

bool LocalAdNetwork::initialised() const { return core->initialised; }
const std::string& LocalAdNetwork::appId() const { return core->appId; }
const std::vector<std::string>& LocalAdNetwork::testDeviceIds() const { return core->testDevices; }
const std::vector<LocalAdNetwork::RequestRecord>& LocalAdNetwork::Requests() const { return core->requests; }
void LocalAdNetwork::ClearRequests() { core->requests.clear(); }
const std::vector<LocalAdNetwork::NativeEventRecord>& LocalAdNetwork::NativeEvents() const { return core->nativeEvents; }

void LocalAdNetwork::Initialise(const std::string& appId) {
  core->initialised = true;
  core->appId = appId;
  Log::Info("ad network initialised app=" + appId);
}

void LocalAdNetwork::Initialise(std::function<void()> onReady) {
  core->initialised = true;
  Log::Info("ad network initialised");
  // Posted for unit 0, the network itself, so it needs no slot and runs at the next Tick, not
  // before this call returns.
  if (onReady) core->Post(0, [onReady](Core::Slot*) { return onReady; });
}

void LocalAdNetwork::Configure(const AdRequestSettings& settings) {
  core->testDevices = settings.testDeviceIds;
  std::string list;
  // The comma goes in front of every id but the first, giving "a,b" for two ids.
  for (const auto& id : settings.testDeviceIds) list += (list.empty() ? "" : ",") + id;
  Log::Info("ad network test devices: {" + list + "}");
}

// The caller owns the handle, and dropping it removes the banner. The slot keeps only a raw
// pointer, set here before any event can be delivered.
std::unique_ptr<AdBanner> LocalAdNetwork::MakeBanner(const std::string& unitId, BannerSize size, BannerPlacement placement) {
  int id = core->Add(AdKind::Banner, unitId);
  auto unit = std::make_unique<LocalBanner>(core, id, unitId);
  Core::Slot& s = core->units[id];
  s.banner = unit.get();
  s.size = size;
  s.placement = placement;
  return unit;
}

std::unique_ptr<AdInterstitial> LocalAdNetwork::MakeInterstitial(const std::string& unitId) {
  int id = core->Add(AdKind::Interstitial, unitId);
  auto unit = std::make_unique<LocalFullScreen<AdInterstitial>>(core, id, unitId);
  core->units[id].fullScreen = unit.get();
  return unit;
}

std::unique_ptr<AdRewarded> LocalAdNetwork::MakeRewarded(const std::string& unitId) {
  int id = core->Add(AdKind::Rewarded, unitId);
  auto unit = std::make_unique<LocalFullScreen<AdRewarded>>(core, id, unitId);
  // Both pointers lead to the same handle: load, show and close events go through `fullScreen`,
  // the reward through `rewarded`.
  core->units[id].fullScreen = unit.get();
  core->units[id].rewarded = unit.get();
  return unit;
}

std::unique_ptr<NativeAdFetcher> LocalAdNetwork::MakeNativeFetcher(const std::string& unitId) {
  int id = core->Add(AdKind::Native, unitId);
  auto unit = std::make_unique<LocalNativeFetcher>(core, id, unitId);
  core->units[id].native = unit.get();
  return unit;
}
