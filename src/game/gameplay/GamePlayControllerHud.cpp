// The in-game HUD of a mission: pause and resume, home, replay and next level, the medical kit,
// the sniper zoom, weapon switching, the auto-shoot and aim-assist toggles, and the counters it shows.
#include "game/gameplay/GamePlayController.h"

#include <cmath>

#include "game/ads/Ads.h"
#include "game/foundation/GameConfiguration.h"
#include "game/ui/UILoading.h"
#include "kit/InputState.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {
using GC = GameConfiguration;
}  // namespace

void GamePlayController::Update() {
  // The HUD's buttons have keys too: pause (and the back key) toggles the pause screen while the
  // mission runs, the medical-kit key uses a kit.
  bool ended = scrnLevelEnd && scrnLevelEnd->activeSelf();
  // Without a player body there is no kit input, and only the back key can still pause.
  InputState* input = fps ? fps->input() : nullptr;
  // (Under a full-screen ad the back key belongs to the ad.)
  bool pause = (Input::GetKeyDown(KeyCode::Escape) && !Time::held()) || (input && input->pausePress);
  if (pause && !ended) {
    // The pause screen's own active state decides the direction, so keys and on-screen buttons
    // cannot disagree about whether the game is paused.
    if (scrnPaused && scrnPaused->activeSelf())
      OnResume();
    else
      OnPause();
  }
  if (input && input->medicalKitPress && !ended) OnMedicalKit();
}

void GamePlayController::LateUpdate() {
  if (PlayerBody* body = fps.Get()) {
    // Hit points are cut, not rounded: 57.9 shows as 57, and a living player with 0.4 left reads
    // 0.
    if (Text* t = txt_healthPercentage.Get())
      t->text = std::to_string(static_cast<int>(std::trunc(body->hitPoints))) + "/100";
    if (WeaponUnit* w = curr_Weapon.Get())
      if (Text* t = txt_WeaponAmmo.Get()) t->text = std::to_string(w->bulletsLeft) + "/" + std::to_string(w->ammo);
  }
  if (animateRewardCounter) {
    currentVelocity += Time::deltaTime() / 5.0f;
    // Each frame moves on from the value already shown, with a growing share of the rest, so the
    // count speeds up. Fractions are dropped: at 99 of 100 a share of 0.6 gives 99.6 and stays 99,
    // so the last step waits until the share reaches 1, after 5 seconds of game time.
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
  Ads::SetEvent("Game_Paused");
}

void GamePlayController::OnResume() {
  InitUIAccordingToMissionState(MissionState::resume);
  GC::PlayButtonSound();
}

// Common path of home, replay and next level. The load is started by the loading screen's
// UILoading, so without that screen or component no scene change begins here.
void GamePlayController::StartLoading(const std::string& scene) {
  ShowObject(scrnLoading, true);
  if (scrnLoading)
    if (auto* loading = scrnLoading->GetComponent<UILoading>()) loading->Init(scene, true);
}

void GamePlayController::OnHome() {
  // The pause screen leaves the time scale at 0, so it is restored before the loading starts.
  Time::SetTimeScale(1);
  StartLoading("Main");
  GC::PlayButtonSound();
  Ads::SetEvent("Game_Home_Button_Pressed");
}

void GamePlayController::OnReplay() {
  Time::SetTimeScale(1);
  // The stored level is left alone, so the reloaded scene's InitGame reads the same level again.
  StartLoading(SceneManager::Get().ActiveSceneName());
  GC::PlayButtonSound();
  Ads::SetEvent("Game_Level_" + std::to_string(currentLevelIndex) + "_Replayed");
}

void GamePlayController::PlayNextLevel() {
  // Both end sequences have already moved currentLevelIndex on by one. After level 3 it is 3 and
  // level 4 gets stored; after level 20 it is 20 and the player goes home.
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
      // This call takes a change to the stored count, unlike SetintegerGameValue, which takes the
      // new value.
      GC::SetVariableIntegerGameValue(GC::gameMedicalKit, -1);
    }
  GC::PlayButtonSound();
}

void GamePlayController::ApplyMedicalKit() {
  PlayerBody* body = fps.Get();
  if (!body) return;
  // The sum may pass the maximum and is cut back below: 85 plus 25 gives 110, which becomes 100
  // when that is the maximum.
  body->hitPoints += static_cast<float>(Random::Range(20, 30));
  if (body->hitPoints > body->maxHitPoints) body->hitPoints = body->maxHitPoints;
}

void GamePlayController::ZoomToggle() {
  // The old value is passed before the flip: the first press hides zoomScrnObjects and marks the
  // zoom as on, the next one shows them again.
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
  // Only a stored 1 counts as on; any other value switches to 1. The redraw then reads the key
  // back, so the display follows storage.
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
  // The object named OFF is the one shown while auto-shoot is on, and the manual fire buttons
  // disappear with it. InitAutoAimButton pairs its objects the same way.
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

// LateUpdate reads the ammunition from this reference every frame, so a weapon change needs no
// text update here.
void GamePlayController::SetCurrentWeapon(WeaponUnit* weapon) { curr_Weapon = weapon; }

// Does no waiting itself: it ends the player's invulnerability at the moment it is called.
void GamePlayController::Delay() {
  if (PlayerBody* body = fps.Get()) body->invulnerable = false;
}
