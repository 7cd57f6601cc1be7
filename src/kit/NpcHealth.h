// A soldier's hit points, what a hit does to it and how it dies. Every accepted hit is reported to
// the soldier's agent first (it may turn on its attacker); a killing hit runs the death: the agent
// stops, listeners hear of it, the minimap marker goes, the game is told who killed whom, the voice
// stops, the body falls with its colliders moved to layer 0, and the corpse is removed a few seconds
// later so long matches do not pile up bodies.
#pragma once

#include <vector>

#include "kit/Damage.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"

class SoldierAgent;

class NpcHealth : public Behaviour, public Damageable {
 public:
  float hitPoints = 100;
  /// Hit points when the soldier was made ready (taken at start; the 65 % rule of the agent uses it).
  float initialHitPoints = 0;
  /// Seconds the corpse stays before it is removed.
  float corpseTime = 5;
  /// The body that falls over on death; the soldier's own transform when unset.
  Ref<Transform> model;
  /// Seconds the fall takes.
  float fallTime = 0.45f;
  std::vector<AudioClipRef> dieSounds;
  float dieVolume = 0.8f;

  bool dead() const { return dead_; }
  /// Who dealt the killing hit (empty while alive or for a hit from nowhere).
  const DamageInfo& killingHit() const { return killingHit_; }

  void Start() override;
  void ApplyDamage(const DamageInfo& hit) override { TakeHit(hit); }
  /// Applies a hit; true when this hit killed the soldier. A dead soldier, and a companion hit by
  /// the player, ignore the hit entirely.
  bool TakeHit(const DamageInfo& hit);

  SoldierAgent* agent() const;

  const char* TypeName() const override { return "NpcHealth"; }

 private:
  void Die(const DamageInfo& hit);
  Routine Fall();

  bool dead_ = false;
  bool initialTaken_ = false;
  DamageInfo killingHit_;
};
