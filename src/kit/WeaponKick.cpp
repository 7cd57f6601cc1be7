/*
 * Offsets the drawn model of the weapon in hand from its rest pose: a recoil that fades after a
 * shot and a bob while walking. Shot stamps the time and makes the flash; LateUpdate works out the
 * whole offset anew from that stamp and the sway state, so kicks do not pile up. The rest pose is
 * read when the weapon in hand changes, and Restore must put it back before the next one is read.
 */
#include "kit/WeaponKick.h"

#include <cmath>

#include "kit/PlayerMover.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Time.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(WeaponKick, "WeaponKick") {
  f.Field("kickBack", &WeaponKick::kickBack);
  f.Field("kickPitch", &WeaponKick::kickPitch);
  f.Field("recoverTime", &WeaponKick::recoverTime);
  f.Field("swayAmount", &WeaponKick::swayAmount);
  f.Field("swayRate", &WeaponKick::swayRate);
  f.Field("swaySpeed", &WeaponKick::swaySpeed);
  f.Field("flashSize", &WeaponKick::flashSize);
}

WeaponKick* WeaponKick::Of(const WeaponUnit& unit) { return unit.gameObject()->GetComponentInParent<WeaponKick>(true); }

Transform* WeaponKick::ModelOf(const WeaponUnit& unit) {
  if (Transform* model = unit.transform()->Find("Model")) return model;
  MeshRenderer* drawn = unit.gameObject()->GetComponentInChildren<MeshRenderer>(true);
  return drawn ? drawn->transform() : nullptr;
}

namespace {
// The muzzle's place and pointing: the model's "Muzzle" child, else the front of its first part.
bool Muzzle(Transform* model, Vec3& at, Vec3& forward) {
  if (!model) return false;
  if (Transform* muzzle = model->Find("Muzzle")) {
    at = muzzle->position();
    forward = muzzle->forward();
    return true;
  }
  MeshRenderer* drawn = model->gameObject()->GetComponentInChildren<MeshRenderer>(true);
  if (!drawn) return false;
  const Mat4 m = drawn->WorldMatrix();
  // The point goes through the world matrix, so scale counts: with a z scale of 0.8 it lies 0.4
  // ahead of the centre.
  at = Vec3(m * Vec4(0, 0, 0.5f, 1));
  // Column 2 is the local z axis in world space; it carries the scale, hence the normalizing.
  forward = Math::Normalized(Vec3(m[2]));
  return true;
}
}  // namespace

void WeaponKick::Shot(const WeaponUnit& unit) {
  shotTime_ = Time::time();
  Vec3 at, forward;
  if (Muzzle(ModelOf(unit), at, forward)) Effects::Flash(at, forward, flashSize);
}

Vec3 WeaponKick::MuzzlePoint(const WeaponUnit& unit) const {
  Vec3 at, forward;
  if (Muzzle(ModelOf(unit), at, forward)) return at;
  return unit.transform()->position();
}

float WeaponKick::KickAmount() const {
  // Also keeps the division below from a zero divisor.
  if (recoverTime <= 0) return 0;
  const float t = (Time::time() - shotTime_) / recoverTime;
  if (t < 0 || t >= 1) return 0;
  // Squared, so the kick drops fast and settles gently: halfway through the recovery 0.25 of it is
  // left.
  return (1 - t) * (1 - t);
}

void WeaponKick::Restore() {
  if (Transform* m = model_.Get()) {
    m->SetLocalPosition(restOffset_);
    m->SetLocalRotation(restRotation_);
  }
  model_.Reset();
  // Clearing the unit makes the next LateUpdate read the rest pose again, even for the same weapon
  // after a disable.
  unit_.Reset();
}

void WeaponKick::OnDisable() { Restore(); }

void WeaponKick::LateUpdate() {
  const WeaponRack* rack = gameObject()->GetComponent<WeaponRack>();
  const WeaponUnit* unit = rack ? rack->CurrentWeaponUnit() : nullptr;
  if (unit != unit_.Get()) {
    // A new weapon in hand: the one put away gets its resting place back.
    Restore();
    unit_ = const_cast<WeaponUnit*>(unit);
    if (Transform* model = unit ? ModelOf(*unit) : nullptr) {
      model_ = model;
      restOffset_ = model->localPosition();
      restRotation_ = model->localRotation();
    }
  }
  Transform* model = model_.Get();
  if (!model) return;

  const float dt = Time::deltaTime();
  float speed = 0;
  if (const PlayerMover* mover = gameObject()->GetComponentInParent<PlayerMover>())
    if (mover->grounded) speed = Math::Magnitude(Vec3(mover->velocity.x, 0, mover->velocity.z));
  const float wanted = swaySpeed > 0 ? Math::Clamp01(speed / swaySpeed) : 0.0f;
  // At 4 per second the bob fades fully in or out in a quarter of a second.
  swayWeight_ = Math::MoveTowards(swayWeight_, wanted, dt * 4);
  // The wrap at a full turn keeps the phase small without a jump in the sine.
  swayPhase_ = std::fmod(swayPhase_ + dt * 6.2831853f * swayRate * (0.6f + 0.4f * wanted), 6.2831853f);

  const float kick = KickAmount();
  // The absolute cosine dips twice per side-to-side swing.
  const Vec3 sway{swayAmount * std::sin(swayPhase_) * swayWeight_,
                  -swayAmount * 0.6f * std::abs(std::cos(swayPhase_)) * swayWeight_, 0};
  model->SetLocalPosition(restOffset_ + sway + Vec3(0, 0.25f * kickBack * kick, -kickBack * kick));
  model->SetLocalRotation(Math::Euler(-kickPitch * kick, 0, 0) * restRotation_);
}
