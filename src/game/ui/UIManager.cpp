/*
 * Drives the menu from three pieces of state: screenRefs finds a screen by type, activeScreen is
 * the current one, and historyStack holds the way back. RegisterScreens fills them in Awake.
 * GoToScreen and GoBack hide the active screen first and pass ShowScreen along as the callback of
 * that Hide, so the next screen follows the previous one. The on/off settings change the stored
 * value and then call their Init method, which redraws the widget from the store. The environment
 * and mode handlers store the choice and move on to the next screen.
 */
#include "game/ui/UIManager.h"

#include <typeindex>

#include "game/foundation/GameConfiguration.h"
#include "game/ads/Ads.h"
#include "game/ui/UIMain.h"
#include "game/ui/Vibration.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Application.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(UIManager, "UIManager") {
  f.Field("fader", &UIManager::fader);
  f.Field("txt_Coins", &UIManager::txt_Coins);
  f.Field("sldrSenstivity", &UIManager::sldrSenstivity);
  f.Field("btn_Sound", &UIManager::btn_Sound);
  f.Field("btn_Music", &UIManager::btn_Music);
  f.Field("btn_AutoShoot", &UIManager::btn_AutoShoot);
  f.Field("btn_AutoAim", &UIManager::btn_AutoAim);
  f.Field("menu", &UIManager::menu);
}
SK_REGISTRATION(UIManagerMethods) {
  SK_UI_METHOD(UIManager, GoBack);
  SK_UI_METHOD(UIManager, DismissPopup);
  SK_UI_METHOD(UIManager, CheckIsFromGamePlay);
  SK_UI_METHOD(UIManager, InitCoins);
  SK_UI_METHOD(UIManager, OnSound);
  SK_UI_METHOD(UIManager, OnMusic);
  SK_UI_METHOD(UIManager, OnAutoShoot);
  SK_UI_METHOD(UIManager, OnAutoAim);
  SK_UI_METHOD(UIManager, OnVlaueChanged);
  SK_UI_METHOD(UIManager, OnEnvironment);
  SK_UI_METHOD(UIManager, OnMode);
}

namespace {
using GC = GameConfiguration;

// Only a stored 1 counts as on. A stored 2, for example, shows "OFF", and the next Toggle turns it
// into 1.
bool IsOn(const std::string& key) { return GC::GetGameIntegerGameValue(key) == 1; }

void SetLabel(Button* button, bool on) {
  if (!button) return;
  if (Text* label = button->gameObject()->GetComponentInChildren<Text>(true)) label->text = on ? "ON" : "OFF";
}

void Toggle(const std::string& key) { GC::SetintegerGameValue(key, IsOn(key) ? 0 : 1); }

/// The team roster of the menu scene (`TDMTeams`) is reached through the scene registries, by its
/// type name and its bindable Init, so the menu does not depend on the roster's own layer.
void InitRoster() {
  // Both lookups must succeed: the type info identifies the component, and the call is the
  // bindable Init to run on it.
  const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByName("TDMTeams");
  const UiMethods::Call* init = UiMethods::Find("TDMTeams", "Init");
  if (info && init) {
    for (const auto& object : Engine::Get().objects()) {
      if (object->IsDestroyPending() || !object->ActiveInHierarchy()) continue;
      // The typeid comparison matches the exact type, so a class derived from it would not be
      // found. The first match is initialised and the search ends there.
      for (const auto& c : object->components())
        if (!c->IsDestroyPending() && std::type_index(typeid(*c)) == info->type) {
          (*init)(*c, UiCallValue{});
          return;
        }
    }
  }
  Log::Warning("OnMode: the menu scene has no active TDMTeams with a bindable Init; the team screen opens unfilled."
               " Put the roster on the TDMTeams screen and register SK_UI_METHOD(TDMTeams, Init).");
}
}  // namespace

// ---------------------------------------------------------------- start-up

void UIManager::Awake() {
  // Not the base's registration: this controller is held while its scene lives and dies with it.
  RegisterWithScene();
  BindClick(btn_Sound, this, &UIManager::OnSound);
  BindClick(btn_Music, this, &UIManager::OnMusic);
  BindClick(btn_AutoShoot, this, &UIManager::OnAutoShoot);
  BindClick(btn_AutoAim, this, &UIManager::OnAutoAim);
  // The Init calls bring the widgets in line with the stored settings before the player can change
  // them.
  InitSound();
  InitMusic();
  InitAutoShootButton();
  InitAutoAimButton();
  RegisterScreens();
  InitSensitivitySlder();
}

