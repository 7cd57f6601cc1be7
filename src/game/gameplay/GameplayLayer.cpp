/*
 * Names each registration of the gameplay layer in one call, components first, data rules last.
 */
#include "game/gameplay/GameplayLayer.h"

#include "platform/scene/Registration.h"

void RegisterGameplayLayer() {
  SK_REGISTER(EnemySpawner);
  SK_REGISTER(GamePlayController);

  SK_REGISTER(GamePlayControllerMethods);

  SK_REGISTER(GameplaySceneRules);
  SK_REGISTER(TDMMatchRules);
}
