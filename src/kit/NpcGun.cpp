/*
 * Turns a soldier's aim into single ray-cast shots and keeps the clip filled. Fire checks whether
 * a shot is due, spreads the aim direction, damages the first thing struck outside the shooter's
 * own hierarchy and draws the effects. An empty clip leads to Reload, which starts the Reloading
 * routine. That routine shares `reloading`, `bulletsLeft` and `ammo` with Fire, which refuses to
 * shoot until it ends.
 */
#include "kit/NpcGun.h"

#include <algorithm>
#include <cmath>

#include "kit/SoldierAgent.h"
#include "kit/SoldierPose.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(NpcGun, "NpcGun") {
  f.Field("id", &NpcGun::id);
  f.Field("damage", &NpcGun::damage);
  f.Field("spread", &NpcGun::spread);
  f.Field("fireInterval", &NpcGun::fireInterval);
  f.Field("bulletsPerClip", &NpcGun::bulletsPerClip);
  f.Field("bulletsLeft", &NpcGun::bulletsLeft);
  f.Field("ammo", &NpcGun::ammo);
  f.Field("reloadTime", &NpcGun::reloadTime);
  f.Field("range", &NpcGun::range);
  f.Field("force", &NpcGun::force);
  f.Field("muzzle", &NpcGun::muzzle);
  f.Field("bulletMask", &NpcGun::bulletMask);
  f.Field("fireSound", &NpcGun::fireSound);
  f.Field("fireVolume", &NpcGun::fireVolume);
  f.Field("reloadSound", &NpcGun::reloadSound);
  f.Field("reloadVolume", &NpcGun::reloadVolume);
}

// Climbs from the struck object to the root and casts each component, since a Damageable is found
// by its interface. One already waiting to be destroyed is passed over; null comes back when
// nothing can be hurt.
Damageable* FindDamageable(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->ParentObject())
    for (auto& c : o->components())
      if (auto* d = dynamic_cast<Damageable*>(c.get()); d && !c->IsDestroyPending()) return d;
  return nullptr;
}

SoldierAgent* NpcGun::Agent() const { return gameObject()->GetComponentInParent<SoldierAgent>(true); }

// Only a source created here gets the 3D settings; one already on the object keeps its own.
static AudioSource* GunSource(SceneObject* object) {
  AudioSource* source = object->GetComponent<AudioSource>();
  if (!source) {
    source = object->AddComponent<AudioSource>();
    source->spatialBlend = 1;
    source->maxDistance = 80;
    source->rolloffMode = AudioRolloffMode::Linear;
  }
  return source;
}

bool NpcGun::Fire() {
  if (!isActiveAndEnabled() || reloading) return false;
  const float now = Time::time();
  if (now < lastFireTime + fireInterval) return false;
  // Finding the clip empty starts a reload but fires nothing, and the interval is not restarted.
  if (bulletsLeft <= 0) {
    Reload();
    return false;
  }
  SoldierAgent* agent = Agent();
  SceneObject* shooter = agent ? agent->gameObject() : gameObject();
  Transform* body = shooter->transform();

  // A soldier shoots from its eye, where its sight test looked from: from the drawn muzzle, a
  // little lower, a soldier that sees the player over a low wall would hit the wall forever.
  const Vec3 origin = agent ? body->position() + Math::Up * agent->EyeHeight()
                            : muzzle ? muzzle->position() : body->position();
  Vec3 aim = agent ? agent->AimPoint() : origin + body->forward();
  Vec3 dir = Math::Normalized(aim - origin);
  // A unit vector has length 1, so less than half means aim and origin coincided and gave no
  // direction.
  if (Math::Magnitude(dir) < 0.5f) dir = body->forward();
  // A random point in a ball of radius tan(spread) one unit ahead gives a cone of that half-angle.
  dir = Math::Normalized(dir + Random::insideUnitSphere() * std::tan(spread * Math::Deg2Rad));

  lastFireTime = now;
  --bulletsLeft;
  ++shotsFired;
  lastShotOrigin = origin;
  lastShotDirection = dir;
  lastShotStruck.Reset();
  if (fireSound) GunSource(gameObject())->PlayOneShot(fireSound, fireVolume);

  // The look of the shot starts at the drawn rifle's muzzle; the shot itself leaves from `origin`.
  const SoldierPose* pose = shooter->GetComponentInChildren<SoldierPose>();
  const Vec3 drawnMuzzle = pose ? pose->MuzzlePoint() : origin;
  Effects::Flash(drawnMuzzle, pose ? pose->MuzzleForward() : dir, 0.2f);
  // A miss draws at most 100 units of tracer, though the ray runs the full range.
  Vec3 shotEnd = origin + dir * std::min(range, 100.0f);

  // Hits under the shooter's own root are skipped, so the shot can leave its own body. The loop
  // ends at the first other hit, which relies on the hits coming nearest first.
  Transform* shooterRoot = body->root();
  for (const RaycastHit& hit : Physics::RaycastAll(origin, dir, range, bulletMask, QueryTriggers::Ignore)) {
    Transform* t = hit.transform();
    if (!t || t->root() == shooterRoot) continue;
    lastShotStruck = hit.gameObject();
    shotEnd = hit.point;
    Damageable* target = FindDamageable(hit.gameObject());
    if (!target) Effects::Puff(hit.point, hit.normal);
    if (target) {
      DamageInfo info;
      info.amount = damage;
      info.point = hit.point;
      info.direction = dir;
      info.attacker = shooter;
      info.attackerPosition = body->position();
      info.byPlayer = false;
      info.explosion = false;
      info.force = force;
      info.bodyPart = hit.gameObject();
      target->ApplyDamage(info);
    }
    break;
  }
  Effects::Tracer(drawnMuzzle, shotEnd);
  if (bulletsLeft <= 0) Reload();
  return true;
}

void NpcGun::Reload() {
  // Only a reserve of exactly 0 blocks a reload; -1 passes as endless.
  if (reloading || bulletsLeft >= bulletsPerClip || ammo == 0 || !isActiveAndEnabled()) return;
  StartRoutine("Reloading", Reloading());
}

Routine NpcGun::Reloading() {
  reloading = true;
  SoldierAgent* agent = Agent();
  SceneObject* owner = agent ? agent->gameObject() : gameObject();
  if (Animator* animator = owner->GetComponentInChildren<Animator>(true)) animator->SetInteger("AnimState", 4);
  if (reloadSound) GunSource(gameObject())->PlayOneShot(reloadSound, reloadVolume);
  co_await Wait(reloadTime);
  // Cartridges move only after the wait. With 4 of 30 left and 10 in reserve, 26 are wanted, 10
  // are taken, and the clip ends at 14 with the reserve at 0. A negative reserve fills the clip
  // and stays as it is.
  int wanted = bulletsPerClip - bulletsLeft;
  if (ammo >= 0) {
    wanted = std::min(wanted, ammo);
    ammo -= wanted;
  }
  bulletsLeft += wanted;
  reloading = false;
}
