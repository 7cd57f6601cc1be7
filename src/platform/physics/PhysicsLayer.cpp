/*
 * Hands six physics types to SK_REGISTER, one after another, when RegisterPhysicsLayer is called.
 */
#include "platform/physics/PhysicsLayer.h"

#include "platform/scene/Registration.h"

void RegisterPhysicsLayer() {
  SK_REGISTER(BoxCollider);
  SK_REGISTER(CapsuleCollider);
  SK_REGISTER(CharacterController);
  SK_REGISTER(MeshCollider);
  SK_REGISTER(Rigidbody);
  SK_REGISTER(SphereCollider);
}
