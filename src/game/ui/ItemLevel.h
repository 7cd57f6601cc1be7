// One level button of the level screen: three looks (playable, locked, highlight of a playable
// level) chosen from the level's stored status, and the press that chooses the level and starts
// the loading screen. A completed level's button leaves the panel.
#pragma once

#include "game/foundation/GameData.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

class ItemLevel : public Behaviour {
 public:
  /// Children 0, 1 and 2 of the item, taken when it is created.
  Ref<SceneObject> objUnlocked;
  Ref<SceneObject> objLocked;
  Ref<SceneObject> objHighter;
  /// The button on the item's own object.
  Ref<Button> btnLevel;
  /// Level number, counted from 1.
  int levelIndex = 1;

  void InitLevelItem();
  /// The status under this level's key for the stored environment and mode; level 1 is made
  /// playable unless it was completed.
  LevelStatus GetLevelStatus();
  void OnLevel();

  void Awake() override;

 private:
  void FindParts();
  bool bound_ = false;
};
