/*
 * Turns the fire control into shots, and shots into damage, recoil, sound and effects. The rack
 * calls Tick each frame for the weapon in hand; it completes a due reload, then reloads, fires or
 * clicks, and ends by telling the stock. Fire casts its rays from the owner's aim origin while
 * tracers start at the drawn muzzle, so the two paths differ slightly. A reload is only a flag and
 * a deadline until FinishReload moves the cartridges.
 */
#include "kit/WeaponUnit.h"

#include <algorithm>
#include <cmath>

#include "kit/Damage.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/LookController.h"
#include "kit/NpcHealth.h"  // NpcHitZone.h reads the health inline
#include "kit/NpcHitZone.h"
#include "kit/PlayerBody.h"
#include "kit/PlayerMover.h"
#include "kit/SightZoom.h"
#include "kit/SoldierAgent.h"
#include "kit/CameraRig.h"
#include "kit/WeaponKick.h"
#include "kit/WeaponStock.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/HitSignals.h"
#include "platform/scene/ComponentRegistry.h"

namespace {
/// Game time adds up in float steps; a shot due at 0.1 s must not slip a frame for a rounding error.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

SK_COMPONENT(WeaponUnit, "WeaponUnit") {
  f.Field("weaponKey", &WeaponUnit::weaponKey);
  f.Field("name", &WeaponUnit::name);
  f.Field("haveWeapon", &WeaponUnit::haveWeapon);
  f.Field("ammo", &WeaponUnit::ammo);
  f.Field("bulletsLeft", &WeaponUnit::bulletsLeft);
  f.Field("bulletsPerClip", &WeaponUnit::bulletsPerClip);
  f.Field("damage", &WeaponUnit::damage);
  f.Field("range", &WeaponUnit::range);
  f.Field("force", &WeaponUnit::force);
  f.Field("fireRate", &WeaponUnit::fireRate);
  f.Field("pellets", &WeaponUnit::pellets);
  f.Field("spread", &WeaponUnit::spread);
  f.Field("zoomSpread", &WeaponUnit::zoomSpread);
  f.Field("moveSpread", &WeaponUnit::moveSpread);
  f.Field("reloadTime", &WeaponUnit::reloadTime);
  f.Field("drawTime", &WeaponUnit::drawTime);
  f.Field("recoilPitch", &WeaponUnit::recoilPitch);
  f.Field("recoilYaw", &WeaponUnit::recoilYaw);
  f.Field("recoilRecovery", &WeaponUnit::recoilRecovery);
  f.Field("canZoom", &WeaponUnit::canZoom);
  f.Field("zoomFOV", &WeaponUnit::zoomFOV);
  f.Field("zoomSensitivity", &WeaponUnit::zoomSensitivity);
  f.Field("silentShots", &WeaponUnit::silentShots);
  f.Field("fireSound", &WeaponUnit::fireSound);
  f.Field("reloadSound", &WeaponUnit::reloadSound);
  f.Field("emptySound", &WeaponUnit::emptySound);
}

PlayerBody* WeaponUnit::body() const { return gameObject()->GetComponentInParent<PlayerBody>(true); }

WeaponStock* WeaponUnit::stock() const { return gameObject()->GetComponentInParent<WeaponStock>(true); }

void WeaponUnit::InitWeapon() {
  if (WeaponStock* s = stock()) {
    // With a stock, every value, the carried flag included, is the stock's to set; the lines below
    // serve only a unit without one.
    s->InitWeapon(*this);
    return;
  }
  haveWeapon = true;
  isInitializeStats = true;
}

Vec3 WeaponUnit::ShotDirection(bool zoomed, bool moving) const {
  // From the hip on the move, the defaults give 1.5 + 1.5 = 3 degrees.
  float cone = (zoomed ? zoomSpread : spread) + (moving ? moveSpread : 0.0f);
  Vec3 aim = Math::Normalized(weaponLookDirection);
  // A normalized direction has length 1, so a much shorter one means there was no direction to
  // normalize.
  if (Math::Magnitude(aim) < 0.5f) aim = Math::Forward;
  if (cone <= 0) return aim;
  // A point in the unit disc spread over the cone keeps most shots near the centre.
  Vec2 disc = Random::insideUnitCircle();
  // Crossing with an axis almost parallel to the aim gives a vector near zero, so a steep aim uses
  // the right axis instead of up.
  Vec3 side = glm::cross(std::abs(aim.y) > 0.99f ? Math::Right : Math::Up, aim);
  side = Math::Normalized(side);
  Vec3 up = glm::cross(aim, side);
  // The tangent is the cone's radius one metre out: 3 degrees gives about 0.052, or 5.2 m at 100
  // m.
  float t = std::tan(cone * Math::Deg2Rad);
  return Math::Normalized(aim + side * (disc.x * t) + up * (disc.y * t));
}

bool WeaponUnit::Fire() {
  if (bulletsLeft <= 0) return false;
  PlayerBody* owner = body();
  float now = Time::time();
  shootStartTime = now;
  // Taken before the stock is told, because CartridgeSpent expects the count to be one less
  // already.
  bulletsLeft -= 1;
  if (WeaponStock* s = stock()) s->CartridgeSpent(*this);

  bool zoomed = false;
  bool moving = false;
  // These defaults serve a weapon with no player body above it: it shoots from its own position,
  // at all layers, as its own attacker.
  Vec3 origin = transform()->position();
  uint32_t mask = kAllLayers;
  SceneObject* shooter = gameObject();
  if (owner) {
    origin = owner->AimOrigin();
    mask = owner->bulletMask;
    shooter = owner->gameObject();
    // Vertical speed is left out, but being off the ground counts as moving by itself.
    if (PlayerMover* m = owner->mover()) moving = Math::Magnitude(Vec3{m->velocity.x, 0, m->velocity.z}) > 0.5f || !m->grounded;
    if (CameraRig* rig = owner->cameraRig())
      if (auto* zoom = rig->gameObject()->GetComponentInChildren<SightZoom>()) zoomed = zoom->zoomed;
  }

  // What the shot looks like: a tracer from the drawn muzzle per pellet, a puff where one hits a
  // surface rather than a body. Only the look; the shot itself leaves from the aim origin.
  WeaponKick* kick = owner ? WeaponKick::Of(*this) : nullptr;
  const Vec3 muzzle = kick ? kick->MuzzlePoint(*this) : origin;
  constexpr float kTracerReach = 100;

  // A pellet count of 0 or less still traces one ray, as the cartridge is already spent.
  for (int i = 0; i < std::max(1, pellets); ++i) {
    Vec3 direction = ShotDirection(zoomed, moving);
    auto hit = Physics::Raycast(origin, direction, range, mask, QueryTriggers::Ignore);
    Effects::Tracer(muzzle, hit ? hit->point : origin + direction * std::min(range, kTracerReach));
    if (!hit) continue;
    SceneObject* struck = hit->gameObject();
    Damageable* target = struck ? struck->GetComponentInParent<Damageable>() : nullptr;
    if (!target) Effects::Puff(hit->point, hit->normal);
    if (!target) continue;
    DamageInfo info;
    // Damage is not shared out: 8 pellets of 20 that all strike one target deal 160.
    info.amount = damage;
    info.point = hit->point;
    info.direction = direction;
    info.attacker = shooter;
    info.attackerPosition = shooter->transform()->position();
    info.byPlayer = owner != nullptr;
    info.force = force;
    info.bodyPart = struck;
    target->ApplyDamage(info);
    // The crosshair confirms a hit on an enemy's body; a companion takes none of the player's shots.
    if (owner && struck->layer() == Layers::HitZone)
      if (NpcHitZone* zone = struck->GetComponent<NpcHitZone>())
        if (SoldierAgent* agent = zone->agent(); agent && !agent->IsPlayerCompanion()) HitSignals::HitConfirmed();
  }

  if (kick) kick->Shot(*this);
  if (owner)
    if (CameraRig* rig = owner->cameraRig())
      if (LookController* look = LookController::On(rig->gameObject())) {
        // Adds to whatever kick is left, which the rack's Tick settles towards 0. At 6 degrees per
        // second a 0.6 kick takes 0.1 s, so faster fire makes the view climb.
        look->recoilY += recoilPitch;
        look->recoilX += Random::Range(-recoilYaw, recoilYaw);
      }
  if (fireSound)
    if (AudioSource* source = gameObject()->GetComponentInParent<AudioSource>()) source->PlayOneShot(fireSound);
  return true;
}

bool WeaponUnit::StartReload() {
  if (reloading || bulletsLeft >= bulletsPerClip || ammo <= 0) return false;
  reloading = true;
  // Cartridges stay in the reserve until Tick sees this time pass, so a reload cut short by
  // Holster costs none.
  reloadEndTime_ = Time::time() + reloadTime;
  if (reloadSound)
    if (AudioSource* source = gameObject()->GetComponentInParent<AudioSource>()) source->PlayOneShot(reloadSound);
  return true;
}

void WeaponUnit::FinishReload() {
  reloading = false;
  // The smaller of the room in the clip and the reserve: with 12 of 30 loaded and 10 in reserve it
  // takes 10, leaving 22 and 0.
  int take = std::min(bulletsPerClip - bulletsLeft, ammo);
  if (take <= 0) return;
  bulletsLeft += take;
  ammo -= take;
}

// The time of the next shot is kept, so putting a weapon away and drawing it again does not
// shorten its fire interval.
void WeaponUnit::Holster() {
  reloading = false;
  clicked_ = false;
}

void WeaponUnit::Tick(InputState* input, bool canFire) {
  float now = Time::time();
  bool trigger = input && input->fireHold;
  // Runs before the fire check, so a held trigger can shoot in the same frame the reload ends, and
  // also while firing is not allowed.
  if (reloading && now + kTimeSlack >= reloadEndTime_) FinishReload();

  if (canFire && !reloading) {
    // The reload press outranks the trigger: no shot leaves in that frame, even if the reload is
    // refused.
    if (input && input->reloadPress) {
      StartReload();
    } else if (trigger && now + kTimeSlack >= nextShotTime_) {
      if (bulletsLeft > 0) {
        Fire();
        // Held fire keeps its cadence from shot to shot; a fresh pull starts it again.
        bool onCadence = now - nextShotTime_ <= Time::deltaTime() + kTimeSlack;
        // With a shot due at 1.00 s, a frame at 1.01 s sets the next to 1.10 s, not 1.11 s, so
        // frame delays do not add up. After a longer pause it counts from now.
        nextShotTime_ = (onCadence ? nextShotTime_ : now) + fireRate;
        clicked_ = false;
      } else if (ammo > 0) {
        StartReload();
      } else if (!clicked_) {
        // One dry click per pull of an empty weapon.
        clicked_ = true;
        if (emptySound)
          if (AudioSource* source = gameObject()->GetComponentInParent<AudioSource>()) source->PlayOneShot(emptySound);
      }
    }
    if (!trigger) clicked_ = false;
    // An emptied clip reloads by itself when there is a reserve.
    if (!reloading && bulletsLeft == 0 && ammo > 0 && !trigger) StartReload();
  }
  // Reached on every update, also while drawing or reloading, so the stock sees the final counts
  // of the frame.
  if (WeaponStock* s = stock()) s->WeaponUpdated(*this);
}
