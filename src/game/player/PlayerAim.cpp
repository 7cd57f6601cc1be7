/*
 * Casts two rays from the player's body and turns what they strike into state on the body, the
 * crosshair animator, the input and the look controller. BodyUpdate casts the aim ray, keeps its
 * hit in aimHit and drives crosshair and auto-fire; BodyLateUpdate casts the aim-assist ray and
 * hands over a target. The two meet in the look controller: a target given in the late update is
 * dropped by the next BodyUpdate whose aim ray strikes nothing.
 */
#include "game/player/PlayerAim.h"

#include "game/foundation/GameConfiguration.h"
#include "game/player/AimAssistant.h"
#include "game/player/SmoothMouseLook.h"
#include "kit/CameraRig.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/NpcHealth.h"  // NpcHitZone.h reads the health inline
#include "kit/NpcHitZone.h"
#include "kit/SoldierAgent.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"

using GC = GameConfiguration;

SK_COMPONENT(PlayerAim, "PlayerAim") {
  f.Field("aimRange", &PlayerAim::aimRange);
  f.Field("assistRange", &PlayerAim::assistRange);
}

SmoothMouseLook* PlayerAim::LookOf(PlayerBody& body) {
  // A look controller under this body's own rig wins; the scene's current one is the fallback when
  // there is no rig or it holds none.
  if (CameraRig* rig = body.cameraRig())
    if (auto* look = rig->gameObject()->GetComponentInChildren<SmoothMouseLook>(true)) return look;
  return SmoothMouseLook::Current();
}

void PlayerAim::BodyUpdate(PlayerBody& body) {
  bool autoShoot = GC::GetGameIntegerGameValue(GC::gameAutoShootKey) == 1;
  InputState* input = body.input();
  Animator* crosshair = body.crosshairAnimator.Get();
  auto setAimed = [&](bool aimed) {
    if (crosshair) crosshair->SetBool("aimed", aimed);
  };
  // Clears fireHold only with auto-shoot on, because otherwise the hold belongs to the player's
  // own input and must not be overwritten.
  auto release = [&] {
    if (autoShoot && input) input->fireHold = false;
    setAimed(false);
    if (GC::GetGameIntegerGameValue(GC::gameAimAsistKey) == 1)
      if (SmoothMouseLook* look = LookOf(body)) look->ExitAimAssistant();
  };

  CameraRig* rig = body.cameraRig();
  if (rig && rig->thirdPersonActive) {
    body.aimHit.reset();
    release();
    return;
  }
  body.aimHit = Physics::Raycast(body.AimOrigin(), body.AimDirection(), aimRange, body.bulletMask, QueryTriggers::Ignore);
  if (!body.aimHit) {
    release();
    return;
  }
  SceneObject* struck = body.aimHit->gameObject();
  // Only an empty ray or third person calls release, so a hit on another layer leaves the
  // crosshair and fireHold as they were.
  if (!struck || struck->layer() != Layers::HitZone) return;
  if (!autoShoot) {
    setAimed(true);
    return;
  }
  // Companions are told apart only on this auto-shoot path, where being aimed at also means being
  // fired at.
  NpcHitZone* zone = struck->GetComponent<NpcHitZone>();
  if (!zone) return;
  SoldierAgent* agent = zone->agent();
  if (agent && agent->IsPlayerCompanion()) return;
  setAimed(true);
  if (input) input->fireHold = true;
}

void PlayerAim::BodyLateUpdate(PlayerBody& body) {
  if (GC::GetGameIntegerGameValue(GC::gameAimAsistKey) != 1) return;
  // QueryTriggers::Hit lets this ray strike trigger volumes, which the aim ray ignores.
  body.aimAssistHit =
      Physics::Raycast(body.AimOrigin(), body.AimDirection(), assistRange, body.bulletMaskAim, QueryTriggers::Hit);
  if (!body.aimAssistHit) return;
  SceneObject* struck = body.aimAssistHit->gameObject();
  if (!struck) return;
  if (auto* marker = struck->GetComponent<AimAssistant>()) {
    if (SmoothMouseLook* look = LookOf(body)) look->InitAimAssistTarget(marker->target.Get());
    marker->TargetAssigned();
  } else if (auto* exit = struck->GetComponent<AimAssistantExit>()) {
    exit->ExitAimassist();
  }
}
