/*
 * Decides each frame whether the player is zoomed, then applies that to look sensitivity and field
 * of view. The later steps read the weapon only when zoomed is true, which already implies that
 * there is one.
 */
#include "kit/SightZoom.h"

#include "kit/CameraRig.h"
#include "kit/InputState.h"
#include "kit/LookController.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(SightZoom, "SightZoom") { f.Field("zoomSpeed", &SightZoom::zoomSpeed); }

CameraRig* SightZoom::rig() const {
  if (CameraRig* own = gameObject()->GetComponentInParent<CameraRig>()) return own;
  return CameraRig::Main();
}

void SightZoom::Update() {
  CameraRig* camera = rig();
  SceneObject* player = camera ? camera->playerObj.Get() : nullptr;
  PlayerBody* body = player ? player->GetComponent<PlayerBody>() : gameObject()->GetComponentInParent<PlayerBody>();
  InputState* input = body ? body->input() : nullptr;
  WeaponUnit* weapon = body ? body->CurrentWeapon() : nullptr;

  zoomed = input && input->zoomHold && weapon && weapon->canZoom && !weapon->reloading && body && !body->IsDead() &&
           !(camera && camera->thirdPersonActive);

  // Worked out from the base sensitivity each time, so the weapon's factor never builds up over
  // frames.
  if (LookController* look = camera ? LookController::On(camera->gameObject()) : nullptr)
    look->sensitivityAmt = zoomed ? look->sensitivity * weapon->zoomSensitivity : look->sensitivity;

  if (camera) {
    float goal = zoomed ? weapon->zoomFOV : camera->baseFieldOfView;
    // At 180 degrees per second, going from 60 to 42 takes 0.1 s.
    camera->fieldOfView = Math::MoveTowards(camera->fieldOfView, goal, zoomSpeed * Time::deltaTime());
  }
}
