// The ads test panel, a debug panel of the menu that players never see: one button shows an
// interstitial, the other a rewarded video whose reward writes "Rewarded Added" into its text.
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
