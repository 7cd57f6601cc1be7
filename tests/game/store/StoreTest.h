// What the store tests share: a fresh engine with the shipped assets (sounds, pictures, templates),
// an empty in-memory saved-data store, and a stand-in for the menu that records the popups, the
// coin-display refreshes and the screen changes the store asks for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/store/StoreLinks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

namespace store_test {

class MenuRecorder : public StoreLinks::Backend {
 public:
  struct Shown {
    StoreLinks::Popup type;
    std::string title;
    std::string description;
    std::vector<StoreLinks::PopupButton> buttons;

    std::vector<std::string> Labels() const {
      std::vector<std::string> out;
      for (auto& b : buttons) out.push_back(b.first);
      return out;
    }
    /// Presses the button with this label, as the player would.
    void Press(const std::string& label) const {
      for (auto& b : buttons)
        if (b.first == label) return b.second();
      ADD_FAILURE() << "the popup has no button \"" << label << "\"";
    }
  };

  void ShowPopup(StoreLinks::Popup type, const std::string& title, const std::string& description,
                 std::vector<StoreLinks::PopupButton> buttons) override {
    popups.push_back({type, title, description, std::move(buttons)});
  }
  void DismissPopup() override { ++dismissals; }
  void InitCoins() override { ++coinRefreshes; }
  void GoToScreen(StoreLinks::Screen screen) override { screens.push_back(screen); }

  std::vector<Shown> popups;
  int dismissals = 0;
  int coinRefreshes = 0;
  std::vector<StoreLinks::Screen> screens;
};

inline std::string DataFile(const std::string& name) { return SKIRMISH_TEST_DATA "/game/store/data/" + name; }

class StoreTest : public testing::Test {
 protected:
  StoreTest() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    previousPrefs = Prefs::SetCurrent(Prefs::OpenInMemory());
    previousBackend = StoreLinks::SetBackend(&menu);
  }
  ~StoreTest() override {
    StoreLinks::SetBackend(previousBackend);
    Prefs::SetCurrent(std::move(previousPrefs));
  }

  /// Loads a scene of the test data and runs one frame, so every component has started.
  void Load(const std::string& file) {
    ASSERT_TRUE(scenes.LoadScene(DataFile(file))) << (scenes.lastError() ? scenes.lastError()->what() : "");
    engine.Step();
  }
  int Clicks() const { return AudioMixer::Get().CountPlayed("click"); }

  Engine engine;
  SceneManager& scenes = SceneManager::Get();
  MenuRecorder menu;
  std::unique_ptr<Prefs> previousPrefs;
  StoreLinks::Backend* previousBackend = nullptr;
};

}  // namespace store_test
