#include "game/gameplay/GamePlayController.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AdsManager.h"
#include "game/foundation/GameConfiguration.h"
#include "game/npc/AI.h"
#include "game/ui/UILoading.h"
#include "kit/InputState.h"
#include "kit/PlayerBody.h"
#include "kit/WaypointSet.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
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
  f.Field("totalLevelEnemies", &GamePlayController::totalLevelEnemies);
  f.Field("currentLevelIndex", &GamePlayController::currentLevelIndex);
  f.Field("allEnemiesInstantiated", &GamePlayController::allEnemiesInstantiated);
  f.Field("levelReward", &GamePlayController::levelReward);
  f.Field("missionOutcome", &GamePlayController::missionOutcome);
}

// The HUD's buttons and slider call these by name from the scene files.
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

namespace {
using GC = GameConfiguration;

// A gameplay scene started on its own (tests, a developer's --scene run) has no ads manager from
// the start-up scene: there is then nothing to show or report, and the game goes on.
void SendEvent(const std::string& name) {
  if (AdsManager* ads = AdsManager::Instance()) ads->SetEvent(name);
}
void ShowInterstitialAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}
// Offered only while a video can be shown: `hasRewarded` stays true after a later load failed,
// and a button that then does nothing would only disappoint.
bool RewardedVideoLoaded() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->hasRewarded && ads->IsRewardedReady();
}
}  // namespace

void GamePlayController::ShowObject(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* obj = o.Get()) obj->SetActive(shown);
}

// ---------------------------------------------------------------- start-up

void GamePlayController::Awake() {
  // The controller lives and dies with its scene: the base's keep-across-loads registration is
  // deliberately not run, and Instance() finds this one by lookup.
  audioSource = gameObject()->GetComponent<AudioSource>();
  if (Button* b = btn_AutoAim.Get()) b->onClick.AddListener([this] { OnAutoAim(); });
  if (Button* b = btn_AutoShoot.Get()) b->onClick.AddListener([this] { OnAutoShoot(); });
  if (SceneObject* o = btnDoubleReward.Get())
    if (Button* b = o->GetComponent<Button>()) b->onClick.AddListener([this] { OnDoubleReward(); });
  if (SceneObject* p = player.Get()) fps = p->GetComponentInChildren<PlayerBody>(true);
  KitHooks::player = this;
  MissionEvents::Register(this);
  InitPlayerWeapons();
  InitSensitivitySlder();
}

void GamePlayController::OnDestroy() {
  if (KitHooks::player == this) KitHooks::player = nullptr;
  MissionEvents::Unregister(this);
}

void GamePlayController::InitPlayerWeapons() {
  int selected = GC::GetGameIntegerGameValue(GC::gameSelectedWeapon);
  int index = selected - 1;
  if (index < 0 || index >= static_cast<int>(weapons.size()) || !weapons[index]) {
    // A stored weapon the scene has no unit for (an edited save, a weapon of a later version)
    // starts the mission with the first weapon instead of an empty hand.
    Log::Warning("Stored weapon " + std::to_string(selected) + " has no weapon unit in this scene; starting with weapon 1.");
    index = 0;
    if (weapons.empty() || !weapons[0]) return;
  }
  weapons[index]->InitWeapon();
}

void GamePlayController::InitSensitivitySlder() {
  if (Slider* s = sldrSenstivity.Get()) s->SetValueWithoutNotify(GC::GetFloatGameKeyValue(GC::gameSensitivityKey));
}

void GamePlayController::Start() {
  InitGame();
  InitAutoShootButton();
  InitAutoAimButton();
}

