// One hit as the kit passes it from whatever dealt it (a weapon unit, a soldier's gun, an explosion)
// to whatever takes it (a soldier's hit zone, the player's body, a practice target).
// Plain data; the receiver decides what the hit does.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

struct DamageInfo {
  float amount = 0;
  Vec3 point{0.0f};             ///< where it struck, world space
  Vec3 direction{0.0f};         ///< unit, the way the hit travels
  Ref<SceneObject> attacker;    ///< the shooter's object (the player's, or a soldier's); may be empty
  Vec3 attackerPosition{0.0f};  ///< where the shooter stood when the hit was dealt
  bool byPlayer = false;        ///< the player dealt it
  bool explosion = false;
  float force = 0;              ///< push along `direction`, for whatever reacts to it
  Ref<SceneObject> bodyPart;    ///< the object whose collider was struck
};

/// Anything a shot can hurt. Hit zones, the player's body and practice targets implement it; a
/// weapon looks for it on the struck object and then on its parents.
class Damageable {
 public:
  virtual ~Damageable() = default;
  virtual void ApplyDamage(const DamageInfo& hit) = 0;
};
