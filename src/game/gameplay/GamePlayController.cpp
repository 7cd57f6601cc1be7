// The gameplay controller's fields as scene files fill them, and its start-up: reading the stored
// level and mode, the mode's strengths, the player's start point and weapon, and the first batch's start.
// Spawning, mission end and the HUD live in their own GamePlayController*.cpp files.
#include "game/gameplay/GamePlayController.h"

#include "game/foundation/GameConfiguration.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(GamePlayController, "GamePlayController") {
  f.Field("player", &GamePlayController::player);
  f.Field("headShot", &GamePlayController::headShot);
  f.Field("scrnFader", &GamePlayController::scrnFader);
  f.Field("scrnLevelEnd", &GamePlayController::scrnLevelEnd);
  f.Field("scrnPaused", &GamePlayController::scrnPaused);
  f.Field("scrnLoading", &GamePlayController::scrnLoading);
  f.Field("infoAmmo", &GamePlayController::infoAmmo);
  f.Field("txt_TotalEnemies", &GamePlayController::txt_TotalEnemies);
  f.Field("txt_healthPercentage", &GamePlayController::txt_healthPercentage);
  f.Field("txt_LevelReward", &GamePlayController::txt_LevelReward);
  f.Field("txt_TotalGold", &GamePlayController::txt_TotalGold);
  f.Field("txt_WeaponAmmo", &GamePlayController::txt_WeaponAmmo);
  f.Field("sldrSenstivity", &GamePlayController::sldrSenstivity);
  f.Field("btn_AutoShoot", &GamePlayController::btn_AutoShoot);
  f.Field("autoShootOn", &GamePlayController::autoShootOn);
  f.Field("autoShootOFF", &GamePlayController::autoShootOFF);
  f.Field("btnsFire", &GamePlayController::btnsFire);
  f.Field("btnNext", &GamePlayController::btnNext);
  f.Field("btnDoubleReward", &GamePlayController::btnDoubleReward);
  f.Field("labelComplete", &GamePlayController::labelComplete);
  f.Field("labelFail", &GamePlayController::labelFail);
  f.Field("btn_AutoAim", &GamePlayController::btn_AutoAim);
  f.Field("autoAimOn", &GamePlayController::autoAimOn);
  f.Field("autoAimOFF", &GamePlayController::autoAimOFF);
  f.Field("isTestMode", &GamePlayController::isTestMode);
  f.Field("modeindex", &GamePlayController::modeindex);
  f.Field("testLevel", &GamePlayController::testLevel);
  f.Field("weapons", &GamePlayController::weapons);
  f.Field("enemies", &GamePlayController::enemies);
  f.Field("playerCompanions", &GamePlayController::playerCompanions);
  f.Field("zoomScrnObjects", &GamePlayController::zoomScrnObjects);
  f.Field("levelEnemiesCount", &GamePlayController::levelEnemiesCount);
  f.Field("startPoints", &GamePlayController::startPoints);
  f.Field("enemyAttributes", &GamePlayController::enemyAttributes);
  f.Field("sfx_LevelFinish", &GamePlayController::sfx_LevelFinish);
  f.Field("win", &GamePlayController::win);
  f.Field("lose", &GamePlayController::lose);
  f.Field("enemyDown", &GamePlayController::enemyDown);
  f.Field("levelEndReward", &GamePlayController::levelEndReward);
  f.Field("pnlWeapon", &GamePlayController::pnlWeapon);
  f.Field("pnlCoin", &GamePlayController::pnlCoin);
  f.Field("itemPoint", &GamePlayController::itemPoint);
  f.Field("wayPointGroup", &GamePlayController::wayPointGroup);
  f.Field("min_PointOffset", &GamePlayController::min_PointOffset);
  f.Field("max_PointOffset", &GamePlayController::max_PointOffset);
  // Run-time state that a digest of two runs should compare.
  f.Field("totalEnemiesKilledCount", &GamePlayController::totalEnemiesKilledCount);
  // InitLevelEnemies and InitGame overwrite this count and the level index below at the start
  // step, so values a scene file gives them do not last.
  f.Field("totalLevelEnemies", &GamePlayController::totalLevelEnemies);
  f.Field("currentLevelIndex", &GamePlayController::currentLevelIndex);
  f.Field("allEnemiesInstantiated", &GamePlayController::allEnemiesInstantiated);
  f.Field("levelReward", &GamePlayController::levelReward);
  f.Field("missionOutcome", &GamePlayController::missionOutcome);
}

