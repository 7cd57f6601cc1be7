/*
 * Lists the animator's scene fields; its named parameters are not among them.
 */
#include "platform/anim/Animator.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(Animator, "Animator") {
  f.Field("controller", &Animator::controller);
  f.Field("speed", &Animator::speed);
}