void GamePlayController::InitGame() {
  if (isTestMode) {
    currentLevelIndex = testLevel - 1;
    GC::SetintegerGameValue(GC::gameModeKey, modeindex);
  } else {
    currentLevelIndex = GC::GetGameIntegerGameValue(GC::gameSelectedLevelKey) - 1;
  }
  int levels = static_cast<int>(levelEnemiesCount.size());
  if (currentLevelIndex < 0 || currentLevelIndex >= levels) {
    Log::Warning("Stored level " + std::to_string(currentLevelIndex + 1) + " is outside 1.." + std::to_string(levels) +
                 " of this scene; playing level 1.");
    currentLevelIndex = 0;
  }
  levelPlayed = currentLevelIndex + 1;
  InitStatsAccordingToGameMode();
}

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
    case GameModes::TDM:
      rewardOffSet = 20, enemyDamage = 5.0f, enemyHitPoints = 150.0f;
      InitTDM();
      break;
    case GameModes::Companion:
      rewardOffSet = 20, enemyDamage = 3.0f, enemyHitPoints = 180.0f;
      InitGameLevel();
      InstanitateCampanion();
      break;
    default:
      rewardOffSet = 10, enemyDamage = 1.0f, enemyHitPoints = 100.0f;
      InitGameLevel();
      break;
  }
}

void GamePlayController::InitTDM() {
  // Team Deathmatch matches are not part of this build yet; a stored mode 4 plays the campaign
  // level with the match's strength instead of leaving the player alone on the map.
  Log::Warning("Team Deathmatch is not available in this build; playing the campaign level instead.");
  InitGameLevel();
}

void GamePlayController::InitGameLevel() {
  if (!startPoints.empty()) {
    Transform* start = startPoints[currentLevelIndex % 10 % startPoints.size()].Get();
    if (start && player) player->transform()->SetPosition(start->position());
  }
  InitLevelEnemies();
}

void GamePlayController::InitLevelEnemies() {
  totalLevelEnemies = currentLevelIndex < static_cast<int>(levelEnemiesCount.size()) ? levelEnemiesCount[currentLevelIndex] : 0;
  UpdateEnemiesText();
  StartRoutine("SpawnLevelEnemies", SpawnLevelEnemies());
}

// ---------------------------------------------------------------- enemy placement

Routine GamePlayController::SpawnLevelEnemies() {
  co_await Wait(0.25f);
  int n = totalLevelEnemies;
  int s = static_cast<int>(enemyAttributes.size());
  if (n > s) {
    for (int i = 0; i < s; ++i) {
      InstanitateEnemy(GetRandomEnemy(), enemyAttributes[i]);
      co_await Wait(0.25f);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      InstanitateEnemy(GetRandomEnemy(), enemyAttributes[i]);
      co_await Wait(0.25f);
    }
    allEnemiesInstantiated = true;
    // The last soldier may already have fallen before the batch was counted as placed.
    CheckLevelStatus();
  }
}

Routine GamePlayController::SpawnRemainingEnemies() {
  int remain = totalLevelEnemies - static_cast<int>(enemyAttributes.size());
  co_await Wait(0.25f);
  for (int i = 0; i < remain && i < static_cast<int>(enemyAttributes.size()); ++i) {
    InstanitateEnemy(GetRandomEnemy(), enemyAttributes[i]);
    co_await Wait(0.25f);
  }
  allEnemiesInstantiated = true;
  CheckLevelStatus();
}

TemplateRef GamePlayController::GetRandomEnemy() {
  if (enemies.empty()) return {};
  return enemies[Random::Range(0, static_cast<int>(enemies.size()))];
}

SceneObject* GamePlayController::InstanitateEnemy(const TemplateRef& enemy, EnemyAttributes& attri) {
  Vec3 at = attri.spawnPoint ? attri.spawnPoint->position() : Vec3{0, 0, 0};
  SceneObject* soldier = Instantiate(enemy, at, Math::Identity);
  if (!soldier) return nullptr;
  AI* ai = soldier->GetComponent<AI>();
  if (attri.walkOnPatrol && !attri.wayPoints) {
    waypointsCount = Random::Range(2, 4);
    MakeRandomWayPoints(attri.spawnPoint.Get());
    attri.wayPoints = newWaypoints;
  }
  if (ai) ai->SetMyReady(attri);
  ResetAttributes();
  return soldier;
}

