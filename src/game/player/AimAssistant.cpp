/*
 * Registers the aim-assist components with their scene fields and passes their events to the
 * current look controller, if there is one.
 */
#include "game/player/AimAssistant.h"

#include "game/foundation/GameConfiguration.h"
#include "game/player/SmoothMouseLook.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(AimAssistant, "AimAssistant") { f.Field("target", &AimAssistant::target); }

SK_COMPONENT(AimAssistantExit, "AimAssistantExit") { f.Field("isExit", &AimAssistantExit::isExit); }

SK_COMPONENT(AimAssist, "AimAssist") {
  f.Field("target", &AimAssist::target);
  f.Field("isAimAssist", &AimAssist::isAimAssist);
}

void AimAssistantExit::ExitAimassist() {
  if (isExit) return;
  if (SmoothMouseLook* look = SmoothMouseLook::Current()) look->ExitAimAssistant();
  isExit = true;
}

void AimAssistantExit::OnDisable() {
  // isExit is not asked here, so a marker that was already touched still ends the assist when it
  // is disabled.
  if (SmoothMouseLook* look = SmoothMouseLook::Current()) look->ExitAimAssistant();
}

void AimAssist::Start() { GameConfiguration::SetintegerGameValue(GameConfiguration::gameAimAsistKey, 1); }

void AimAssist::LateUpdate() {
  if (Transform* t = target.Get(); t && isAimAssist) transform()->LookAt(t->position());
}
