// What the kit's parts share with the component that turns the player's view: the sensitivity the
// sight zoom scales, the recoil offsets the firing weapon adds, and the time the player was last
// moved by force. The game's look controller derives from it; the kit never turns the view itself
// (a scene may carry the plain one where nothing turns the view, as the kit's own test ranges do).
#pragma once

#include "platform/core/Engine.h"

class LookController : public Behaviour {
 public:
  /// Look sensitivity as the player set it.
  float sensitivity = 4;
  /// Sensitivity in effect this frame (the sight zoom lowers it while aiming down the sights).
  float sensitivityAmt = 4;
  /// Recoil offsets of the view, degrees: yaw and pitch (positive kicks up).
  float recoilX = 0;
  float recoilY = 0;
  /// Game time the player was last moved by force (a teleport, a push); the view does not smooth
  /// for a moment after it. A scene's start counts as one, so its first frames follow the input as is.
  float playerMovedTime = 0;

  /// The look controller on `object` or below it (inactive ones included); null when there is none.
  static LookController* On(const SceneObject* object);
};