void GamePlayController::MakeRandomWayPoints(Transform* trans) {
  Vec3 origin = trans ? trans->position() : Vec3{0, 0, 0};
  SceneObject* route = Instantiate(wayPointGroup, origin, Math::Identity);
  if (!route) return;
  WaypointSet* set = route->GetComponent<WaypointSet>();
  int i = 0;
  while (waypointsCount > 0) {
    --waypointsCount;
    float radius = static_cast<float>(Random::Range(min_PointOffset, max_PointOffset));
    Vec3 centre = i == 0 ? origin : randomPoints[i - 1];
    Vec3 p = RandomNavmeshLocation(radius, centre);
    randomPoints.push_back(p);
    SceneObject* marker = Instantiate(itemPoint, p, Math::Identity);
    if (marker) {
      marker->name = "WayPoint" + std::to_string(i);
      marker->transform()->SetParent(route->transform(), true);
      if (set) set->wayPoints.push_back(Ref<Transform>(marker->transform()));
    }
    ++i;
  }
  newWaypoints = set;
}

Vec3 GamePlayController::RandomNavmeshLocation(float radius, Vec3 pos) {
  Vec3 q = pos + radius * Random::insideUnitSphere();
  NavHit hit = Navigation::SamplePosition(q, radius, 1);
  return hit.hit ? hit.position : Vec3{0, 0, 0};
}

void GamePlayController::ResetAttributes() {
  newWaypoints.Reset();
  randomPoints.clear();
  waypointsCount = 0;
}

void GamePlayController::InstanitateCampanion() {
  if (playerCompanions.empty()) return;
  const TemplateRef& t = playerCompanions[Random::Range(0, static_cast<int>(playerCompanions.size()))];
  Vec3 near = fps ? fps->transform()->position() : (player ? player->transform()->position() : Vec3{});
  Vec3 p = RandomNavmeshLocation(5, near);
  SceneObject* companion = Instantiate(t, p, Math::Identity);
  if (!companion) return;
  if (AI* ai = companion->GetComponent<AI>()) ai->SetPlayerCampanionStat();
}

// ---------------------------------------------------------------- kills and mission end

void GamePlayController::UpdateEnemiesText() {
  if (Text* t = txt_TotalEnemies.Get()) t->text = std::to_string(totalEnemiesKilledCount) + "/" + std::to_string(totalLevelEnemies);
}

void GamePlayController::SetEnemiesKilledCount() {
  ++countForDeathSounds;
  ++totalEnemiesKilledCount;
  UpdateEnemiesText();
  if (countForDeathSounds >= 3) {
    Invoke("PlaySoundOnEnemyDeath", 0.5f, [this] { PlaySoundOnEnemyDeath(); });
    countForDeathSounds = 0;
  }
  if (allEnemiesInstantiated) {
    CheckLevelStatus();
  } else if (totalEnemiesKilledCount == static_cast<int>(enemyAttributes.size()) - 1) {
    StartRoutine("SpawnRemainingEnemies", SpawnRemainingEnemies());
  }
}

void GamePlayController::PlaySoundOnEnemyDeath() {
  if (enemyDown.empty() || !audioSource) return;
  audioSource->PlayOneShot(enemyDown[Random::Range(0, static_cast<int>(enemyDown.size()))]);
}

void GamePlayController::SetHeadShotCount() {
  ShowObject(headShot, true);
  Invoke("Disable", 2.0f, [this] { Disable(); });
}

void GamePlayController::Disable() { ShowObject(headShot, false); }

void GamePlayController::CheckLevelStatus() {
  if (totalEnemiesKilledCount >= totalLevelEnemies && missionOutcome == MissionState::none) {
    // The first end sequence to start decides the mission: a death during the 5 s before the
    // completion screen no longer fails it, and a last kill after the player died wins nothing.
    missionOutcome = MissionState::completed;
    StartRoutine("MissionComplete", MissionComplete());
  }
}

