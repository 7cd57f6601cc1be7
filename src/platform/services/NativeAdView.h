// What the ad service puts on a scene object that shows part of a native ad: it reports the ad's
// impression the first frame the object is on screen, and a click for every press on it.
// Main thread only; it never changes what the object shows.
#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AdClient.h"
#include "platform/ui/Button.h"

class NativeAdView : public Behaviour {
 public:
  /// Reports for `ad` from now on (not for any ad watched before). Presses reach the nearest
  /// button on the object or above it; an object under no button gets one, and its graphic is
  /// made to take presses.
  void Watch(const std::shared_ptr<NativeAd>& ad, NativeAdPart part);

  std::shared_ptr<NativeAd> ad() const { return ad_.lock(); }
  NativeAdPart part() const { return part_; }
  Button* button() const { return button_.Get(); }

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Unhook();

  // Weak: the ad lives as long as whoever shows it keeps it.
  std::weak_ptr<NativeAd> ad_;
  NativeAdPart part_ = NativeAdPart::Headline;
  Ref<Button> button_;
  int listener_ = 0;
};
