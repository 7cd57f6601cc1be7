/*
 * Keeps the running engine's ad client, gives ad kinds and native ad parts their printable names,
 * and ties native ads to scene objects. RegisterView puts a NativeAdView on an object and hands it
 * the ad; recorded impressions and clicks then leave through the ad's report function, if one is
 * set.
 */
#include "platform/services/AdClient.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/NativeAdView.h"

namespace {
// The running engine's client: a new engine has none until its ad network (or a test) sets one.
struct CurrentAdClient {
  AdClient* client = nullptr;
};
// Returns a reference, so Current() reads and SetCurrent() writes the same slot. The pointer is
// not owned.
AdClient*& CurrentClient() { return Engine::Get().Service<CurrentAdClient>().client; }
}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Native: return "native";
  }
  return "?";
}

std::string AdRequest::ExtrasText() const {
  std::string text = "{";
  for (const auto& [key, value] : extras) {
    // Longer than the opening brace means a pair is already written, so two extras give
    // "{a=1,b=2}".
    if (text.size() > 1) text += ",";
    text += key + "=" + value;
  }
  return text + "}";
}

AdClient* AdClient::Current() { return CurrentClient(); }
void AdClient::SetCurrent(AdClient* client) { CurrentClient() = client; }

const char* NativeAdPartName(NativeAdPart part) {
  switch (part) {
    case NativeAdPart::Icon: return "icon";
    case NativeAdPart::ChoicesIcon: return "choicesIcon";
    case NativeAdPart::Headline: return "headline";
    case NativeAdPart::CallToAction: return "callToAction";
    case NativeAdPart::Advertiser: return "advertiser";
    case NativeAdPart::Body: return "body";
  }
  return "?";
}

void NativeAd::RegisterView(NativeAdPart part, SceneObject& object) {
  // lock() gives null for an ad no shared_ptr owns, where shared_from_this() would throw.
  auto self = weak_from_this().lock();
  if (!self) {
    Log::Warning("Native ad \"" + headline + "\": only an ad held by a shared_ptr (as a service hands it out) can watch \"" +
                 object.name + "\"; it reports nothing");
    return;
  }
  NativeAdView* view = object.GetComponent<NativeAdView>();
  // Reuses the object's existing view, so registering it again adds no second one.
  if (!view) view = object.AddComponent<NativeAdView>();
  view->Watch(self, part);
  views.push_back({part, Ref<SceneObject>(&object)});
}

void NativeAd::RecordImpression() {
  if (impressed) return;
  // Set before the report, so a handler that calls back in here cannot count twice.
  impressed = true;
  if (report) report(NativeAdEvent::Impression, NativeAdPart::Headline);
}

void NativeAd::RecordClick(NativeAdPart part) {
  if (report) report(NativeAdEvent::Click, part);
}
