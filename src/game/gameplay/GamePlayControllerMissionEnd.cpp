// Kill accounting and the two end sequences of a mission: the level's status, unlocks, rewards and
// the end screen, all stored together. The first sequence to start decides the mission.
#include "game/gameplay/GamePlayController.h"

#include "game/ads/Ads.h"
#include "game/foundation/GameConfiguration.h"
#include "game/npc/AI.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponRack.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
using GC = GameConfiguration;
}  // namespace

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
      Ads::SetEvent("Game_Level_" + std::to_string(currentLevelIndex) + "_Failed" + LevelEventSuffix());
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
      ShowObject(btnDoubleReward, Ads::RewardedReady());
      Ads::SetEvent("Game_Level_" + std::to_string(currentLevelIndex) + "_Completed" + LevelEventSuffix());
      break;
    }
    case MissionState::paused:
      ShowObject(scrnFader, true);
      Time::SetTimeScale(0);
      ShowObject(scrnPaused, true);
      Ads::ShowInterstitial();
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
  Ads::ShowRewarded([self] {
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
