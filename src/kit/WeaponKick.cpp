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

MeshRenderer* WeaponKick::ModelOf(const WeaponUnit& unit) { return unit.gameObject()->GetComponentInChildren<MeshRenderer>(true); }

void WeaponKick::Shot(const WeaponUnit& unit) {
  shotTime_ = Time::time();
  if (MeshRenderer* model = ModelOf(unit)) {
    const Mat4 m = model->WorldMatrix();
    Effects::Flash(Vec3(m * Vec4(0, 0, 0.5f, 1)), Math::Normalized(Vec3(m[2])), flashSize);
  }
}

Vec3 WeaponKick::MuzzlePoint(const WeaponUnit& unit) const {
  if (MeshRenderer* model = ModelOf(unit)) return Vec3(model->WorldMatrix() * Vec4(0, 0, 0.5f, 1));
  return unit.transform()->position();
}

float WeaponKick::KickAmount() const {
  if (recoverTime <= 0) return 0;
  const float t = (Time::time() - shotTime_) / recoverTime;
  if (t < 0 || t >= 1) return 0;
  return (1 - t) * (1 - t);
}

void WeaponKick::Restore() {
  if (MeshRenderer* m = model_.Get()) {
    m->offset = restOffset_;
    m->rotation = restRotation_;
  }
  model_.Reset();
}

void WeaponKick::OnDisable() { Restore(); }

void WeaponKick::LateUpdate() {
  const WeaponRack* rack = gameObject()->GetComponent<WeaponRack>();
  const WeaponUnit* unit = rack ? rack->CurrentWeaponUnit() : nullptr;
  MeshRenderer* model = unit ? ModelOf(*unit) : nullptr;
  if (model != model_.Get()) {
    // A new weapon in hand: the one put away gets its resting place back.
    Restore();
    if (model) {
      model_ = model;
      restOffset_ = model->offset;
      restRotation_ = model->rotation;
    }
  }
  if (!model) return;

  const float dt = Time::deltaTime();
  float speed = 0;
  if (const PlayerMover* mover = gameObject()->GetComponentInParent<PlayerMover>())
    if (mover->grounded) speed = Math::Magnitude(Vec3(mover->velocity.x, 0, mover->velocity.z));
  const float wanted = swaySpeed > 0 ? Math::Clamp01(speed / swaySpeed) : 0.0f;
  swayWeight_ = Math::MoveTowards(swayWeight_, wanted, dt * 4);
  swayPhase_ = std::fmod(swayPhase_ + dt * 6.2831853f * swayRate * (0.6f + 0.4f * wanted), 6.2831853f);

  const float kick = KickAmount();
  const Vec3 sway{swayAmount * std::sin(swayPhase_) * swayWeight_,
                  -swayAmount * 0.6f * std::abs(std::cos(swayPhase_)) * swayWeight_, 0};
  model->offset = restOffset_ + sway + Vec3(0, 0.25f * kickBack * kick, -kickBack * kick);
  model->rotation = Math::Euler(-kickPitch * kick, 0, 0) * restRotation_;
}