// The HUD's buttons and slider call these by name from the scene files.
SK_REGISTRATION(GamePlayControllerMethods) {
  SK_UI_METHOD(GamePlayController, OnPause);
  SK_UI_METHOD(GamePlayController, OnResume);
  SK_UI_METHOD(GamePlayController, OnHome);
  SK_UI_METHOD(GamePlayController, OnReplay);
  SK_UI_METHOD(GamePlayController, PlayNextLevel);
  SK_UI_METHOD(GamePlayController, OnMedicalKit);
  SK_UI_METHOD(GamePlayController, ZoomToggle);
  SK_UI_METHOD(GamePlayController, SwitchWeapon);
  SK_UI_METHOD(GamePlayController, OnVlaueChanged);
  SK_UI_METHOD(GamePlayController, OnDoubleReward);
}

namespace {
using GC = GameConfiguration;
}  // namespace

void GamePlayController::ShowObject(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* obj = o.Get()) obj->SetActive(shown);
}

// ---------------------------------------------------------------- start-up

void GamePlayController::Awake() {
  // The controller lives and dies with its scene: the base's keep-across-loads registration is
  // deliberately not run; the engine holds this one only while its scene lives.
  RegisterWithScene();
  audioSource = gameObject()->GetComponent<AudioSource>();
  BindClick(btn_AutoAim, this, &GamePlayController::OnAutoAim);
  BindClick(btn_AutoShoot, this, &GamePlayController::OnAutoShoot);
  // The scene refers to this button by its object, because the end screen shows and hides it
  // whole; the Button has to be looked up for the click.
  if (SceneObject* o = btnDoubleReward.Get()) BindClick(o->GetComponent<Button>(), this, &GamePlayController::OnDoubleReward);
  if (SceneObject* p = player.Get()) fps = p->GetComponentInChildren<PlayerBody>(true);
  KitHooks::Get().player = this;
  MissionEvents::Register(this);
  InitPlayerWeapons();
  InitSensitivitySlder();
  // A match's HUD is in place from the creation step on, so its timings can be changed before
  // the start step as any scene data can.
  if (GC::GetGameIntegerGameValue(GC::gameModeKey) == static_cast<int>(GameModes::TDM)) AttachTDMHud();
}

void GamePlayController::OnDestroy() {
  // The hook is cleared only while it still points here. If another controller has already put
  // itself there, an unconditional reset would cut that one off from the kit's reports.
  if (KitHooks& hooks = KitHooks::Get(); hooks.player == this) hooks.player = nullptr;
  MissionEvents::Unregister(this);
}

// Turns the stored weapon number, counted from 1, into an index into weapons: 3 selects
// weapons[2], and a stored 0 gives -1 and takes the fallback. The fallback holds for this mission
// only, as the stored number is not rewritten.
void GamePlayController::InitPlayerWeapons() {
  int selected = GC::GetGameIntegerGameValue(GC::gameSelectedWeapon);
  int index = selected - 1;
  // The range tests must stay ahead of weapons[index], since the stored number can be anything and
  // the vector does not check its index.
  if (index < 0 || index >= static_cast<int>(weapons.size()) || !weapons[index]) {
    // A stored weapon the scene has no unit for (an edited save, a weapon of a later version)
    // starts the mission with the first weapon instead of an empty hand.
    Log::Warning("Stored weapon " + std::to_string(selected) + " has no weapon unit in this scene; starting with weapon 1.");
    index = 0;
    // With no first weapon either, the method leaves without calling InitWeapon on anything.
    if (weapons.empty() || !weapons[0]) return;
  }
  weapons[index]->InitWeapon();
}

void GamePlayController::InitSensitivitySlder() {
  // Setting the value without notifying keeps OnVlaueChanged from running, which would write the
  // value just read straight back to storage.
  if (Slider* s = sldrSenstivity.Get()) s->SetValueWithoutNotify(GC::GetFloatGameKeyValue(GC::gameSensitivityKey));
}

void GamePlayController::Start() {
  InitGame();
  InitAutoShootButton();
  InitAutoAimButton();
}

