// How the weapon in the player's hands moves: it kicks back and up on every shot and settles again
// within about a tenth of a second, shows a muzzle flash, and sways while the player walks. It
// only moves the drawn model (the weapon's "Model" child with all its parts, which exist only to be
// drawn); the weapon's own transform, its aim and the recoil of the view are left alone. The flash
// and the tracers start at the model's "Muzzle" child. Sits on the weapon rack's object.
#pragma once

#include "platform/core/Engine.h"

class MeshRenderer;
class WeaponUnit;

class WeaponKick : public Behaviour {
 public:
  /// How far the model slides back (metres) and tips up (degrees) at the moment of a shot.
  float kickBack = 0.045f;
  float kickPitch = 5.0f;
  /// Seconds the kick takes to settle.
  float recoverTime = 0.1f;
  /// Side-to-side sway while walking, metres at full walking speed, and steps per second.
  float swayAmount = 0.012f;
  float swayRate = 1.7f;
  /// Horizontal speed (metres per second) at which the sway is full.
  float swaySpeed = 4.0f;
  /// Length of the muzzle flash, metres.
  float flashSize = 0.16f;

  /// The kick above a weapon unit (on its rack), or null.
  static WeaponKick* Of(const WeaponUnit& unit);

  /// A shot of `unit` went off now: its model kicks and a flash shows at its muzzle.
  void Shot(const WeaponUnit& unit);
  /// Where the drawn barrel of `unit` ends, world space; the unit's position when it has no model.
  Vec3 MuzzlePoint(const WeaponUnit& unit) const;
  /// How much of the last kick is left, 1 right after the shot to 0 once settled.
  float KickAmount() const;

  void LateUpdate() override;
  void OnDisable() override;

  const char* TypeName() const override { return "WeaponKick"; }

 private:
  /// The weapon's drawn model: its child "Model", else the object of its first MeshRenderer.
  static Transform* ModelOf(const WeaponUnit& unit);
  void Restore();

  float shotTime_ = -1000;
  float swayPhase_ = 0;
  float swayWeight_ = 0;
  Ref<WeaponUnit> unit_;  // the weapon in hand when the model was looked up
  Ref<Transform> model_;
  Vec3 restOffset_{0.0f};
  Quat restRotation_{1, 0, 0, 0};
};