// Rebuilds the screen table from the direct children of this object; screens nested deeper are not
// found.
void UIManager::RegisterScreens() {
  historyStack.clear();
  screenRefs.clear();
  // Gives every type an entry first, so that a screen absent from the scene shows up as an empty
  // reference and not as a missing key.
  for (int i = 0; i < kUIScreenTypeCount; ++i) screenRefs[static_cast<UIScreenType>(i)] = Ref<UIScreen>();
  Transform* root = transform();
  // With fewer than two children the scan is skipped, which leaves all the entries empty.
  if (root->childCount() < 2) return;
  for (Transform* child : root->children()) {
    SceneObject* object = child->gameObject();
    if (UIScreen* screen = object->GetComponent<UIScreen>()) {
      screenRefs[screen->screenID] = screen;  // a later screen with the same id wins
    } else if (!popup) {
      // Reached only for a child without a UIScreen. The first popup found is kept, and one that
      // is already set is not replaced.
      if (UIPopup* found = object->GetComponent<UIPopup>()) popup = found;
    }
  }
  // If no screen is marked visible, activeScreen stays empty, and the first GoToScreen then shows
  // its target directly and records no history.
  activeScreen.Reset();
  for (auto& [type, screen] : screenRefs)  // the map runs in enumeration order
    if (screen && screen->visibility) {
      activeScreen = screen;
      break;
    }
}

void UIManager::Start() {
  TouchControls::SetPointerLock(false);
  TouchControls::SetPointerVisible(true);
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  InitCoins();
}

void UIManager::Update() {
  if (TouchControls::BackKeyReleased()) GoBack();
}

// ---------------------------------------------------------------- navigation

UIScreen* UIManager::ScreenFor(UIScreenType type) const {
  auto it = screenRefs.find(type);
  return it == screenRefs.end() ? nullptr : it->second.Get();
}

void UIManager::GoToScreen(UIScreenType type) {
  UIScreen* active = activeScreen.Get();
  if (!active) {
    ShowScreen(type);
    return;
  }
  // Going from MainMenu to Settings stores MainMenu, which GoBack later pops. Once there is a
  // history, asking for the screen that is already active adds no second entry.
  if (historyStack.empty() || active->screenID != type) historyStack.push_back(active->screenID);
  // The callback may run after this call has returned, so it reaches the manager through a Ref and
  // does nothing if the manager is gone.
  Ref<UIManager> self(this);
  active->Hide([self, type] {
    if (UIManager* ui = self.Get()) ui->ShowScreen(type);
  });
}

void UIManager::GoBack() {
  if (!historyStack.empty()) {
    Ref<UIManager> self(this);
    auto back = [self] {
      UIManager* ui = self.Get();
      // The history is tested again here because it may have been emptied between the key press
      // and the end of the hide.
      if (!ui || ui->historyStack.empty()) return;
      const UIScreenType previous = ui->historyStack.back();
      // The entry is removed when the screen is really about to change, and ShowScreen is used
      // because GoToScreen would push the screen being left.
      ui->historyStack.pop_back();
      ui->ShowScreen(previous);
    };
    if (UIScreen* active = activeScreen.Get())
      active->Hide(back);
    else
      back();  // no screen to fade out (one was hidden by hand): go back at once
  } else {
    ShowPopup(UIPopupType::TwoButtonPopup, "Confirmation", "Do you want to exit from game?",
              {{"Yes",
                [] {
                  Application::Quit();
                  GameConfiguration::PlayButtonSound();
                }},
               {"No", [] {
                  if (UIManager* ui = UIManager::Instance()) ui->DismissPopup();
                  GameConfiguration::PlayButtonSound();
                }}});
    Ads::ShowInterstitial();
    Ads::SetEvent("Game_Exit_Button_Pressed");
  }
  Vibration::Vibrate();
  GameConfiguration::PlayButtonSound();
}

void UIManager::ShowScreen(UIScreenType type) {
  UIScreen* screen = ScreenFor(type);
  // A missing screen is logged and activeScreen keeps its old value.
  if (!screen) {
    Log::Warning(UIScreenTypeName(type) + " screen is missing from the UI Root");
    return;
  }
  screen->Show();
  activeScreen = screen;
  // Restores the main backdrop whichever way the menu was reached, undoing the weapon view set by
  // UIMain::OnPlay.
  if (type == UIScreenType::MainMenu)
    if (UIMain* main = Engine::Get().FindObjectOfType<UIMain>()) main->ToggleBtwMainAndWeaponScreenObjects(false);
}

void UIManager::HideScreen(UIScreenType type) {
  UIScreen* screen = ScreenFor(type);
  if (!screen) return;
  screen->Hide();
  activeScreen.Reset();
}

