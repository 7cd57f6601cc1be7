/*
 * Runs the slide in two stages: Play puts the element at its start at once, then Slide waits,
 * launches the tween and plays the object's sound if it has one. The id kept in tween_ lets a
 * replay or OnDisable cancel a move in flight.
 */
#include "game/ui/UIElementAnimationController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

SK_COMPONENT(UIElementAnimationController, "UIElementAnimationController") {
  f.Field("startPos", &UIElementAnimationController::startPos);
  f.Field("moveToPos", &UIElementAnimationController::moveToPos);
  f.Field("speed", &UIElementAnimationController::speed);
  f.Field("startWait", &UIElementAnimationController::startWait);
  // "type" names the component itself in scene files, so the curve is written as "easeType".
  f.Field("easeType", &UIElementAnimationController::type);
  f.Field("repeat", &UIElementAnimationController::repeat);
}

void UIElementAnimationController::OnEnable() { Play(); }

// Covers each stage the animation can be in: waiting to move, booked to repeat, or moving.
void UIElementAnimationController::OnDisable() {
  StopRoutine("Slide");
  CancelInvoke("Replay");
  if (tween_) Tweens::Cancel(tween_);
  tween_ = 0;
}

void UIElementAnimationController::Play() {
  RectTransform* rect = gameObject()->GetComponent<RectTransform>();
  if (!rect) return;
  if (tween_) Tweens::Cancel(tween_);
  tween_ = 0;
  rect->anchoredPosition = {startPos.x, startPos.y};
  StopRoutine("Slide");
  StartRoutine("Slide", Slide());
  // With repeat set, a Play books the next one, so the cycle goes on until OnDisable cancels
  // "Replay".
  if (repeat) Invoke("Replay", static_cast<float>(Random::Range(3, 6)), [this] { Play(); });
}

Routine UIElementAnimationController::Slide() {
  if (startWait > 0) co_await Wait(startWait);
  RectTransform* rect = gameObject()->GetComponent<RectTransform>();
  if (!rect) co_return;
  tween_ = Tweens::Move(rect, {moveToPos.x, moveToPos.y}, speed, type);
  if (AudioSource* sound = gameObject()->GetComponent<AudioSource>()) sound->Play();
}
