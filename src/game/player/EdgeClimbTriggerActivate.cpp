/*
 * Enables the referenced box collider each time a collider enters this volume, whatever it belongs
 * to; an empty reference does nothing.
 */
#include "game/player/EdgeClimbTriggerActivate.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(EdgeClimbTriggerActivate, "EdgeClimbTriggerActivate") {
  f.Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::OnTriggerEnter(Collider* /*other*/) {
  if (BoxCollider* box = triggerToActivate.Get()) box->SetEnabled(true);
}