void UIManager::ShowPopup(UIPopupType type, const std::string& title, const std::string& description,
                          std::vector<PopupButton> buttonparams) {
  if (SceneObject* dim = fader.Get()) dim->SetActive(true);
  if (UIPopup* p = popup.Get())
    p->Show(type, title, description, std::move(buttonparams));
  else
    Log::Warning("UIManager: no UIPopup under the UI Root, so the popup \"" + title + "\" cannot be shown.");
}

void UIManager::DismissPopup() {
  if (SceneObject* dim = fader.Get()) dim->SetActive(false);
  if (UIPopup* p = popup.Get()) p->Dismiss();
}

void UIManager::CheckIsFromGamePlay() {
  if (GC::GetGameIntegerGameValue(GC::fromGameplayKey) == 0) return;
  GoToScreen(UIScreenType::ModeSelection);
  // Clearing the stored value makes this a one-time jump: a second call returns at the first line.
  GC::SetintegerGameValue(GC::fromGameplayKey, 0);
}

// ---------------------------------------------------------------- settings

void UIManager::InitSound() {
  const bool on = IsOn(GC::gameSoundKey);
  SetLabel(btn_Sound.Get(), on);
  // Sound is switched at the listener, not source by source, while the music button changes the
  // volume of the menu source alone.
  if (AudioSource* music = menu.Get())
    if (AudioListener* ears = music->gameObject()->GetComponent<AudioListener>()) ears->SetEnabled(on);
}

void UIManager::InitMusic() {
  SetLabel(btn_Music.Get(), IsOn(GC::gameMusicKey));
  // The stored number is the volume: 1 full, 0 silent. A source's volume runs 0..1, so any other
  // stored number is held to that range.
  if (AudioSource* music = menu.Get())
    music->volume = Math::Clamp01(static_cast<float>(GC::GetGameIntegerGameValue(GC::gameMusicKey)));
}

void UIManager::InitAutoShootButton() { SetLabel(btn_AutoShoot.Get(), IsOn(GC::gameAutoShootKey)); }

void UIManager::InitAutoAimButton() { SetLabel(btn_AutoAim.Get(), IsOn(GC::gameAimAsistKey)); }

void UIManager::InitSensitivitySlder() {
  if (Slider* slider = sldrSenstivity.Get()) slider->SetValue(GC::GetFloatGameKeyValue(GC::gameSensitivityKey));
}

// Copies the stored gold into the text and changes nothing in the store, so it can be repeated
// freely.
void UIManager::InitCoins() {
  if (Text* coins = txt_Coins.Get()) coins->text = std::to_string(GC::GetGameIntegerGameValue(GC::gameGoldKey));
}

void UIManager::OnSound() {
  GC::PlayButtonSound();  // under the setting as it was: turning sound off still clicks once
  Toggle(GC::gameSoundKey);
  InitSound();
}

void UIManager::OnMusic() {
  GC::PlayButtonSound();
  Toggle(GC::gameMusicKey);
  InitMusic();
}

void UIManager::OnAutoShoot() {
  // Toggle must come before the Init call, which reads the label's state back from the store.
  Toggle(GC::gameAutoShootKey);
  InitAutoShootButton();
}

void UIManager::OnAutoAim() {
  Toggle(GC::gameAimAsistKey);
  InitAutoAimButton();
}

// The counterpart of InitSensitivitySlder: that one loads the stored value into the slider, this
// one saves it.
void UIManager::OnVlaueChanged() {
  if (Slider* slider = sldrSenstivity.Get()) GC::SetFloatGameValue(GC::gameSensitivityKey, slider->value);
}

// ---------------------------------------------------------------- environment and mode

void UIManager::OnEnvironment(int i) {
  // UILoading appends this number to "GamePlay" to name the scene, so an i of 2 leads to
  // "GamePlay2".
  GC::SetintegerGameValue(GC::gameSelectedEnvironment, i);
  GoToScreen(UIScreenType::ModeSelection);
  GC::PlayButtonSound();
}

void UIManager::OnMode(int i) {
  GC::SetintegerGameValue(GC::gameModeKey, i);
  if (i == static_cast<int>(GameModes::TDM)) {
    // The roster sets the Team Deathmatch flag itself when the match starts.
    GoToScreen(UIScreenType::TDMTeams);
    InitRoster();
  } else {
    // The flag is static and outlives a match, so one left over from Team Deathmatch has to be
    // cleared for the other modes.
    GC::isTDM = false;
    GoToScreen(UIScreenType::LevelSelection);
  }
  GC::PlayButtonSound();
}
