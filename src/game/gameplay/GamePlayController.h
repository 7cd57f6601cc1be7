// The controller of a gameplay scene: campaign missions (start-up and level set-up, enemy placement
// and patrol routes, kill accounting, the two end sequences with their rewards, the in-game HUD) and
// the Team Deathmatch match (countdown, both teams' spawners, clock, kill entry points, the
// player's respawn, the result screen). One per scene; everything else reaches it through
// GamePlayController::Instance().
// Runs on game time only: pausing (time scale 0) stands every routine and delayed call still.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/GameData.h"
#include "game/foundation/Singleton.h"
#include "game/npc/MissionEvents.h"
#include "kit/KitHooks.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Fields.h"

class PlayerBody;
class WeaponUnit;
class WaypointSet;
class Text;
class Slider;
class Button;
class AI;
class TDMHud;
class KillInfoItem;
class TDMCompleteScreen;

class GamePlayController : public Singleton<GamePlayController>, public PlayerHooks, public MissionEvents {
 public:
  // --- set with the scene ---
  Ref<SceneObject> player;
  Ref<SceneObject> headShot;
  Ref<SceneObject> scrnFader;
  Ref<SceneObject> scrnLevelEnd;
  Ref<SceneObject> scrnPaused;
  Ref<SceneObject> scrnLoading;
  Ref<SceneObject> infoAmmo;
  Ref<Text> txt_TotalEnemies;
  Ref<Text> txt_healthPercentage;
  Ref<Text> txt_LevelReward;
  Ref<Text> txt_TotalGold;
  Ref<Text> txt_WeaponAmmo;
  Ref<Slider> sldrSenstivity;
  Ref<Button> btn_AutoShoot;
  Ref<SceneObject> autoShootOn;
  Ref<SceneObject> autoShootOFF;
  std::vector<Ref<SceneObject>> btnsFire;
  Ref<SceneObject> btnNext;
  Ref<SceneObject> btnDoubleReward;
  Ref<SceneObject> labelComplete;
  Ref<SceneObject> labelFail;
  Ref<Button> btn_AutoAim;
  Ref<SceneObject> autoAimOn;
  Ref<SceneObject> autoAimOFF;
  bool isTestMode = false;
  int modeindex = 0;
  int testLevel = 1;
  std::vector<Ref<WeaponUnit>> weapons;
  std::vector<TemplateRef> enemies;
  std::vector<TemplateRef> playerCompanions;
  std::vector<Ref<SceneObject>> zoomScrnObjects;
  std::vector<int> levelEnemiesCount;
  std::vector<Ref<Transform>> startPoints;
  std::vector<EnemyAttributes> enemyAttributes;
  AudioClipRef sfx_LevelFinish;
  AudioClipRef win;
  AudioClipRef lose;
  std::vector<AudioClipRef> enemyDown;
  Ref<SceneObject> levelEndReward;
  Ref<SceneObject> pnlWeapon;
  Ref<SceneObject> pnlCoin;
  TemplateRef itemPoint;
  TemplateRef wayPointGroup;
  int min_PointOffset = 5;
  int max_PointOffset = 10;

  // --- run-time state ---
  Ref<PlayerBody> fps;
  int countForDeathSounds = 0;
  int totalEnemiesKilledCount = 0;
  int totalLevelEnemies = 0;
  int currentLevelIndex = 0;
  bool isZoomed = false;
  bool allEnemiesInstantiated = false;
  Ref<AudioSource> audioSource;
  float currentVelocity = 0;
  int levelReward = 0;
  bool animateRewardCounter = false;
  int tempReward = 0;
  Ref<WeaponUnit> curr_Weapon;
  int waypointsCount = 0;
  std::vector<Vec3> randomPoints;
  Ref<WaypointSet> newWaypoints;
  int rewardOffSet = 0;
  float enemyDamage = 0;
  float enemyHitPoints = 0;

  /// Which end sequence decided the mission (none while it runs). The first to start wins.
  MissionState missionOutcome = MissionState::none;
  /// The level this mission plays, counted from 1 (0 before the start step). `currentLevelIndex`
  /// counts from 0 while the mission runs and moves on by one at its end, so it cannot say this.
  int levelPlayed = 0;

  // --- Team Deathmatch: scene data, taken from the match's HUD when the match begins ---
  Ref<SceneObject> scrnTDMStartDelay;
  Ref<Text> txt_StartDelayTimer;
  Ref<Text> txt_TimerTDM;
  Ref<Text> txt_TeamAScoreTDM;
  Ref<Text> txt_TeamBScoreTDM;
  Ref<Transform> pnl_KillInfoShowcase;
  Ref<KillInfoItem> itemKillInfo;
  Ref<TDMCompleteScreen> screen_TDMCompleted;
  /// Seconds left on the match clock and on the start countdown (their first values are scene data).
  float tdm_MatchTime = 0;
  float waitTime = 0;

  // --- Team Deathmatch: match state ---
  int teamAScore = 0;
  int teamBScore = 0;
  /// The roster's own lists (not copies): id i of a team is element i.
  std::shared_ptr<TDMMemberList> teamAData;
  std::shared_ptr<TDMMemberList> teamBData;
  /// One slot per member: A0 the player, every other slot the bot now playing that member.
  std::vector<Ref<Transform>> ref_TeamA;
  std::vector<Ref<Transform>> ref_TeamB;
  /// Automatic ammunition refills during this match (each cost the refill price), for the run's report.
  int tdmRefills = 0;
  /// Gold the result screen paid for the player's row (0 until it is built).
  int tdmGoldPaid = 0;

