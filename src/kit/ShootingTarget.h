// A practice target: takes hits like a soldier would, counts them and remembers the last one, and
// falls (deactivates) when its hit points run out if told to. For firing ranges and tests.
#pragma once

#include "kit/Damage.h"
#include "platform/core/Engine.h"

class ShootingTarget : public Behaviour, public Damageable {
 public:
  float hitPoints = 100;
  /// Deactivate the target's object when its hit points reach 0.
  bool fallWhenDown = false;
  /// Hits taken, and the last one.
  int hits = 0;
  DamageInfo lastHit;

  void ApplyDamage(const DamageInfo& hit) override;
};
