// Where a soldier's death and a head shot go: in a campaign mission to the mission's kill count and
// the lifetime counters, in a Team Deathmatch to the match's two kill entry points by who killed
// whom. The kit reports through its soldier hooks; this is the game's side of them.
#pragma once

#include "kit/KitHooks.h"

class SoldierDeathRouting : public SoldierHooks {
 public:
  void SoldierKilled(NpcHealth* victim, SceneObject* killer, bool byPlayer) override;
  void HeadShot() override;

  /// The running engine's routing.
  static SoldierDeathRouting& Instance();
};

/// Makes the routing the kit's soldier hooks unless something else is registered there already
/// (a test's recorder, say). Every agent calls it when it is enabled.
void InstallSoldierDeathRouting();
