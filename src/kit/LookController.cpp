/*
 * Finds an object's look controller and names both sensitivities as component fields; recoil and
 * the forced-move time are not listed.
 */
#include "kit/LookController.h"

#include "platform/scene/ComponentRegistry.h"

LookController* LookController::On(const SceneObject* object) {
  return object ? object->GetComponentInChildren<LookController>(true) : nullptr;
}

SK_COMPONENT(LookController, "LookController") {
  f.Field("sensitivity", &LookController::sensitivity);
  f.Field("sensitivityAmt", &LookController::sensitivityAmt);
}