void GamePlayController::OnGameFail() {
  if (missionOutcome != MissionState::none) return;
  missionOutcome = MissionState::failed;
  StartRoutine("MissionFailed", MissionFailed());
}

Routine GamePlayController::MissionComplete() {
  co_await Wait(1.5f);
  if (audioSource) audioSource->PlayOneShot(sfx_LevelFinish);
  co_await Wait(3.5f);
  // The level's status, the next level's unlock, the bonuses and the reward land together: a
  // game killed in between keeps all of them or none.
  Prefs::Batch batch(Prefs::Current());
  if (currentLevelIndex == 2) {
    GC::SetintegerGameValue(WeaponName(GameWeapons::rifle_M4), 1);
    GC::SetintegerGameValue(GC::gameSelectedWeapon, static_cast<int>(GameWeapons::rifle_M4));
    ShowObject(levelEndReward, true);
    ShowObject(pnlWeapon, true);
  } else if (currentLevelIndex == 4) {
    GC::SetVariableIntegerGameValue(GC::gameGoldKey, 2000);
    ShowObject(levelEndReward, true);
    ShowObject(pnlCoin, true);
  }
  InitUIAccordingToMissionState(MissionState::completed);
  InitLevelEndReward();
}

Routine GamePlayController::MissionFailed() {
  co_await Wait(1.0f);
  Prefs::Batch batch(Prefs::Current());
  InitUIAccordingToMissionState(MissionState::failed);
  InitLevelEndReward();
}

std::string GamePlayController::LevelEventSuffix() const {
  return "_in_Environment_" + std::to_string(GC::GetGameIntegerGameValue(GC::gameSelectedEnvironment)) + "_of_Mode_" +
         std::to_string(GC::GetGameIntegerGameValue(GC::gameModeKey));
}

void GamePlayController::InitUIAccordingToMissionState(MissionState state) {
  switch (state) {
    case MissionState::failed: {
      ShowObject(scrnFader, true);
      for (AI* ai : Engine::Get().FindObjectsOfType<AI>()) ai->gameObject()->SetActive(false);
      if (scrnLevelEnd)
        if (auto* s = scrnLevelEnd->GetComponent<AudioSource>()) s->clip = lose;
      ShowObject(btnNext, false);
      ShowObject(btnDoubleReward, false);
      ShowObject(labelComplete, false);
      ShowObject(labelFail, true);
      ShowObject(scrnLevelEnd, true);
      ++currentLevelIndex;
      SendEvent("Game_Level_" + std::to_string(currentLevelIndex) + "_Failed" + LevelEventSuffix());
      break;
    }
    case MissionState::completed: {
      ShowObject(scrnFader, true);
      if (scrnLevelEnd)
        if (auto* s = scrnLevelEnd->GetComponent<AudioSource>()) s->clip = win;
      ShowObject(btnNext, true);
      ShowObject(labelComplete, true);
      ShowObject(labelFail, false);
      ShowObject(scrnLevelEnd, true);
      UnlockNextLevel();
      ShowObject(btnDoubleReward, RewardedVideoLoaded());
      SendEvent("Game_Level_" + std::to_string(currentLevelIndex) + "_Completed" + LevelEventSuffix());
      break;
    }
    case MissionState::paused:
      ShowObject(scrnFader, true);
      Time::SetTimeScale(0);
      ShowObject(scrnPaused, true);
      ShowInterstitialAd();
      break;
    case MissionState::resume:
      ShowObject(scrnFader, false);
      Time::SetTimeScale(1);
      ShowObject(scrnPaused, false);
      InitAutoShootButton();
      break;
    default:
      break;
  }
}

void GamePlayController::UnlockNextLevel() {
  ++currentLevelIndex;
  int n = currentLevelIndex;
  int e = GC::GetGameIntegerGameValue(GC::gameSelectedEnvironment);
  int m = GC::GetGameIntegerGameValue(GC::gameModeKey);
  GC::SetintegerGameValue(LevelStatusKey(e, m, n), static_cast<int>(LevelStatus::completed));
  GC::SetintegerGameValue(LevelStatusKey(e, m, n + 1), static_cast<int>(LevelStatus::unlocked));
}

