#include "game/ui/UILoading.h"

#include <cmath>

#include "game/foundation/GameConfiguration.h"
#include "game/ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(UILoading, "UILoading") {
  f.Field("img_Filler", &UILoading::img_Filler);
  f.Field("txt_Percentage", &UILoading::txt_Percentage);
}
SK_REGISTRATION(UILoadingMethods) {
  SK_UI_METHOD(UILoading, LoadScene);
}

void UILoading::Init() {
  Ads::ShowInterstitial();
  // The load starts after one second whether or not an ad covers it.
  StartRoutine("LoadScene", LoadSceneAfter(1.0f));
}

Routine UILoading::LoadSceneAfter(float seconds) {
  co_await WaitUnscaled(seconds);
  LoadScene();
}

void UILoading::Init(const std::string& str, bool val) {
  if (val) Ads::ShowInterstitial();
  Begin(str);
}

void UILoading::LoadScene() {
  Begin("GamePlay" + std::to_string(GameConfiguration::GetGameIntegerGameValue(GameConfiguration::gameSelectedEnvironment)));
}

void UILoading::Begin(const std::string& scene) {
  asy = SceneManager::Get().LoadSceneAsync(scene);
  if (!asy && scene.rfind("GamePlay", 0) == 0 && scene != "GamePlay0") {
    // A stored environment without a scene comes from an edited save: play the first environment
    // rather than leave the player on a loading screen that never ends.
    Log::Warning("UILoading: there is no scene \"" + scene + "\" for the stored environment; loading GamePlay0 instead.");
    asy = SceneManager::Get().LoadSceneAsync("GamePlay0");
  }
}

void UILoading::Update() {
  if (!asy) return;
  const float progress = asy->progress();
  if (Image* bar = img_Filler.Get()) bar->fillAmount = progress;
  if (Text* percent = txt_Percentage.Get())
    percent->text = std::to_string(static_cast<int>(std::trunc(progress * 100.0f))) + "%";
}
