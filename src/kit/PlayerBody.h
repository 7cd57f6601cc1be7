// The player's body: hit points and death, invulnerability, the crosshair animator, the use action,
// and the per-frame order of the player's side of the kit. In each frame the body first points the
// weapons along the camera, lets the game's additions run (they may force this frame's fire control),
// handles the use control, and only then runs the weapon rack, so the weapon reads the settled fire
// control. The death is reported to the game once per life.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/Damage.h"
#include "kit/Layers.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Fields.h"

class Animator;
class CameraRig;
class InputState;
class PlayerBody;
class PlayerMover;
class ScreenFade;
class WeaponRack;
class WeaponUnit;

/// The game's additions to the body's frame: a component on the player object that implements this
/// is called first in the body's update and last in its late update.
class PlayerBodyAddition {
 public:
  virtual ~PlayerBodyAddition() = default;
  virtual void BodyUpdate(PlayerBody& /*body*/) {}
  virtual void BodyLateUpdate(PlayerBody& /*body*/) {}
};

class PlayerBody : public Behaviour, public Damageable {
 public:
  float hitPoints = 100;
  float maxHitPoints = 100;
  /// Hits do nothing while set (the first seconds after a respawn).
  bool invulnerable = false;
  /// What the player's shots and aim ray hit: level, cover and the soldiers' hit zones.
  uint32_t bulletMask = Layers::PlayerBulletMask;
  /// What the aim-assist ray hits: level and cover (so walls stop it) and the aim-assist markers.
  uint32_t bulletMaskAim = Layers::PlayerAimAssistMask;
  /// The crosshair's animator; its boolean "aimed" says the crosshair rests on an enemy.
  Ref<Animator> crosshairAnimator;
  /// Reach of the use control, metres, and the layers a used thing must be on.
  float useReach = 3;
  uint32_t useLayers = LayerBit(Layers::HitZone);
  /// The player's screen fade, and the template a fresh one is made from.
  Ref<ScreenFade> screenFade;
  TemplateRef fadeTemplate;
  AudioClipRef painSound;
  AudioClipRef dieSound;

  /// Hits of the last aim ray, aim-assist ray and use ray (empty when the ray found nothing).
  std::optional<RaycastHit> aimHit;
  std::optional<RaycastHit> aimAssistHit;
  std::optional<RaycastHit> useHit;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  /// A hit on the player (a soldier's shot). Ignored while dead or invulnerable; the hit that brings
  /// the hit points to 0 or below kills.
  void ApplyDamage(const DamageInfo& hit) override;
  /// Dead since the last death, until the hit points are restored to the maximum (a respawn does
  /// that; a medical kit's few points on a dead body do not bring it back).
  bool IsDead() const { return dead_; }

  CameraRig* cameraRig() const;
  /// The main camera's transform (the view the aim rays start from).
  Transform* mainCamera() const;
  WeaponRack* weaponRack() const;
  /// The weapon in hand, or null.
  WeaponUnit* CurrentWeapon() const;
  InputState* input() const;
  PlayerMover* mover() const;
  /// Where aim rays start and which way the weapon in hand points.
  Vec3 AimOrigin() const;
  Vec3 AimDirection() const;

  /// Fades the player's screen to black over `seconds` (stopping any fade under way); the end of the
  /// fade-out is reported to the game. Makes the fade from `fadeTemplate` when the player has none.
  void FadeOut(float seconds);
  /// Makes a fresh fade from `fadeTemplate` and fades in from black over `seconds`.
  void FadeIn(float seconds);

 private:
  void Die();
  void Revive();
  void UseAction();
  void Play(const AudioClipRef& clip);
  bool dead_ = false;
};