void GamePlayController::InitLevelEndReward() {
  levelReward = totalEnemiesKilledCount * rewardOffSet;
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, levelReward);
  if (Text* t = txt_TotalGold.Get()) t->text = std::to_string(GC::GetGameIntegerGameValue(GC::gameGoldKey));
  animateRewardCounter = true;
}

void GamePlayController::OnDoubleReward() {
  ShowObject(btnDoubleReward, false);
  // The reward comes when the video ends; by then the player may have left the mission (home in the
  // same frame, or a scene load under the video): a mission that is gone is owed nothing.
  Ref<GamePlayController> self(this);
  if (AdsManager* ads = AdsManager::Instance())
    ads->ShowRewarded([self] {
      if (GamePlayController* gc = self.Get()) gc->DoubleReward();
    });
  GC::PlayButtonSound();
}

void GamePlayController::DoubleReward() {
  int old = levelReward;
  levelReward = 3 * old;
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, 2 * old);
  if (Text* t = txt_TotalGold.Get()) t->text = std::to_string(GC::GetGameIntegerGameValue(GC::gameGoldKey));
  animateRewardCounter = true;
}

void GamePlayController::GiveWeapon(int i) {
  if (!fps) return;
  if (WeaponRack* rack = fps->weaponRack()) rack->GiveWeapon(i);
}

void GamePlayController::GiveWeapon(GameWeapons w) {
  if (!fps) return;
  if (WeaponRack* rack = fps->weaponRack()) GiveWeapon(rack->GetWeaponIndex(w));
}

// ---------------------------------------------------------------- HUD

void GamePlayController::Update() {
  // The HUD's buttons have keys too: pause (and the back key) toggles the pause screen while the
  // mission runs, the medical-kit key uses a kit.
  bool ended = scrnLevelEnd && scrnLevelEnd->activeSelf();
  InputState* input = fps ? fps->input() : nullptr;
  // (Under a full-screen ad the back key belongs to the ad.)
  bool pause = (Input::GetKeyDown(KeyCode::Escape) && !Time::held()) || (input && input->pausePress);
  if (pause && !ended) {
    if (scrnPaused && scrnPaused->activeSelf())
      OnResume();
    else
      OnPause();
  }
  if (input && input->medicalKitPress && !ended) OnMedicalKit();
}

void GamePlayController::LateUpdate() {
  if (PlayerBody* body = fps.Get()) {
    if (Text* t = txt_healthPercentage.Get())
      t->text = std::to_string(static_cast<int>(std::trunc(body->hitPoints))) + "/100";
    if (WeaponUnit* w = curr_Weapon.Get())
      if (Text* t = txt_WeaponAmmo.Get()) t->text = std::to_string(w->bulletsLeft) + "/" + std::to_string(w->ammo);
  }
  if (animateRewardCounter) {
    currentVelocity += Time::deltaTime() / 5.0f;
    float v = Math::Lerp(static_cast<float>(tempReward), static_cast<float>(levelReward), currentVelocity);
    tempReward = static_cast<int>(std::trunc(v));
    if (std::abs(tempReward - levelReward) < 1) {
      tempReward = levelReward;
      animateRewardCounter = false;
    }
    if (Text* t = txt_LevelReward.Get()) t->text = std::to_string(tempReward);
  }
}

void GamePlayController::OnPause() {
  InitUIAccordingToMissionState(MissionState::paused);
  GC::PlayButtonSound();
  SendEvent("Game_Paused");
}

void GamePlayController::OnResume() {
  InitUIAccordingToMissionState(MissionState::resume);
  GC::PlayButtonSound();
}

void GamePlayController::StartLoading(const std::string& scene) {
  ShowObject(scrnLoading, true);
  if (scrnLoading)
    if (auto* loading = scrnLoading->GetComponent<UILoading>()) loading->Init(scene, true);
}

