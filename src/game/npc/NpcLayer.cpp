/*
 * Registers the AI component with the platform's scene registration.
 */
#include "game/npc/NpcLayer.h"

#include "platform/scene/Registration.h"

void RegisterNpcLayer() {
  SK_REGISTER(AI);
}
