// The loading screen: starts the asynchronous load of the next scene (usually after an
// interstitial) and shows its progress as a filling bar and a whole-number percentage until the
// engine switches scenes. The menu has one on its Loading screen; each gameplay scene has one on
// its own loading panel.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"

class Image;
class Text;
class AsyncLoad;

class UILoading : public Behaviour {
 public:
  Ref<Image> img_Filler;
  Ref<Text> txt_Percentage;
  /// The running load; empty until one starts.
  std::shared_ptr<AsyncLoad> asy;

  /// From the level choice and the match start: an interstitial, then one second later the
  /// gameplay scene of the stored environment. The second is real time: the interstitial stops
  /// game time, and the mission loads (and stands still) beneath it.
  void Init();
  /// From the HUD: an interstitial when `val`, and the load of `str` at once.
  void Init(const std::string& str, bool val);
  /// Loads "GamePlay" + the stored environment.
  void LoadScene();

  void Update() override;

 private:
  void Begin(const std::string& scene);
  Routine LoadSceneAfter(float seconds);
};
