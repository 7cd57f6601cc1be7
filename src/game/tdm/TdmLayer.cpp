/*
 * Names the registration units of the Team Deathmatch layer: components first, then bound methods,
 * then the data rule.
 */
#include "game/tdm/TdmLayer.h"

#include "platform/scene/Registration.h"

void RegisterTdmLayer() {
  SK_REGISTER(KillInfoItem);
  SK_REGISTER(MemberItem);
  SK_REGISTER(TDMCompleteScreen);
  SK_REGISTER(TDMHud);
  SK_REGISTER(TDMTeams);
  SK_REGISTER(UITDMMemberStats);

  SK_REGISTER(TDMTeamsMethods);

  SK_REGISTER(TDMSceneRules);
}
