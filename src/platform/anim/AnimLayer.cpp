/*
 * Makes the animator known to the scene system as a component.
 */
#include "platform/anim/AnimLayer.h"

#include "platform/scene/Registration.h"

void RegisterAnimLayer() {
  SK_REGISTER(Animator);
}
