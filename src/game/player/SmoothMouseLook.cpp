/*
 * Accumulates look input into yaw and pitch, adds recoil and turns the camera to the result. Start
 * finds the rig, the input and the body and takes the base rotation; Update then builds the
 * player's own aim and blends the view towards it, from the aim-assist target if one is held.
 * Other components set or clear that target, but Update decides whether it may still pull.
 * Enabling a controller publishes it through an engine service, which Current reads.
 */
#include "game/player/SmoothMouseLook.h"

#include <cmath>

#include "game/foundation/GameConfiguration.h"
#include "kit/CameraRig.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/PlayerBody.h"
#include "platform/core/Time.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"

using GC = GameConfiguration;

SK_COMPONENT(SmoothMouseLook, "SmoothMouseLook") {
  f.Field("sensitivity", &SmoothMouseLook::sensitivity);
  f.Field("minimumX", &SmoothMouseLook::minimumX);
  f.Field("maximumX", &SmoothMouseLook::maximumX);
  f.Field("minimumY", &SmoothMouseLook::minimumY);
  f.Field("maximumY", &SmoothMouseLook::maximumY);
  f.Field("smoothSpeed", &SmoothMouseLook::smoothSpeed);
  f.Field("dzAiming", &SmoothMouseLook::dzAiming);
  f.Field("invertVerticalLook", &SmoothMouseLook::invertVerticalLook);
  f.Field("thirdPerson", &SmoothMouseLook::thirdPerson);
  f.Field("assistReleaseAngle", &SmoothMouseLook::assistReleaseAngle);
}

SmoothMouseLook* SmoothMouseLook::Current() { return Engine::Get().Service<CurrentLook>().look.Get(); }

float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
  // The remainder keeps its sign, so 365 becomes 5 and -365 becomes -5. With limits of -360 and
  // 360 the yaw therefore wraps round and is not stopped.
  angle = std::fmod(angle, 360.0f);
  return Math::Clamp(angle, min, max);
}

void SmoothMouseLook::Awake() {
  if (!myTransform) myTransform = transform();
}

void SmoothMouseLook::OnEnable() { Engine::Get().Service<CurrentLook>().look = this; }

void SmoothMouseLook::Start() {
  // A rig on this object is preferred to the main one. Without a rig or a player object,
  // inputState stays as it was, and an empty one makes Update read zero look input.
  CameraRig* rig = gameObject()->GetComponent<CameraRig>();
  if (!rig) rig = CameraRig::Main();
  if (rig) playerObj = rig->playerObj;
  if (SceneObject* player = playerObj.Get()) {
    inputState = player->GetComponent<InputState>();
    playerBody = player->GetComponent<PlayerBody>();
  }
  sensitivity = GC::GetFloatGameKeyValue(GC::gameSensitivityKey);
  if (auto* body = gameObject()->GetComponent<Rigidbody>()) body->freezeRotation = true;
  if (Transform* parent = myTransform ? myTransform->parent() : nullptr) {
    Vec3 e = parent->eulerAngles();
    // The parent's roll is left out so that the view starts level.
    originalRotation = Math::Euler(e.x, e.y, 0);
  }
  // Update scales the input by sensitivityAmt, not by sensitivity, so it has to be seeded here.
  sensitivityAmt = sensitivity;
  TouchControls::SetPointerVisible(false);
}

