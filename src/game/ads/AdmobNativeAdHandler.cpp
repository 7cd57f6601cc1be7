/*
 * Fills one set of widgets from two sources: Start writes the manager's promotion, if enabled, and
 * then requests an ad, and a later Update overwrites the card with what arrived. The loaded event
 * and Update meet only in nativeAd and nativeLoaded, both guarded by nativeMutex. The promotion
 * has to be set up first, since it leaves behind the button and listener id that ShowOnCard swaps.
 */
#include "game/ads/AdmobNativeAdHandler.h"

#include "game/ads/AdsManager.h"
#include "game/foundation/GameConfiguration.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Application.h"
#include "platform/ui/Sprite.h"

SK_COMPONENT(AdmobNativeAdHandler, "AdmobNativeAdHandler") {
  f.Field("adIcon", &AdmobNativeAdHandler::adIcon);
  f.Field("adChoicesIcon", &AdmobNativeAdHandler::adChoicesIcon);
  f.Field("adHeadline", &AdmobNativeAdHandler::adHeadline);
  f.Field("adCallToAction", &AdmobNativeAdHandler::adCallToAction);
  f.Field("adAdvertiser", &AdmobNativeAdHandler::adAdvertiser);
  f.Field("adNativePanel", &AdmobNativeAdHandler::adNativePanel);
}

namespace {
// Both fields are written so that nothing of the earlier content stays; an empty name leaves
// picture and texture null.
void ShowPicture(RawImage* image, const std::string& name) {
  if (!image) return;
  image->picture = nullptr;
  image->texture = name.empty() ? nullptr : Sprite::Get(name);
}
void ShowText(Text* label, const std::string& text) {
  if (label) label->text = text;
}
}  // namespace

void AdmobNativeAdHandler::Start() {
  AdsManager* ads = AdsManager::Instance();
  if (ads) {
    nativeIdRef = ads->testMode ? AdsManager::sampleNativeId : ads->nativeAdID;
    if (ads->useOfflinePromo) ShowOfflinePromo();
  }
  RequestNativeAd();
}

// Uses the manager unchecked, so call it only once one is known to exist, as Start does.
void AdmobNativeAdHandler::ShowOfflinePromo() {
  AdsManager* ads = AdsManager::Instance();
  promoGameLink = ads->promoGameLink;
  ShowPicture(adIcon.Get(), ads->offlineAdIcon);
  ShowPicture(adChoicesIcon.Get(), ads->offlineAdChoicesIcon);
  ShowText(adHeadline.Get(), ads->offlineAdHeadline);
  ShowText(adAdvertiser.Get(), ads->offlineAdDetails);
  ShowText(adCallToAction.Get(), ads->offlineAdCallToAction);
  if (Button* button = CardButton()) {
    cardButton = button;
    // The id is kept so that ShowOnCard can remove this listener; promoGameLink is read at the
    // press, not here.
    cardListener = button->onClick.AddListener([this] {
      GameConfiguration::PlayButtonSound();
      OpenPromoGameLink();
    });
  }
}

void AdmobNativeAdHandler::OpenPromoGameLink() {
  // The address comes from the scene: the application's rule decides what may be opened.
  if (!Application::OpenAddress(promoGameLink))
    Log::Warning("AdmobNativeAdHandler on \"" + gameObject()->name + "\": the house promotion's promoGameLink \"" +
                 promoGameLink + "\" is not an http, https or store address; set another on the AdsManager");
}

// Goes from the call-to-action label to its parent; null if the label is unset, has no parent or
// the parent has no Button, and then no listener is added.
Button* AdmobNativeAdHandler::CardButton() const {
  Text* label = adCallToAction.Get();
  Transform* parent = label ? label->gameObject()->transform()->parent() : nullptr;
  return parent ? parent->gameObject()->GetComponent<Button>() : nullptr;
}

void AdmobNativeAdHandler::RequestNativeAd() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  adLoader = ads->Client().MakeNativeFetcher(nativeIdRef);
  // Set before Load, so an ad delivered during that call is not missed.
  adLoader->onLoaded = [this, sender = adLoader.get()](std::shared_ptr<NativeAd> ad) {
    HandleUnifiedNativeAdLoaded(sender, std::move(ad));
  };
  // A player who declined personalised ads gets none here either.
  adLoader->Load(ads->NewRequest());
}

void AdmobNativeAdHandler::HandleUnifiedNativeAdLoaded(const NativeAdFetcher*, std::shared_ptr<NativeAd> ad) {
  std::lock_guard<std::mutex> lock(nativeMutex);
  nativeAd = std::move(ad);
  nativeLoaded = true;
}

std::shared_ptr<NativeAd> AdmobNativeAdHandler::nativeAdNow() const {
  std::lock_guard<std::mutex> lock(nativeMutex);
  return nativeAd;
}

bool AdmobNativeAdHandler::nativeLoadedNow() const {
  std::lock_guard<std::mutex> lock(nativeMutex);
  return nativeLoaded;
}

void AdmobNativeAdHandler::Update() {
  std::shared_ptr<NativeAd> arrived;
  {
    // The lock covers only lowering the flag and copying the pointer, so a delivering thread never
    // waits for widget work. The copy keeps this ad alive if another replaces nativeAd meanwhile.
    std::lock_guard<std::mutex> lock(nativeMutex);
    if (!nativeLoaded) return;
    nativeLoaded = false;
    arrived = nativeAd;
  }
  // A null delivery still lowers the flag but leaves the card as it was.
  if (arrived) ShowOnCard(arrived);
}

void AdmobNativeAdHandler::ShowOnCard(const std::shared_ptr<NativeAd>& ad) {
  ShowPicture(adIcon.Get(), ad->iconPicture);
  ShowPicture(adChoicesIcon.Get(), ad->choicesPicture);
  ShowText(adHeadline.Get(), ad->headline);
  ShowText(adAdvertiser.Get(), ad->advertiser);
  ShowText(adCallToAction.Get(), ad->callToAction);

  // The button now belongs to the ad: its press counts as the ad's click and must not also open
  // the house promotion's page.
  if (Button* button = cardButton.Get(); button && cardListener) {
    button->onClick.RemoveListener(cardListener);
    cardListener = button->onClick.AddListener([] { GameConfiguration::PlayButtonSound(); });
  }

  // Registers only widgets the scene has set, since the object behind each one is dereferenced.
  auto watch = [&](NativeAdPart part, const Behaviour* widget) {
    if (widget) ad->RegisterView(part, *widget->gameObject());
  };
  watch(NativeAdPart::Icon, adIcon.Get());
  watch(NativeAdPart::ChoicesIcon, adChoicesIcon.Get());
  watch(NativeAdPart::Headline, adHeadline.Get());
  watch(NativeAdPart::CallToAction, adCallToAction.Get());
  watch(NativeAdPart::Advertiser, adAdvertiser.Get());
}

void AdmobNativeAdHandler::OnDestroy() {
  // The loader's event points at this card; no event comes for a dropped loader.
  adLoader.reset();
}
