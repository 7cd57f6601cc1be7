/*
 * Shows the page of level buttons for the stored environment and has each button refresh itself.
 * InitModeLevels hides every page before it checks the number, so an unusable environment leaves
 * no page showing instead of the previous one.
 */
#include "game/ui/LevelSelection.h"

#include "game/foundation/GameConfiguration.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(LevelSelection, "LevelSelection") { f.Field("environments", &LevelSelection::environments); }
SK_REGISTRATION(LevelSelectionMethods) {
  SK_UI_METHOD(LevelSelection, InitModeLevels);
}

void LevelSelection::InitModeLevels() {
  const int env = GameConfiguration::GetGameIntegerGameValue(GameConfiguration::gameSelectedEnvironment);
  for (const GameMode& page : environments)
    if (SceneObject* panel = page.pnlLevels.Get()) panel->SetActive(false);
  // With two pages, 0 and 1 pass while -1 and 2 stop here. This must come before the cast to
  // size_t below, which would turn -1 into a huge index.
  if (env < 0 || env >= static_cast<int>(environments.size())) {
    // Only the environment buttons write the choice; another number comes from an edited save.
    Log::Warning("LevelSelection on \"" + gameObject()->name + "\": the stored environment " + std::to_string(env) +
                 " has no page (the scene lists " + std::to_string(environments.size()) +
                 "); no level is offered. Choose an environment on the environment screen.");
    return;
  }
  const GameMode& page = environments[static_cast<size_t>(env)];
  if (SceneObject* panel = page.pnlLevels.Get()) panel->SetActive(true);
  for (const Ref<ItemLevel>& item : page.levels)
    if (ItemLevel* level = item.Get()) level->InitLevelItem();
}
