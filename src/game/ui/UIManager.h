// The menu scene's controller: finds the screens and the popup under the UI root, shows one screen
// at a time with a cross-fade, keeps the back history and asks before the app is left; carries
// the settings widgets and the environment and mode choices. Lives and dies with the menu scene
// (it is never kept across loads); reach it through UIManager::Instance().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/ui/UIPopup.h"
#include "game/ui/UIScreen.h"
#include "game/ui/UIScreenType.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class UIManager : public Singleton<UIManager> {
 public:
  // --- screens and popup ---
  /// Every screen type, with an empty reference where the UI root has no such screen.
  std::map<UIScreenType, Ref<UIScreen>> screenRefs;
  Ref<UIPopup> popup;
  Ref<UIScreen> activeScreen;
  /// Screens to return to, the most recent at the back.
  std::vector<UIScreenType> historyStack;
  /// The dimming layer behind the popup.
  Ref<SceneObject> fader;

  // --- settings widgets, set with the scene ---
  Ref<Text> txt_Coins;
  Ref<Slider> sldrSenstivity;
  Ref<Button> btn_Sound;
  Ref<Button> btn_Music;
  Ref<Button> btn_AutoShoot;
  Ref<Button> btn_AutoAim;
  /// The menu music; its object also carries the menu scene's audio listener.
  Ref<AudioSource> menu;

  // --- navigation ---
  /// Forward to `type`, remembering the current screen.
  void GoToScreen(UIScreenType type);
  /// Back to the previous screen, or the exit question when there is none.
  void GoBack();
  /// Shows `type` at once, without touching the history.
  void ShowScreen(UIScreenType type);
  /// Hides `type` and leaves no screen active; the history is not touched.
  void HideScreen(UIScreenType type);
  void ShowPopup(UIPopupType type, const std::string& title, const std::string& description,
                 std::vector<PopupButton> buttonparams);
  void DismissPopup();
  UIScreen* GetActiveScreen() const { return activeScreen.Get(); }
  /// When the stored "fromGamePlay" is not 0: the mode screen, and the value back to 0.
  void CheckIsFromGamePlay();

  // --- settings ---
  void InitSound();
  void InitMusic();
  void InitAutoShootButton();
  void InitAutoAimButton();
  void InitSensitivitySlder();
  /// The coin text from the store; call after every coin change made in the menu.
  void InitCoins();
  void OnSound();
  void OnMusic();
  void OnAutoShoot();
  void OnAutoAim();
  /// Stores the slider's value as the look sensitivity.
  void OnVlaueChanged();

  // --- environment and mode choices, bound to the selection screens' buttons ---
  void OnEnvironment(int i);
  void OnMode(int i);

  /// Replaces the base's registration: the menu's controller belongs to its scene.
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void RegisterScreens();
  UIScreen* ScreenFor(UIScreenType type) const;
};