void GamePlayController::OnHome() {
  Time::SetTimeScale(1);
  StartLoading("Main");
  GC::PlayButtonSound();
  SendEvent("Game_Home_Button_Pressed");
}

void GamePlayController::OnReplay() {
  Time::SetTimeScale(1);
  StartLoading(SceneManager::Get().ActiveSceneName());
  GC::PlayButtonSound();
  SendEvent("Game_Level_" + std::to_string(currentLevelIndex) + "_Replayed");
}

void GamePlayController::PlayNextLevel() {
  if (currentLevelIndex < 20) {
    GC::SetintegerGameValue(GC::gameSelectedLevelKey, currentLevelIndex + 1);
    if (GC::SelectionSaved()) StartLoading(SceneManager::Get().ActiveSceneName());
  } else {
    OnHome();
  }
  GC::PlayButtonSound();
}

void GamePlayController::OnMedicalKit() {
  // A dead player is past healing: in the second before the failure screen a kit would be lost.
  if (PlayerBody* body = fps.Get())
    if (!body->IsDead() && body->hitPoints < body->maxHitPoints && GC::GetGameIntegerGameValue(GC::gameMedicalKit) >= 1) {
      ApplyMedicalKit();
      GC::SetVariableIntegerGameValue(GC::gameMedicalKit, -1);
    }
  GC::PlayButtonSound();
}

void GamePlayController::ApplyMedicalKit() {
  PlayerBody* body = fps.Get();
  if (!body) return;
  body->hitPoints += static_cast<float>(Random::Range(20, 30));
  if (body->hitPoints > body->maxHitPoints) body->hitPoints = body->maxHitPoints;
}

void GamePlayController::ZoomToggle() {
  InitSniperZoom(isZoomed);
  isZoomed = !isZoomed;
}

void GamePlayController::InitSniperZoom(bool val) {
  for (auto& o : zoomScrnObjects) ShowObject(o, val);
}

void GamePlayController::SwitchWeapon(int i) {
  if (!fps) return;
  // The selection runs on this controller, so it ends with the mission's controller.
  if (WeaponRack* rack = fps->weaponRack()) StartRoutine("SelectWeapon", rack->SelectWeaponRoutine(i));
}

void GamePlayController::OnAutoShoot() {
  GC::SetintegerGameValue(GC::gameAutoShootKey, GC::GetGameIntegerGameValue(GC::gameAutoShootKey) == 1 ? 0 : 1);
  InitAutoShootButton();
}

void GamePlayController::OnAutoAim() {
  GC::SetintegerGameValue(GC::gameAimAsistKey, GC::GetGameIntegerGameValue(GC::gameAimAsistKey) == 1 ? 0 : 1);
  InitAutoAimButton();
}

void GamePlayController::OnVlaueChanged() {
  if (Slider* s = sldrSenstivity.Get()) GC::SetFloatGameValue(GC::gameSensitivityKey, s->value);
}

void GamePlayController::InitAutoShootButton() {
  bool on = GC::GetGameIntegerGameValue(GC::gameAutoShootKey) == 1;
  ShowObject(autoShootOFF, on);
  ShowObject(autoShootOn, !on);
  for (auto& b : btnsFire) ShowObject(b, !on);
}

void GamePlayController::InitAutoAimButton() {
  bool on = GC::GetGameIntegerGameValue(GC::gameAimAsistKey) == 1;
  ShowObject(autoAimOFF, on);
  ShowObject(autoAimOn, !on);
}

void GamePlayController::ShowInfo() {
  ShowObject(infoAmmo, true);
  Invoke("DelayAmmo", 1.0f, [this] { DelayAmmo(); });
}

void GamePlayController::DelayAmmo() { ShowObject(infoAmmo, false); }

void GamePlayController::SetCurrentWeapon(WeaponUnit* weapon) { curr_Weapon = weapon; }

void GamePlayController::Delay() {
  if (PlayerBody* body = fps.Get()) body->invulnerable = false;
}
