#include "game/ui/UIScreen.h"

#include <cmath>

#include "game/foundation/GameConfiguration.h"
#include "game/ads/Ads.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(UIScreen, "UIScreen") {
  f.Field("visibility", &UIScreen::visibility);
  f.Field("timeToFade", &UIScreen::timeToFade);
  f.Field("screenID", &UIScreen::screenID);
  f.Field("ButtonToScreenList", &UIScreen::ButtonToScreenList);
  f.Field("backButton", &UIScreen::backButton);
  f.Field("OnShow", &UIScreen::OnShow);
  f.Field("OnHide", &UIScreen::OnHide);
}

void UIScreen::Awake() {
  canvasGroup = gameObject()->GetComponent<PanelGroup>();
  if (!canvasGroup) {
    // A screen must be able to fade and to stop taking touches; give it the group it lacks.
    Log::Warning("UIScreen " + UIScreenTypeName(screenID) + " on \"" + gameObject()->name +
                 "\" has no PanelGroup; one is added. Give the screen's object a PanelGroup in the scene.");
    canvasGroup = gameObject()->AddComponent<PanelGroup>();
  }

  for (const NavigationPair& pair : ButtonToScreenList) {
    Button* button = pair.button.Get();
    if (!button) continue;
    const UIScreenType target = pair.screen;
    button->onClick.AddListener([target] {
      if (UIManager* ui = UIManager::Instance()) ui->GoToScreen(target);
      GameConfiguration::PlayButtonSound();
    });
  }

  if (Button* back = backButton.Get()) {
    const UIScreenType id = screenID;
    back->onClick.AddListener([id] {
      if (UIManager* ui = UIManager::Instance()) ui->GoBack();
      GameConfiguration::PlayButtonSound();
      // Only leaving the mode choice shows an ad; the other screens' back buttons do not.
      if (id == UIScreenType::ModeSelection) {
        Ads::ShowInterstitial();
        Log::Info("ads call");
      }
    });
  }
}

PanelGroup* UIScreen::Group() { return canvasGroup.Get(); }

void UIScreen::SetIsVisible(bool value) {
  visibility = value;
  targetAlpha = value ? 1.0f : 0.0f;
  isFading = true;
  ToggleInteractivity(value);
}

void UIScreen::ToggleInteractivity(bool val) {
  if (PanelGroup* group = Group()) group->blocksRaycasts = val;
}

void UIScreen::Show(std::function<void()> postFadeAction) {
  SetIsVisible(true);
  _postFadeAction = std::move(postFadeAction);
  OnShow.Invoke();
}

void UIScreen::Hide(std::function<void()> postFadeAction) {
  SetIsVisible(false);
  _postFadeAction = std::move(postFadeAction);
  OnHide.Invoke();
}

void UIScreen::Update() {
  if (!isFading) return;
  PanelGroup* group = Group();
  if (!group) {
    isFading = false;
    return;
  }
  group->alpha = Math::SmoothDamp(group->alpha, targetAlpha, currentVelocity, timeToFade, Time::deltaTime());
  if (std::fabs(group->alpha - targetAlpha) < 0.01f) {
    group->alpha = targetAlpha;
    isFading = false;
    // A copy: the action usually shows another screen, and may show or hide this one again,
    // which replaces the stored action while it runs.
    if (_postFadeAction) {
      std::function<void()> action = _postFadeAction;
      action();
    }
  }
}
