/*
 * Runs the player's frame and keeps the dead-or-alive state that gates it. Camera rig, weapon rack
 * and input are looked up on each call instead of being stored, so one swapped during play is
 * picked up. Update and ApplyDamage both compare the hit points with the maximum to end a death,
 * while Die is entered only from ApplyDamage. Screen fades run apart from this state, on a fade
 * that may be made from a template.
 */
#include "kit/PlayerBody.h"

#include "kit/CameraRig.h"
#include "kit/InputState.h"
#include "kit/KitHooks.h"
#include "kit/LookController.h"
#include "kit/PlayerMover.h"
#include "kit/ScreenFade.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/HitSignals.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

SK_COMPONENT(PlayerBody, "PlayerBody") {
  f.Field("hitPoints", &PlayerBody::hitPoints);
  f.Field("maxHitPoints", &PlayerBody::maxHitPoints);
  f.Field("invulnerable", &PlayerBody::invulnerable);
  f.Field("bulletMask", &PlayerBody::bulletMask);
  f.Field("bulletMaskAim", &PlayerBody::bulletMaskAim);
  f.Field("crosshairAnimator", &PlayerBody::crosshairAnimator);
  f.Field("useReach", &PlayerBody::useReach);
  f.Field("useLayers", &PlayerBody::useLayers);
  f.Field("screenFade", &PlayerBody::screenFade);
  f.Field("fadeTemplate", &PlayerBody::fadeTemplate);
  f.Field("painSound", &PlayerBody::painSound);
  f.Field("dieSound", &PlayerBody::dieSound);
}

void PlayerBody::Awake() {
  // The maximum must be positive because reaching it is what ends a death: with 0, a body at 0 hit
  // points would count as restored at once.
  if (maxHitPoints <= 0) {
    Log::Warning("PlayerBody on \"" + gameObject()->name + "\": maxHitPoints " + std::to_string(maxHitPoints) +
                 " is not positive; using 100.");
    maxHitPoints = 100;
  }
  // A body that starts without hit points is dead without Die having run, so no sound plays and
  // the game is not told.
  dead_ = hitPoints <= 0;
}

// Prefers the main rig if it names this body, then a child rig that names this body or nobody, and
// last the main rig whoever it names. The result can be null.
CameraRig* PlayerBody::cameraRig() const {
  if (CameraRig* main = CameraRig::Main(); main && main->playerObj == gameObject()) return main;
  for (CameraRig* rig : gameObject()->GetComponentsInChildren<CameraRig>(true))
    if (rig->playerObj.IsEmpty() || rig->playerObj == gameObject()) return rig;
  return CameraRig::Main();
}

// Falls back to the body's own transform, so callers may use the result without a null check.
Transform* PlayerBody::mainCamera() const {
  CameraRig* rig = cameraRig();
  return rig ? rig->transform() : transform();
}

WeaponRack* PlayerBody::weaponRack() const {
  if (CameraRig* rig = cameraRig())
    if (SceneObject* weapons = rig->weaponObj.Get())
      if (WeaponRack* rack = weapons->GetComponentInChildren<WeaponRack>(true)) return rack;
  return gameObject()->GetComponentInChildren<WeaponRack>(true);
}

WeaponUnit* PlayerBody::CurrentWeapon() const {
  WeaponRack* rack = weaponRack();
  return rack ? rack->CurrentWeaponUnit() : nullptr;
}

InputState* PlayerBody::input() const { return gameObject()->GetComponent<InputState>(); }

PlayerMover* PlayerBody::mover() const { return gameObject()->GetComponent<PlayerMover>(); }

Vec3 PlayerBody::AimOrigin() const { return mainCamera()->position(); }

// With a weapon in hand this is the direction last written to it, which Update refreshes each
// frame, not a fresh reading of the camera.
Vec3 PlayerBody::AimDirection() const {
  if (WeaponUnit* weapon = CurrentWeapon()) return weapon->weaponLookDirection;
  return mainCamera()->forward();
}

void PlayerBody::Update() {
  if (dead_ && hitPoints >= maxHitPoints) Revive();
  WeaponRack* rack = weaponRack();
  Vec3 look = mainCamera()->forward();
  // The additions cast along the weapon's direction, so it points where the camera looks now.
  if (WeaponUnit* weapon = CurrentWeapon()) weapon->weaponLookDirection = look;

  // Additions run before the dead and pause test below, so they are called in those states too.
  // One that is not a Behaviour has no enabled state and is always called.
  for (PlayerBodyAddition* addition : gameObject()->GetComponents<PlayerBodyAddition>())
    if (auto* b = dynamic_cast<Behaviour*>(addition); !b || b->isActiveAndEnabled()) addition->BodyUpdate(*this);

  // Under a full-screen ad or the pause screen the hands stay still too: auto-shoot must not fire
  // through either.
  if (dead_ || Time::held() || Time::timeScale() == 0) return;
  UseAction();
  if (rack && rack->isActiveAndEnabled()) {
    CameraRig* rig = cameraRig();
    // The look direction was read before the additions ran, so a camera turned by one of them
    // reaches the rack a frame later.
    rack->Tick(input(), look, LookController::On(rig ? rig->gameObject() : gameObject()));
  }
}

