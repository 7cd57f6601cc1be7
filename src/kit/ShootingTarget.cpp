/*
 * Subtracts each hit from hitPoints, which may go below 0, after counting it and keeping a copy in
 * lastHit.
 */
#include "kit/ShootingTarget.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(ShootingTarget, "ShootingTarget") {
  f.Field("hitPoints", &ShootingTarget::hitPoints);
  f.Field("fallWhenDown", &ShootingTarget::fallWhenDown);
}

void ShootingTarget::ApplyDamage(const DamageInfo& hit) {
  ++hits;
  lastHit = hit;
  hitPoints -= hit.amount;
  if (fallWhenDown && hitPoints <= 0) gameObject()->SetActive(false);
}