// Settles the level index before anything uses it, then hands over to the mode set-up. Levels are
// stored and configured counting from 1 but indexed from 0, so level 3 becomes index 2.
void GamePlayController::InitGame() {
  if (isTestMode) {
    currentLevelIndex = testLevel - 1;
    // The test mode goes through storage because InitStatsAccordingToGameMode, the event names and
    // the level status keys all read the mode from there. The stored mode is therefore really
    // replaced by a test run.
    GC::SetintegerGameValue(GC::gameModeKey, modeindex);
  } else {
    currentLevelIndex = GC::GetGameIntegerGameValue(GC::gameSelectedLevelKey) - 1;
  }
  int levels = static_cast<int>(levelEnemiesCount.size());
  // With 10 entries in levelEnemiesCount, stored level 11 gives index 10 and falls back to index
  // 0; so does a stored 0, which gives -1. The stored level itself stays as it was.
  if (currentLevelIndex < 0 || currentLevelIndex >= levels) {
    Log::Warning("Stored level " + std::to_string(currentLevelIndex + 1) + " is outside 1.." + std::to_string(levels) +
                 " of this scene; playing level 1.");
    currentLevelIndex = 0;
  }
  // Taken after the fallback, so it names the level really played and not the one that was asked
  // for.
  levelPlayed = currentLevelIndex + 1;
  InitStatsAccordingToGameMode();
}

// Each case sets the reward per kill and the enemies' damage and hit points first, and only then
// starts the level, so the values are in place before any enemy is spawned. The reward is
// multiplied by the kills at the mission's end: 12 kills at 30 pay 360 gold.
void GamePlayController::InitStatsAccordingToGameMode() {
  int mode = GC::GetGameIntegerGameValue(GC::gameModeKey);
  switch (static_cast<GameModes>(mode)) {
    case GameModes::Sniper:
      rewardOffSet = 20, enemyDamage = 3.0f, enemyHitPoints = 150.0f;
      InitGameLevel();
      break;
    case GameModes::Assault:
      rewardOffSet = 30, enemyDamage = 5.0f, enemyHitPoints = 200.0f;
      InitGameLevel();
      break;
    case GameModes::Galting:
      rewardOffSet = 40, enemyDamage = 10.0f, enemyHitPoints = 250.0f;
      InitGameLevel();
      break;
    // A match skips InitGameLevel, so neither the start points nor levelEnemiesCount apply to it
    // and the campaign's SpawnLevelEnemies routine is not started from here.
    case GameModes::TDM:
      rewardOffSet = 20, enemyDamage = 5.0f, enemyHitPoints = 150.0f;
      InitTDM();
      break;
    case GameModes::Companion:
      rewardOffSet = 20, enemyDamage = 3.0f, enemyHitPoints = 180.0f;
      InitGameLevel();
      // Companions come after InitGameLevel, when the player has already been moved to the level's
      // start point, if the scene has one.
      InstanitateCampanion();
      break;
    // A stored number that matches no case above, whatever it is, still gives a playable campaign
    // level with the lowest strengths and reward.
    default:
      rewardOffSet = 10, enemyDamage = 1.0f, enemyHitPoints = 100.0f;
      InitGameLevel();
      break;
  }
}

void GamePlayController::InitGameLevel() {
  // The empty test also protects the remainder below, which would otherwise divide by zero.
  if (!startPoints.empty()) {
    // Start points repeat every ten levels, and sooner when the scene has fewer than ten. With 4
    // points, index 17 gives 17 % 10 = 7, then 7 % 4 = 3. The index must not be negative here,
    // which InitGame ensures.
    Transform* start = startPoints[currentLevelIndex % 10 % startPoints.size()].Get();
    // Without a start point or a player object nothing moves, and the level begins with the player
    // where the scene put it.
    if (start && player) player->transform()->SetPosition(start->position());
  }
  InitLevelEnemies();
}

void GamePlayController::InitLevelEnemies() {
  // InitGame falls back to index 0 even when levelEnemiesCount is empty; this test turns that case
  // into a total of 0 instead of a read past the end.
  totalLevelEnemies = currentLevelIndex < static_cast<int>(levelEnemiesCount.size()) ? levelEnemiesCount[currentLevelIndex] : 0;
  // Has to follow the new total, as the text is built from both counts and is otherwise refreshed
  // only when a kill is counted.
  UpdateEnemiesText();
  StartRoutine("SpawnLevelEnemies", SpawnLevelEnemies());
}
