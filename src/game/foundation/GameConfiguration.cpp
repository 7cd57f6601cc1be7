// The store object's creation step, the first-run defaults and the accessors over the saved
// preferences.
#include "game/foundation/GameConfiguration.h"

#include <cstdint>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(GameConfiguration, "GameConfiguration") {}

void GameConfiguration::Awake() {
  DontDestroyOnLoad(gameObject());

  // Every store object re-points the click at its own source, so the newest one wins.
  Transform* firstChild = transform()->GetChild(0);
  audio_PlayButton = firstChild ? firstChild->gameObject()->GetComponent<AudioSource>() : nullptr;
  if (!audio_PlayButton.Value())
    Log::Warning("GameConfiguration on \"" + gameObject()->name +
                 "\": its first child carries no AudioSource, so button clicks stay silent."
                 " Give the object a child with an AudioSource holding the click clip.");

  if (GetGameIntegerGameValue(defaultKey) == 0) SetDefaultValues();
}

void GameConfiguration::SetDefaultValues() {
  // The order is kept as it has always been: the marker sits among the defaults, not after them.
  // All of them land together, so a game killed while seeding seeds again at the next start
  // instead of starting with the marker set and the later defaults missing.
  Prefs::Batch batch(Prefs::Current());
  SetintegerGameValue(gameGoldKey, 500);
  SetintegerGameValue(gameGrenade, 5);
  SetintegerGameValue(gameMedicalKit, 2);
  SetintegerGameValue(gameSelectedLevelKey, 1);
  SetintegerGameValue(defaultKey, 1);
  SetStringGameKeyValue(gamePlayerNameKey, "Player");
  SetintegerGameValue(gameSelectedWeapon, 1);
  SetintegerGameValue(gameSelectedPlayerAvatar, 0);
  SetintegerGameValue(gameMusicKey, 1);
  SetintegerGameValue(gameSoundKey, 1);
  SetintegerGameValue(gameQualityKey, 1);
  // Ownership flags under names no weapon of the catalogue derives; nothing reads them.
  SetintegerGameValue("Pistol", 1);
  SetintegerGameValue("MP-5", 1);
  SetintegerGameValue(gamePlayerPerksPoints, 0);
  SetintegerGameValue(gamePlayerTotalPerkPoints, 100);
  SetintegerGameValue(gamePlayerLevel, 1);
  SetFloatGameValue(gameSensitivityKey, 3.0f);
  SetintegerGameValue(gameAimAsistKey, 1);
  SetintegerGameValue(gameAutoShootKey, 1);
}

int GameConfiguration::GetGameIntegerGameValue(std::string_view key) { return Prefs::Current().GetInt(key); }

void GameConfiguration::SetintegerGameValue(std::string_view key, int val) { Prefs::Current().SetInt(key, val); }

float GameConfiguration::GetFloatGameKeyValue(std::string_view key) { return Prefs::Current().GetFloat(key); }

void GameConfiguration::SetFloatGameValue(std::string_view key, float val) { Prefs::Current().SetFloat(key, val); }

std::string GameConfiguration::GetStringGameKeyValue(std::string_view key) { return Prefs::Current().GetString(key); }

void GameConfiguration::SetStringGameKeyValue(std::string_view key, std::string_view val) {
  Prefs::Current().SetString(key, val);
}

bool GameConfiguration::SelectionSaved() {
  Prefs& prefs = Prefs::Current();
  for (std::string_view key : {gameSelectedEnvironment, gameModeKey, gameSelectedLevelKey, gameSelectedWeapon})
    if (prefs.WriteFailed(key)) {
      Log::Error("The choice \"" + std::string(key) + "\" could not be saved to " + prefs.Path() +
                 "; the mission does not start until it can be.");
      return false;
    }
  return true;
}

void GameConfiguration::SetVariableIntegerGameValue(std::string_view key, int val) {
  Prefs& prefs = Prefs::Current();
  // Unsigned arithmetic: the sum wraps at 32 bits instead of overflowing.
  const auto sum = static_cast<uint32_t>(prefs.GetInt(key)) + static_cast<uint32_t>(val);
  prefs.SetInt(key, static_cast<int>(sum));
}

void GameConfiguration::PlayButtonSound() {
  AudioSource* source = audio_PlayButton.Value().Get();
  if (!source || GetGameIntegerGameValue(gameSoundKey) != 1) return;
  source->Play();
}
