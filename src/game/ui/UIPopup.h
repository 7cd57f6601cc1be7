// The menu's one dialog: a title, a text and up to two buttons whose actions the caller supplies.
// It slides in from a random side and shrinks away when dismissed. Its buttons never close it by
// themselves: an action that should close it calls UIManager::DismissPopup.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/UIElementAnimationController.h"
#include "game/ui/UIScreenType.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Text.h"

/// A popup button: its label and what pressing it does.
using PopupButton = std::pair<std::string, std::function<void()>>;

class UIPopup : public Behaviour {
 public:
  /// Visible flag; changed through SetIsVisible.
  bool visibility = true;
  bool isScaling = false;
  float targetScale = 0;
  float currentScale = 0;
  float currentVelocity = 0;
  /// Smoothing time of the grow and the shrink, in seconds.
  float timeToScale = 0.15f;

  // Parts, found in the popup's own tree when it is created (see Awake).
  Ref<PanelGroup> canvasGroup;
  Ref<Text> title;
  Ref<Text> description;
  Ref<Button> button1;
  Ref<Button> button2;
  Ref<Text> button1Text;
  Ref<Text> button2Text;
  Ref<SceneObject> buttons;
  Ref<UIElementAnimationController> uiCom;
  Ref<AudioSource> audioSource;

  /// Fills and shows the popup, sliding in from a random side. `buttonparams` needs one pair for a
  /// one-button popup and two for the two- and three-button kinds (which look the same); further
  /// pairs are ignored and a loading popup uses none.
  void Show(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
            std::vector<PopupButton> buttonparams);
  /// Shrinks the popup away; its buttons lose their actions once it has shrunk.
  void Dismiss();
  bool isVisible() const { return visibility; }
  /// Starts a grow to full size (true) or a shrink to nothing (false).
  void SetIsVisible(bool value);

  /// The side of the last Show.
  PopupInEffects lastInEffect() const { return inEffect_; }

  void Awake() override;
  void Update() override;

 private:
  void ResetPopup();
  void ApplyScale(float scale);
  static void Bind(Button* button, Text* label, const PopupButton* pair);

  std::vector<PopupButton> buttonParams_;
  PopupInEffects inEffect_ = PopupInEffects::Left;
};
