// Settings for a whole panel and everything under it: opacity, whether its controls can be used,
// and whether it takes touches at all. With `blocksRaycasts` off, presses pass through the panel
// to whatever lies beneath, as if it were not there.
#pragma once

#include "platform/core/SceneObject.h"

class PanelGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Starts afresh instead of combining with the groups above.
  bool ignoreParentGroups = false;

  /// The combined settings of every group from `object` up (all on for an object under none).
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect EffectAt(const SceneObject& object);
  /// `outer` combined with the groups on `object` itself (walks down a tree without going up).
  static Effect Combine(const Effect& outer, const SceneObject& object);
};
