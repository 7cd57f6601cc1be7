// The gameplay controller's Team Deathmatch start. The match itself is not in this build yet.
#include "game/gameplay/GamePlayController.h"

#include "platform/core/Log.h"

void GamePlayController::InitTDM() {
  // Team Deathmatch matches are not part of this build yet; a stored mode 4 plays the campaign
  // level with the match's strength instead of leaving the player alone on the map.
  Log::Warning("Team Deathmatch is not available in this build; playing the campaign level instead.");
  InitGameLevel();
}
