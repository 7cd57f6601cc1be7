// One full-screen panel of the menu: fades itself in and out with critically damped smoothing,
// and wires its own buttons to the screens they lead to and its back button to the history.
// Shown and hidden only through UIManager, which keeps exactly one screen active.
#pragma once

#include <functional>
#include <vector>

#include "game/ui/NavigationPair.h"
#include "game/ui/UIScreenType.h"
#include "platform/core/Engine.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/UiEvent.h"

class UIScreen : public Behaviour {
 public:
  /// Is (or is becoming) visible. Stored with the scene, so a screen can start hidden.
  bool visibility = true;
  bool isFading = false;
  float targetAlpha = 0;
  float currentVelocity = 0;
  /// Smoothing time of a fade, in seconds.
  float timeToFade = 0.15f;
  /// Runs when a fade ends; kept until the next Show or Hide.
  std::function<void()> _postFadeAction;
  /// The panel's opacity and touch settings; found on the screen's object when it is created.
  Ref<PanelGroup> canvasGroup;
  UIScreenType screenID = UIScreenType::MainMenu;
  std::vector<NavigationPair> ButtonToScreenList;
  Ref<Button> backButton;
  UiEvent<> OnShow;
  UiEvent<> OnHide;

  /// Fades in and takes touches; `postFadeAction` runs when fully visible. Then the OnShow events.
  void Show(std::function<void()> postFadeAction = {});
  /// Stops taking touches at once and fades out; `postFadeAction` runs when fully hidden. Then the
  /// OnHide events.
  void Hide(std::function<void()> postFadeAction = {});
  bool isVisible() const { return visibility; }
  /// Starts a fade to fully visible (true) or fully hidden (false).
  void SetIsVisible(bool value);
  /// Whether the panel takes touches.
  void ToggleInteractivity(bool val);

  void Awake() override;
  void Update() override;

 private:
  PanelGroup* Group();
};