  // --- engine callbacks ---
  void Awake() override;  // the creation step; replaces the base's registration on purpose
  void Start() override;
  void Update() override;  // the keyboard's pause and medical-kit keys, and the back key
  void LateUpdate() override;
  void OnDestroy() override;

  // --- start-up and level set-up ---
  void InitGame();
  void InitStatsAccordingToGameMode();
  void InitGameLevel();
  void InitLevelEnemies();
  void InitPlayerWeapons();
  void InitSensitivitySlder();
  float GetEnemyHitPoints() const override { return enemyHitPoints; }
  float GetEnemyDamage() const override { return enemyDamage; }
  int GetRewardOffSet() const { return rewardOffSet; }
  void InitTDM();

  // --- enemy placement ---
  Routine SpawnLevelEnemies();
  Routine SpawnRemainingEnemies();
  SceneObject* InstanitateEnemy(const TemplateRef& enemy, EnemyAttributes& attri);
  TemplateRef GetRandomEnemy();
  void MakeRandomWayPoints(Transform* trans);
  Vec3 RandomNavmeshLocation(float radius, Vec3 pos);
  void ResetAttributes();
  void InstanitateCampanion();

  // --- kills, mission end, rewards ---
  void SetEnemiesKilledCount() override;
  void SetHeadShotCount() override;
  void OnGameFail();
  void UpdateEnemiesText();
  void CheckLevelStatus();
  Routine MissionComplete();
  Routine MissionFailed();
  void InitUIAccordingToMissionState(MissionState state);
  void UnlockNextLevel();
  void InitLevelEndReward();
  void OnDoubleReward();
  void DoubleReward();
  void PlaySoundOnEnemyDeath();
  void Disable();
  void GiveWeapon(int i);
  void GiveWeapon(GameWeapons w);

  // --- HUD ---
  void OnPause();
  void OnResume();
  void OnHome();
  void OnReplay();
  void PlayNextLevel();
  void OnMedicalKit();
  void ApplyMedicalKit();
  void ZoomToggle();
  void InitSniperZoom(bool val);
  void SwitchWeapon(int i);
  void OnAutoShoot();
  void OnAutoAim();
  void OnVlaueChanged();
  void InitAutoShootButton();
  void InitAutoAimButton();
  void ShowInfo();
  void DelayAmmo();
  void SetCurrentWeapon(WeaponUnit* weapon);
  void Delay();

  // --- Team Deathmatch ---
  /// Puts the match's HUD into the scene (once) and takes its references and timings. False,
  /// after a log line, when the HUD template cannot be made.
  bool AttachTDMHud();
  void InitTeamsData();
  Routine WaitBeforeStartTDM();
  Routine SpawnTeamA();
  Routine SpawnTeamB();
  Routine TDMTimer();
  Routine TDMCompleted();
  void SpawnTDMEnemy(int id);
  void SpawnTDMCampanian(int id);
  void TDMEnemyKilledByA(int killerID, int killedID) override;
  void TDMCampanionKilledByB(int killerID, int killedID) override;
  void PlayerKilledInTDM();
  void ReSpawnPlayer();
  void InitNewKillEntryByTeamA(int killerID, int killedID);
  void InitNewKillEntryByTeamB(int killerID, int killedID);
  /// A random live slot of the other side: "E" (for a team B bot) a team A slot, "C" (for a
  /// companion) a team B slot; null for any other selector or when that side has no live slot.
  Transform* GetMyTarget(const std::string& str);
  void AssignCampanionTarget();
  std::shared_ptr<TDMMemberStats> GetBotStats(int i) override;
  std::string GetTDMMatchStatusString() const;
  /// The match is past its countdown and its clock has not run out.
  bool TDMRunning() const { return tdmPhase_ == TDMPhase::spawning || tdmPhase_ == TDMPhase::running; }
  /// The result screen is up.
  bool TDMResultShown() const { return tdmPhase_ == TDMPhase::resultShown; }

  // --- the kit's reports ---
  void PlayerDied() override;
  void CurrentWeaponChanged(WeaponUnit* weapon) override { SetCurrentWeapon(weapon); }
  void AmmoRefilled() override;
  void FadeOutEnded() override;

 private:
  enum class TDMPhase { none, countdown, spawning, running, completing, resultShown };
  TDMPhase tdmPhase_ = TDMPhase::none;
  Ref<SceneObject> tdmHud_;
  /// Team B member `id`'s bot, made at a random spawn point from a random opponent template.
  SceneObject* MakeTDMBot(const TemplateRef& templ, Vec3 at, int id, const TDMMemberList& team);
  /// The kill feed's newest entry and both members' records, for a kill by either team.
  void AddKillEntry(TDMMemberStats& killer, TDMMemberStats& killed);
  void ShowScore(const Ref<Text>& text, int score);
  void ShowObject(const Ref<SceneObject>& o, bool shown);
  void StartLoading(const std::string& scene);
  std::string LevelEventSuffix() const;
};
