// The game's single front to the saved preferences: the key names every subsystem uses, the
// first-run defaults, typed accessors and the increment, the button click sound, and the
// Team Deathmatch hand-over that lives as long as the engine (one run of the game) but is never stored.
// Reads and writes go straight to Prefs::Current(); nothing is cached here, nothing is deleted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/foundation/EngineField.h"
#include "game/foundation/GameData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class GameConfiguration : public Behaviour {
 public:
  // --- keys with a reader or a writer ---
  static inline const std::string gameGoldKey = "coin";
  static inline const std::string gameCashKey = "coin";  // the same balance as gold, by design
  static inline const std::string gameSelectedEnvironment = "selectedEnv";
  static inline const std::string gameSelectedLevelKey = "selectedLevel";
  static inline const std::string gameModeKey = "gameMode";
  static inline const std::string gameSoundKey = "sound";
  static inline const std::string gameMusicKey = "music";
  static inline const std::string gameAutoShootKey = "autoShoot";
  static inline const std::string gameAimAsistKey = "aimAsist";
  static inline const std::string gameSensitivityKey = "sensitivity";
  static inline const std::string gameSelectedWeapon = "selectedWeapon";
  static inline const std::string gameMedicalKit = "medicalKit";
  static inline const std::string gameGrenade = "grenadeCount";
  static inline const std::string gameHeadShotsKey = "headShots";
  static inline const std::string gameKillsKey = "totalKills";
  static inline const std::string gamePlayerNameKey = "playerName";
  static inline const std::string fromGameplayKey = "fromGamePlay";
  static inline const std::string gamePlayerPerksPoints = "perksPoints";
  static inline const std::string gamePlayerTotalPerkPoints = "totalPerkPoints";
  static inline const std::string gamePlayerLevel = "playerLevel";
  static inline const std::string gameSelectedPlayerAvatar = "gameSelectedPlayerAvatar";
  static inline const std::string gameQualityKey = "quality";

  // --- keys nothing reads or writes any more; kept so that saved data stays addressable ---
  static inline const std::string gameLevelKey = "level";
  static inline const std::string gameBossKillsKey = "bossKills";
  static inline const std::string gamePlayerIcon = "playerIcon";
  static inline const std::string gameTDMOpenentKey = "tdmOpenent";
  static inline const std::string gameInitialStoryKey = "initialStory";
  static inline const std::string gameProfileScreenKey = "profileScreen";
  static inline const std::string gameDailyRewardScreen = "dailyRewards";
  static inline const std::string gameLevel5CompletedKey = "level5Completed";
  static inline const std::string gamePlayerTalentsKey = "playerTalents";
  static inline const std::string gamePlayerTalentRank = "talentsRank";
  static inline const std::string gamePlayerKillsRank = "killsRank";
  static inline const std::string gamePlayerHSRank = "hsRank";
  static inline const std::string gameTreasureBankKey = "treasureBank";
  static inline const std::string gameLevelPP = "levelPP";
  static inline const std::string gameLevelMinimumReward = "levelMinimumReward";
  static inline const std::string gameTeamsRoundKey = "roundsKey";
  static inline const std::string gameTeamAWinRound = "winsA";
  static inline const std::string gameTeamBWinRound = "winsB";
  static inline const std::string gameTotalTDMMatches = "totalTDM";
  static inline const std::string gameTotalTDMWins = "tdm_Wins";
  static inline const std::string gameTotalTDMLost = "tdm_Lost";
  static inline const std::string gameTotalVsMatches = "totalVs";
  static inline const std::string gameTotalVsWins = "Vs_Wins";
  static inline const std::string gameTotalVsLost = "Vs_Lost";
  static inline const std::string gamePlayerRegion = "playerRegion";
  static inline const std::string gameSelectedCampanion = "selectedCampanion";
  static inline const std::string gameSuperPowerKeys = "superPower";

  /// The first-run marker's key. Written as one of the defaults, not after them.
  const std::string defaultKey = "Default";

  // --- for the whole run, never stored: a Team Deathmatch cannot be resumed after a restart ---
  /// The static fields below, held by the running engine: a new engine starts with these values.
  struct RunState {
    Ref<AudioSource> audio_PlayButton;
    bool isTDM = false;
    std::shared_ptr<TDMMemberList> teamAData;
    std::shared_ptr<TDMMemberList> teamBData;
  };
  /// The click source: the AudioSource on the first child of the newest store object.
  static inline EngineField<&RunState::audio_PlayButton> audio_PlayButton;
  /// The gameplay scene about to load (or running) is a Team Deathmatch.
  static inline EngineField<&RunState::isTDM> isTDM;
  /// The roster's own lists, handed to the match by reference; empty until a match is set up.
  static inline EngineField<&RunState::teamAData> teamAData;
  static inline EngineField<&RunState::teamBData> teamBData;

  /// Keeps the object across scene loads, takes the click source and seeds the first-run defaults
  /// unless the marker says they were written before.
  void Awake() override;
  /// Writes every first-run default, overwriting what those keys held.
  void SetDefaultValues();

  /// Stored integer; 0 when missing or stored as another type.
  static int GetGameIntegerGameValue(std::string_view key);
  static void SetintegerGameValue(std::string_view key, int val);
  /// Stored float; 0.0 when missing or stored as another type.
  static float GetFloatGameKeyValue(std::string_view key);
  static void SetFloatGameValue(std::string_view key, float val);
  /// Stored string; empty when missing or stored as another type.
  static std::string GetStringGameKeyValue(std::string_view key);
  static void SetStringGameKeyValue(std::string_view key, std::string_view val);
  /// Adds `val` (may be negative) to the stored integer, a missing key counting as 0, wrapping
  /// around at 32 bits. No bounds: callers that must not go below zero check first.
  static void SetVariableIntegerGameValue(std::string_view key, int val);
  /// False (after an error line) when the stored environment, mode, level or weapon failed its last
  /// write: the store holds an older choice, and a mission must not start on it.
  static bool SelectionSaved();

  /// Plays the click if the click source lives and "sound" is exactly 1.
  static void PlayButtonSound();
};
