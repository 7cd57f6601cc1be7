// What the store tests share: a fresh engine with the shipped assets (sounds, pictures, templates),
// an empty in-memory saved-data store, and a small menu of the test data around the store - the
// menu controller, a few screens, the coin display and the real popup - read as the player sees it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ui/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/ui/UiEventSystem.h"

namespace store_test {

inline std::string DataFile(const std::string& name) { return SKIRMISH_TEST_DATA "/game/store/data/" + name; }

class StoreTest : public testing::Test {
 protected:
  StoreTest() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    // The systems exist before the first scene switch walks them.
    SceneManager::Get();
    AudioMixer::Get();
    UiEventSystem::Get();
    engine.GetSystem<AdNetworkSystem>();
  }

  /// Loads a scene of the test data and runs one frame, so every component has started.
  void Load(const std::string& file) {
    ASSERT_TRUE(scenes.LoadScene(DataFile(file))) << (scenes.lastError() ? scenes.lastError()->what() : "");
    engine.Step();
  }
  int Clicks() const { return AudioMixer::Get().CountPlayed("click"); }

  UIPopup* Popup() const {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->popup.Get() : nullptr;
  }
  /// The popup is on screen (shown and not dismissed).
  bool PopupUp() const {
    UIPopup* p = Popup();
    return p && p->isVisible() && p->transform()->localScale().x > 0;
  }
  std::string PopupTitle() const { return Popup() ? Popup()->title->text : ""; }
  std::string PopupText() const { return Popup() ? Popup()->description->text : ""; }
  /// Labels of the popup's buttons that are shown, in order.
  std::vector<std::string> PopupButtons() const {
    std::vector<std::string> out;
    if (UIPopup* p = Popup()) {
      if (p->button1->gameObject()->ActiveInHierarchy()) out.push_back(p->button1Text->text);
      if (p->button2->gameObject()->ActiveInHierarchy()) out.push_back(p->button2Text->text);
    }
    return out;
  }
  /// Presses the popup's button with this label, as the player would.
  void PressPopup(const std::string& label) {
    UIPopup* p = Popup();
    ASSERT_NE(p, nullptr);
    if (p->button1Text->text == label) {
      EXPECT_TRUE(p->button1->Press());
    } else if (p->button2Text->text == label) {
      EXPECT_TRUE(p->button2->Press());
    } else {
      ADD_FAILURE() << "the popup has no button \"" << label << "\"";
    }
  }
  /// The screen the menu shows once its fades have finished.
  UIScreenType Screen() {
    engine.RunSeconds(1);
    UIManager* ui = UIManager::Instance();
    UIScreen* s = ui ? ui->GetActiveScreen() : nullptr;
    return s ? s->screenID : static_cast<UIScreenType>(-1);
  }
  /// The menu's coin display.
  std::string CoinText() const {
    UIManager* ui = UIManager::Instance();
    return ui && ui->txt_Coins ? ui->txt_Coins->text : "<none>";
  }

  Engine engine;
  SceneManager& scenes = SceneManager::Get();
};

inline std::ostream& operator<<(std::ostream& os, UIScreenType t) { return os << UIScreenTypeName(t); }

}  // namespace store_test
