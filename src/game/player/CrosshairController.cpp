/*
 * Colours the crosshair images by the animator's "aimed" flag. LateUpdate reads the flag each
 * frame and recolours only when it differs from shownAimed_, the state last shown.
 */
#include "game/player/CrosshairController.h"

#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Image.h"

SK_COMPONENT(CrosshairController, "CrosshairController") {
  f.Field("imgsCrossHair", &CrosshairController::imgsCrossHair);
  f.Field("normalcolor", &CrosshairController::normalcolor);
  f.Field("aimedColor", &CrosshairController::aimedColor);
  f.Field("animator", &CrosshairController::animator);
}

void CrosshairController::SetNormalColor() {
  for (auto& image : imgsCrossHair)
    if (image) image->color = normalcolor;
}

void CrosshairController::SetAimedColor() {
  for (auto& image : imgsCrossHair)
    if (image) image->color = aimedColor;
}

void CrosshairController::SetStatus(bool val) {
  for (auto& image : imgsCrossHair)
    if (image) image->SetEnabled(val);
}

void CrosshairController::Start() {
  SetNormalColor();
  // Matches the colour just set, so the first LateUpdate recolours only if the soldier is already
  // aiming.
  shownAimed_ = 0;
}

void CrosshairController::LateUpdate() {
  Animator* a = animator.Get();
  if (!a) return;
  int aimed = a->GetBool("aimed") ? 1 : 0;
  // A colour set from outside therefore stays until the flag next changes.
  if (aimed == shownAimed_) return;
  shownAimed_ = aimed;
  if (aimed)
    SetAimedColor();
  else
    SetNormalColor();
}
