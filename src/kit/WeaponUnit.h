// One of the player's weapons: hit-scan firing along the weapon's look direction on the player body's
// bullet mask, fire rate, clip and reserve, reloading, and the recoil it hands to the look controller.
// It fires only while it is the rack's weapon in hand; the rack drives it once per frame after the
// player body has settled this frame's fire control.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

/// The game's weapon catalogue. The kit only carries its numbers; the game names them.
enum class GameWeapons : int32_t;

class InputState;
class PlayerBody;
class WeaponStock;

class WeaponUnit : public Behaviour {
 public:
  // --- identity and stock ---
  /// Which weapon of the catalogue this unit is; −1 for a unit that is not one (empty hands).
  GameWeapons weaponKey = static_cast<GameWeapons>(-1);
  /// The weapon's name, filled when the unit is initialised for play.
  std::string name;
  /// The player carries this weapon (it can be drawn).
  bool haveWeapon = false;
  /// The unit's cartridges have been taken from the stock.
  bool isInitializeStats = false;
  /// Reserve cartridges, cartridges in the clip, and the clip's size.
  int ammo = 0;
  int bulletsLeft = 0;
  int bulletsPerClip = 30;

  // --- tuning (set by the weapon templates) ---
  float damage = 20;
  /// How far a shot reaches, metres.
  float range = 500;
  /// Push of a hit along the shot, for whatever reacts to it.
  float force = 2;
  /// Seconds between shots.
  float fireRate = 0.1f;
  /// Shots per cartridge (a shotgun's pellets), each dealing `damage`.
  int pellets = 1;
  /// Cone half-angle of a shot, degrees: from the hip, zoomed, and added while the player moves.
  float spread = 1.5f;
  float zoomSpread = 0.2f;
  float moveSpread = 1.5f;
  /// Seconds to reload and to draw the weapon.
  float reloadTime = 2.0f;
  float drawTime = 0.4f;
  /// Recoil per shot, degrees: the view kicks up by `recoilPitch` and sideways by up to `recoilYaw`,
  /// and settles back at `recoilRecovery` degrees per second.
  float recoilPitch = 0.6f;
  float recoilYaw = 0.3f;
  float recoilRecovery = 6.0f;
  /// Aiming down the sights: allowed, the field of view then, and the look sensitivity factor.
  bool canZoom = true;
  float zoomFOV = 45;
  float zoomSensitivity = 0.5f;
  /// Shots soldiers cannot hear.
  bool silentShots = false;
  AudioClipRef fireSound;
  AudioClipRef reloadSound;
  AudioClipRef emptySound;

  // --- run-time state ---
  /// The direction the weapon aims, world space (the rack points it along the camera every frame).
  Vec3 weaponLookDirection{0, 0, 1};
  /// Game time of the last shot.
  float shootStartTime = -16;
  bool reloading = false;

  /// Initialises the unit for play: name and cartridges from the game's stock (a weapon pick-up and
  /// the mission start call it); marks it carried.
  void InitWeapon();
  /// Fires one cartridge now if the clip has one: every pellet traced and applied, the stock told,
  /// recoil handed on. Returns whether a shot went off. Ignores the fire rate (callers keep it).
  bool Fire();
  /// Starts reloading when the clip is not full and there is a reserve. Returns whether it started.
  bool StartReload();
  /// Puts the weapon away (stops a reload).
  void Holster();
  /// The frame's update of the weapon in hand: reload, fire by the input's fire control, then the
  /// stock's end-of-update step. `canFire` is false while the weapon is being drawn.
  void Tick(InputState* input, bool canFire);

  /// The player body this weapon belongs to (a parent), or null.
  PlayerBody* body() const;
  WeaponStock* stock() const;

 private:
  void FinishReload();
  Vec3 ShotDirection(bool zoomed, bool moving) const;
  float nextShotTime_ = 0;
  float reloadEndTime_ = 0;
  bool clicked_ = false;
};
