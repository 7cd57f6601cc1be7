// The level screen: shows the chosen environment's page of level buttons and refreshes each
// button's look from its stored status. Runs each time the screen is shown (its show event).
#pragma once

#include <string>
#include <vector>

#include "game/ui/ItemLevel.h"
#include "platform/core/Engine.h"
#include "platform/scene/Fields.h"

/// One environment's page of the level screen (the record's name is historical: it describes an
/// environment, not a game mode).
struct GameMode {
  std::string name;  // label in the scene file only
  Ref<SceneObject> pnlLevels;
  std::vector<Ref<ItemLevel>> levels;

  static void DescribeFields(Fields<GameMode>& f) {
    f.Field("name", &GameMode::name);
    f.Field("pnlLevels", &GameMode::pnlLevels);
    f.Field("levels", &GameMode::levels);
  }
};

class LevelSelection : public Behaviour {
 public:
  /// Indexed by environment number.
  std::vector<GameMode> environments;

  /// Shows the page of the stored environment, every other page hidden, and refreshes its items.
  void InitModeLevels();
};
