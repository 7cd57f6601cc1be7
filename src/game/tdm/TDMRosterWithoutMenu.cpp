/*
 * Builds the roster panel from its template for a moment, has its TDMTeams draw and hand over both
 * teams in one call, and then discards the objects.
 */
#include "game/tdm/TDMRosterWithoutMenu.h"

#include "game/tdm/TDMTeams.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

bool HandOverTDMRosterWithoutMenu() {
  Engine& engine = Engine::Get();
  // Built under an inactive holder, so none of the panel wakes, starts or draws.
  SceneObject* holder = engine.CreateObject("TDMRosterWithoutMenu");
  holder->SetActive(false);
  SceneObject* panel = Instantiate(kTDMRosterTemplate, Vec3(0), Math::Identity, holder->transform());
  TDMTeams* teams = panel ? panel->GetComponentInChildren<TDMTeams>(true) : nullptr;
  bool handed = false;
  if (!panel) {
    Log::Error(std::string("The match has no roster: the template \"") + kTDMRosterTemplate + "\" could not be made (see above).");
  } else if (!teams) {
    Log::Error(std::string("The match has no roster: the template \"") + kTDMRosterTemplate + "\" carries no TDMTeams.");
  } else {
    handed = teams->AssignAtOnce();
  }
  // Reached on every path, so a failure leaves no holder behind either. The teams outlive the
  // panel because GameConfiguration shares ownership of the lists.
  engine.Destroy(holder);
  return handed;
}