void PlayerBody::LateUpdate() {
  for (PlayerBodyAddition* addition : gameObject()->GetComponents<PlayerBodyAddition>())
    if (auto* b = dynamic_cast<Behaviour*>(addition); !b || b->isActiveAndEnabled()) addition->BodyLateUpdate(*this);
}

void PlayerBody::UseAction() {
  InputState* in = input();
  if (!in || !in->usePress) return;
  Transform* camera = mainCamera();
  // The ray is cast with the bullet mask and the layer tested afterwards, so a wall in front of a
  // usable thing stops the use instead of being passed through.
  useHit = Physics::Raycast(camera->position(), camera->forward(), useReach, bulletMask);
  if (!useHit) return;
  SceneObject* thing = useHit->gameObject();
  if (!thing || !(LayerBit(thing->layer()) & useLayers)) return;
  if (PlayerUsable* usable = thing->GetComponentInParent<PlayerUsable>()) usable->UsedByPlayer(*this);
}

void PlayerBody::ApplyDamage(const DamageInfo& hit) {
  // A hit can land after the hit points were restored but before the next Update; without this
  // check it would be ignored as a hit on a dead body.
  if (dead_ && hitPoints >= maxHitPoints) Revive();
  if (dead_ || invulnerable || hit.amount <= 0) return;
  // The result is not clamped: 30 hit points less a hit of 45 leave -15.
  hitPoints -= hit.amount;
  HitSignals::PlayerHurt(hit.attackerPosition, hit.attacker != nullptr);
  if (hitPoints <= 0)
    Die();
  else
    Play(painSound);
}

void PlayerBody::Die() {
  // Set first, so a hit arriving during the steps below is ignored and cannot start a second
  // death. The game's hook comes last, when the controls and weapon are already put away.
  dead_ = true;
  Play(dieSound);
  if (Animator* crosshair = crosshairAnimator.Get()) crosshair->SetBool("aimed", false);
  if (InputState* in = input()) in->fireHold = false;
  // The view stays where it fell until the game brings the player back and turns it on again.
  if (CameraRig* rig = cameraRig())
    if (LookController* look = LookController::On(rig->gameObject())) look->SetEnabled(false);
  if (WeaponRack* rack = weaponRack())
    if (WeaponUnit* weapon = rack->CurrentWeaponUnit()) weapon->Holster();
  if (PlayerHooks* hooks = KitHooks::Get().player) hooks->PlayerDied();
}

// Only the flag is cleared; the look control and the weapon stay as Die left them.
void PlayerBody::Revive() { dead_ = false; }

void PlayerBody::Play(const AudioClipRef& clip) {
  if (!clip) return;
  if (AudioSource* source = gameObject()->GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void PlayerBody::FadeOut(float seconds) {
  ScreenFade* fade = screenFade.Get();
  if (!fade && !fadeTemplate.IsEmpty())
    if (SceneObject* made = Instantiate(fadeTemplate, Vec3{0.0f}, Math::Identity)) {
      fade = made->GetComponentInChildren<ScreenFade>(true);
      // Remembered, so the next fade-out reuses this fade instead of making another.
      screenFade = fade;
    }
  if (!fade) {
    // Without a fade the game still has to hear that the screen went dark.
    Log::Warning("PlayerBody on \"" + gameObject()->name + "\" has no screenFade and no fadeTemplate; the fade-out ends at once.");
    if (PlayerHooks* hooks = KitHooks::Get().player) hooks->FadeOutEnded();
    return;
  }
  fade->StopFades();
  fade->Fade(Color{0, 0, 0, 1}, seconds, FadeDirection::Out);
}

void PlayerBody::FadeIn(float seconds) {
  if (fadeTemplate.IsEmpty()) return;
  SceneObject* made = Instantiate(fadeTemplate, Vec3{0.0f}, Math::Identity);
  ScreenFade* fade = made ? made->GetComponentInChildren<ScreenFade>(true) : nullptr;
  if (!fade) return;
  // This fade is not kept in screenFade, so it is told to remove itself when done.
  fade->destroyAfterFadeIn = true;
  fade->Fade(Color{0, 0, 0, 1}, seconds, FadeDirection::In);
}
