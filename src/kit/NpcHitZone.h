// A body part of a soldier that shots can strike: it scales the player's hits by its multiplier and
// hands every hit to the soldier's health. A zone with a head-shot sound plays it once, for a close
// killing shot by the player, and a zone marked as the head reports that as a head shot.
#pragma once

#include "kit/Damage.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"

class NpcHealth;
class SoldierAgent;

class NpcHitZone : public Behaviour, public Damageable {
 public:
  /// Factor on the player's damage (a soldier's shots pass unchanged).
  float damageMultiplier = 1;
  bool isHeadShot = false;
  AudioClipRef headShotSound;
  float headShotVolume = 1;
  /// The head-shot sound has played (it plays at most once per zone).
  bool headShotPlayed = false;

  /// Closer than this, a killing shot of the player on the zone counts as a head shot.
  static constexpr float kHeadShotRange = 15.0f;

  void Awake() override;
  void ApplyDamage(const DamageInfo& hit) override;

  /// The soldier's health this zone reports to (found among the zone's parents).
  NpcHealth* health() const { return health_.Get(); }
  /// The agent of the zone's soldier, or null.
  SoldierAgent* agent() const;

  const char* TypeName() const override { return "NpcHitZone"; }

 private:
  Ref<NpcHealth> health_;
};
