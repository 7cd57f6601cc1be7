// A soldier's gun: one hit-scan shot per Fire towards the point the soldier's agent aims at, with
// the gun's own spread, a clip that empties and reloads, and a shortest interval between shots.
// It hurts whatever it strikes first that can take damage: the player's body or another soldier's
// hit zone. It never hits its own soldier.
#pragma once

#include <cstdint>

#include "kit/Damage.h"
#include "kit/Layers.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"

class SoldierAgent;

class NpcGun : public Behaviour {
 public:
  /// Team Deathmatch member index (its team's list); set by the match's spawner.
  int id = 0;
  float damage = 10;
  /// Largest angle off the aim line, degrees.
  float spread = 2.5f;
  /// Shortest time between two shots, seconds.
  float fireInterval = 0.12f;
  int bulletsPerClip = 30;
  int bulletsLeft = 30;
  /// Reserve cartridges; -1 never runs out.
  int ammo = -1;
  float reloadTime = 2.2f;
  float range = 200;
  float force = 2;
  /// Where the shots of a gun without a soldier leave the barrel (a soldier shoots from its eye).
  Ref<Transform> muzzle;
  uint32_t bulletMask = Layers::SoldierBulletMask;
  AudioClipRef fireSound;
  float fireVolume = 0.9f;
  AudioClipRef reloadSound;
  float reloadVolume = 0.7f;

  // --- state ---
  bool reloading = false;
  float lastFireTime = -1000;
  int shotsFired = 0;
  /// Where the last shot went (tests and the debug dump read these).
  Vec3 lastShotOrigin{0.0f}, lastShotDirection{0.0f};
  Ref<SceneObject> lastShotStruck;

  /// Fires one shot if there are cartridges in the clip, no reload is running and the fire interval
  /// has passed; otherwise does nothing. True when a shot was fired.
  bool Fire();
  /// Starts a reload now (when the clip is not full and there is a reserve).
  void Reload();

  const char* TypeName() const override { return "NpcGun"; }

 private:
  SoldierAgent* Agent() const;
  Routine Reloading();
};

/// The thing a shot that struck `object` hurts: a Damageable on it or on its nearest parent.
Damageable* FindDamageable(SceneObject* object);
