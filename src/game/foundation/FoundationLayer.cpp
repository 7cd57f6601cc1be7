/*
 * Registers GameConfiguration, the one component this layer adds to scenes.
 */
#include "game/foundation/FoundationLayer.h"

#include "platform/scene/Registration.h"

void RegisterFoundationLayer() {
  SK_REGISTER(GameConfiguration);
}
