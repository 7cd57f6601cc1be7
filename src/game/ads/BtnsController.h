// A test panel of the start-up scene: one button shows an interstitial, the other a rewarded
// video whose reward writes "Rewarded Added" into the panel's text.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

class BtnsController : public Behaviour {
 public:
  Ref<Text> successTxt;

  void ShowInterstitial();
  void ShowRewarded();
};
