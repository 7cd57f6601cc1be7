// The menu under test: a fresh engine, an in-memory store, a throwaway data folder, and the
// shipped scenes. `OpenMenu` seeds the store as the start-up scene does and loads "Main";
// `Press` presses a button by its path as a player would; `Settle` lets fades and popups finish.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/foundation/GameConfiguration.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/Vibrator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sk-menu-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    DataFolder::SetPath(folder);
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Random::Seed(7);
    Analytics::WriteToFile(false);
    Application::LoadConfig(Assets::Path("config/app.json"), folder + "/config.json");
  }
  ~MenuTest() override {
    // A test may have put a store file in the folder; it closes before the folder goes.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  /// The store object as the start-up scene has it (first-run defaults written), then "Main".
  void OpenMenu() {
    SceneObject* store = engine.CreateObject("GameConfiguration");
    SceneObject* click = engine.CreateObject("ClickSound");
    click->transform()->SetParent(store->transform());
    click->AddComponent<AudioSource>()->SetClip("click");
    store->AddComponent<GameConfiguration>();
    ASSERT_TRUE(SceneManager::Get().LoadScene("Main")) << "the menu scene must load";
    engine.Step();  // Start
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
  }

  SceneObject* At(const std::string& path) {
    SceneObject* o = engine.FindPath(path, true);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T>
  T* Get(const std::string& path) {
    SceneObject* o = At(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  /// Presses like a player: fails the test when the button is missing or cannot be used now.
  void Press(const std::string& path) {
    Button* b = Get<Button>(path);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Press()) << path << " cannot be pressed now";
  }
  /// Runs frames until no screen fades and the popup has stopped scaling (at most 3 s).
  void Settle() {
    for (int i = 0; i < 180; ++i) {
      engine.Step();
      bool busy = ui && ui->popup && ui->popup->isScaling;
      for (auto& [type, screen] : ui->screenRefs) busy = busy || (screen && screen->isFading);
      if (!busy) return;
    }
    ADD_FAILURE() << "the menu did not settle within 3 s";
  }
  UIScreenType Active() {
    UIScreen* s = ui->GetActiveScreen();
    return s ? s->screenID : static_cast<UIScreenType>(-1);
  }
  std::string TextAt(const std::string& path) {
    Text* t = Get<Text>(path);
    return t ? t->text : std::string();
  }
  int Clicks() { return AudioMixer::Get().CountPlayed("click"); }
  static int Stored(const std::string& key) { return GameConfiguration::GetGameIntegerGameValue(key); }

  std::string folder;
  Engine engine;
  UIManager* ui = nullptr;
};

inline std::ostream& operator<<(std::ostream& os, UIScreenType t) { return os << UIScreenTypeName(t); }
