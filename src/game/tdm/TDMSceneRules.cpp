// The Team Deathmatch roster's data rules, run by `skirmish --check-scenes` on every scene file:
// every TDMTeams can fill both teams (pools non-empty, pictures present, names enough for the
// companions, no more opponents than the smallest opponent pool names), and the menu scene has
// exactly one, on its TDMTeams screen, which stops it when the screen is left.
#include "game/tdm/TDMTeams.h"
#include "game/ui/UIManager.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneManager.h"

namespace {
int CheckRoster(const std::string& file, int sceneId) {
  int broken = 0;
  const std::vector<TDMTeams*> rosters = SceneManager::ObjectsInScene<TDMTeams>(sceneId);
  for (TDMTeams* roster : rosters)
    for (const std::string& problem : roster->RosterProblems())
      broken += SceneManager::RuleBroken(file, "TDMTeams on \"" + roster->gameObject()->name + "\": " + problem);

  if (SceneManager::ObjectsInScene<UIManager>(sceneId).empty()) return broken;  // not a menu scene
  if (rosters.size() != 1)
    return broken + SceneManager::RuleBroken(file, "the menu has " + std::to_string(rosters.size()) +
                                                       " TDMTeams; the mode screen's TDM button fills exactly one");
  UIScreen* screen = rosters[0]->gameObject()->GetComponentInParent<UIScreen>(true);
  if (!screen || screen->screenID != UIScreenType::TDMTeams)
    return broken + SceneManager::RuleBroken(file, "the TDMTeams is not on the TDMTeams screen, so the TDM button shows an empty screen");
  bool stops = false;
  for (const UiCall& call : screen->OnHide.calls) stops = stops || (call.component == "TDMTeams" && call.method == "StopAssigning");
  if (!stops)
    broken += SceneManager::RuleBroken(file, "the TDMTeams screen's OnHide does not call TDMTeams.StopAssigning, so a player who "
                                             "leaves the screen is still carried into the match");
  return broken;
}
}  // namespace

SK_REGISTRATION(TDMSceneRules) { SceneManager::AddDataRule("team deathmatch roster", CheckRoster); }