void SmoothMouseLook::Update() {
  float timeScale = Time::timeScale();
  float smoothDt = Time::smoothDeltaTime();
  // Leaving here while paused frees the pointer for menus and also keeps the division by timeScale
  // below away from zero.
  if (timeScale == 0 || smoothDt == 0) {
    TouchControls::SetPointerLock(false);
    TouchControls::SetPointerVisible(true);
    return;
  }
  TouchControls::SetPointerLock(true);
  TouchControls::SetPointerVisible(false);

  InputState* input = inputState.Get();
  float lookX = input ? input->lookX : 0.0f;
  float lookY = input ? input->lookY : 0.0f;
  float stepX = lookX * sensitivityAmt * timeScale;
  float stepY = lookY * sensitivityAmt * timeScale;

  float previousX = rotationX;
  if (!dzAiming) {
    rotationX += stepX;
    rotationY += invertVerticalLook ? -stepY : stepY;
  }
  // Recoil that would carry the view past a limit becomes part of the player's own aim.
  if (maximumY - stepY < recoilY) {
    // Moving the recoil into rotationY and zeroing recoilY leaves their sum unchanged, so the view
    // does not jump.
    rotationY += recoilY;
    recoilY = 0;
  }
  if (maximumX - stepX < recoilX) {
    rotationX += recoilX;
    recoilX = 0;
  }
  rotationX = ClampAngle(rotationX, minimumX, maximumX);
  // The limits are shifted by the recoil so that the sum of both stays in range: with a maximum of
  // 85 and a recoil of 5, rotationY stops at 80.
  rotationY = ClampAngle(rotationY, minimumY - recoilY, maximumY - recoilY);
  inputY = rotationY + recoilY;

  xQuaternion = Math::AngleAxis(rotationX + recoilX, Math::Up);
  yQuaternion = Math::AngleAxis(rotationY + recoilY, -Math::Right);
  // DeltaAngle takes the short way round: a yaw that goes from 359 to 362 is wrapped to 2, and the
  // change still reads 3, not -357.
  horizontalDelta = Math::DeltaAngle(previousX, rotationX);

  if (thirdPerson) return;
  Transform* view = myTransform.Get();
  if (!view) return;

  Quat aim = originalRotation * xQuaternion * yQuaternion;
  Quat result;
  // For 0.1 s after playerMovedTime the view takes the aim directly, with neither smoothing nor
  // the pull.
  if (Time::time() - playerMovedTime > 0.1f) {
    if (target && GC::GetGameIntegerGameValue(GC::gameAimAsistKey) == 1) {
      if (TargetStillInReach(view->position(), aim))
        AutoAim();
      else
        ExitAimAssistant();
    }
    // AutoAim has to run before this line, which reads the view's rotation as the starting point.
    // At 60 frames per second, normal time and a smoothSpeed of 0.35 the view goes 35% of the way,
    // so an aim 10 degrees off the target ends 3.5 degrees off it.
    result = Math::Slerp(view->rotation(), aim, smoothSpeed * smoothDt * 60.0f / timeScale);
  } else {
    result = aim;
  }
  // Rebuilding the rotation from pitch and yaw alone removes any roll the blend introduced.
  Vec3 e = Math::EulerAngles(result);
  view->SetRotation(Math::Euler(e.x, e.y, 0));
}

void SmoothMouseLook::LateUpdate() { sensitivity = GC::GetFloatGameKeyValue(GC::gameSensitivityKey); }

void SmoothMouseLook::InitAimAssistTarget(Transform* t) {
  if (target != t) target = t;
}

void SmoothMouseLook::ExitAimAssistant() { target.Reset(); }

bool SmoothMouseLook::TargetStillInReach(Vec3 eye, Quat aim) const {
  Transform* t = target.Get();
  if (!t) return false;
  Vec3 to = t->position() - eye;
  float distance = glm::length(to);
  // This close the direction means nothing, and dividing by a zero distance would spoil it, so the
  // target counts as reached.
  if (distance < 0.01f) return true;
  Vec3 direction = to / distance;
  // Rounding can push the dot product just past 1, where acos returns NaN; the clamp prevents
  // that.
  float cosine = Math::Clamp(glm::dot(aim * Math::Forward, direction), -1.0f, 1.0f);
  if (std::acos(cosine) * Math::Rad2Deg > assistReleaseAngle) return false;
  // Soldiers' hit zones and markers are on their own layers, so only walls, crates and the ground
  // count here.
  return !Physics::Raycast(eye, direction, distance, Layers::Solid, QueryTriggers::Ignore);
}

void SmoothMouseLook::AutoAim() {
  Transform* view = myTransform.Get();
  Transform* t = target.Get();
  if (!view || !t) return;
  view->LookAt(t->position());
}
