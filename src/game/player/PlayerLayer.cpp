/*
 * Registers the player side's components by type; a component added to this layer needs its own
 * line here.
 */
#include "game/player/PlayerLayer.h"

#include "platform/scene/Registration.h"

void RegisterPlayerLayer() {
  SK_REGISTER(AimAssist);
  SK_REGISTER(AimAssistant);
  SK_REGISTER(AimAssistantExit);
  SK_REGISTER(CrosshairController);
  SK_REGISTER(EdgeClimbTriggerActivate);
  SK_REGISTER(PlayerAim);
  SK_REGISTER(PlayerWeaponStock);
  SK_REGISTER(SmoothMouseLook);
}
