/*
 * Turns a hit on one body part into a hit on the whole soldier. A copy of the hit, scaled when the
 * player fired it, goes to the health found among the parents, and the answer of that call decides
 * whether the head-shot sound and hook may follow.
 */
#include "kit/NpcHitZone.h"

#include "kit/KitHooks.h"
#include "kit/NpcHealth.h"
#include "kit/SoldierAgent.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(NpcHitZone, "NpcHitZone") {
  f.Field("damageMultiplier", &NpcHitZone::damageMultiplier);
  f.Field("isHeadShot", &NpcHitZone::isHeadShot);
  f.Field("headShotSound", &NpcHitZone::headShotSound);
  f.Field("headShotVolume", &NpcHitZone::headShotVolume);
}

SoldierAgent* NpcHitZone::agent() const {
  NpcHealth* h = health_.Get();
  return h ? h->agent() : gameObject()->GetComponentInParent<SoldierAgent>(true);
}

void NpcHitZone::Awake() { health_ = gameObject()->GetComponentInParent<NpcHealth>(true); }

void NpcHitZone::ApplyDamage(const DamageInfo& hit) {
  // Looked up again while the handle is empty, since a hit with no health to take it is dropped.
  if (!health_) health_ = gameObject()->GetComponentInParent<NpcHealth>(true);
  NpcHealth* h = health_.Get();
  if (!h) return;
  DamageInfo forwarded = hit;
  if (!forwarded.bodyPart) forwarded.bodyPart = gameObject();
  // With a multiplier of 2.5, a player's hit of 20 arrives as 50.
  if (hit.byPlayer) forwarded.amount = hit.amount * damageMultiplier;
  else forwarded.byPlayer = false;
  const bool killed = h->TakeHit(forwarded);

  // Only the shot that killed counts: hits on a body that is already down never count again.
  if (!hit.byPlayer || !killed || hit.explosion || !headShotSound || headShotPlayed) return;
  // The limit is exclusive: a shot from exactly 15 away gets no sound.
  if (Math::Distance(hit.attackerPosition, transform()->position()) >= kHeadShotRange) return;
  headShotPlayed = true;
  AudioSource* source = gameObject()->GetComponent<AudioSource>();
  if (!source) {
    source = gameObject()->AddComponent<AudioSource>();
    source->spatialBlend = 1;
  }
  source->PlayOneShot(headShotSound, headShotVolume);
  if (SoldierHooks* hooks = KitHooks::Get().soldiers; isHeadShot && hooks) hooks->HeadShot();
}
