/*
 * Registers the box and agent components under the navigation layer.
 */
#include "platform/nav/NavLayer.h"

#include "platform/scene/Registration.h"

void RegisterNavLayer() {
  SK_REGISTER(NavGeometryBox);
  SK_REGISTER(NavMeshAgent);
}
