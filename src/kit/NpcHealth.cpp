#include "kit/NpcHealth.h"

#include "kit/KitHooks.h"
#include "kit/Layers.h"
#include "kit/MinimapMarker.h"
#include "kit/NpcGun.h"
#include "kit/SoldierAgent.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(NpcHealth, "NpcHealth") {
  f.Field("hitPoints", &NpcHealth::hitPoints);
  f.Field("corpseTime", &NpcHealth::corpseTime);
  f.Field("model", &NpcHealth::model);
  f.Field("fallTime", &NpcHealth::fallTime);
  f.Field("dieSounds", &NpcHealth::dieSounds);
  f.Field("dieVolume", &NpcHealth::dieVolume);
}

SoldierAgent* NpcHealth::agent() const { return gameObject()->GetComponent<SoldierAgent>(); }

void NpcHealth::Start() {
  // The spawners set the level's strength right after creating the soldier, before its first frame.
  if (!initialTaken_) {
    initialHitPoints = hitPoints;
    initialTaken_ = true;
  }
}

bool NpcHealth::TakeHit(const DamageInfo& hit) {
  if (dead_ || hitPoints <= 0) return false;
  SoldierAgent* soldier = agent();
  // The player's own shots never hurt a companion, and do not even count as an attack.
  if (hit.byPlayer && soldier && soldier->IsPlayerCompanion()) return false;
  if (!initialTaken_) {
    initialHitPoints = hitPoints;
    initialTaken_ = true;
  }
  if (soldier) soldier->DamageTaken(hit, hitPoints, initialHitPoints);
  hitPoints -= hit.amount;
  if (hitPoints > 0) return false;
  Die(hit);
  return true;
}

void NpcHealth::Die(const DamageInfo& hit) {
  dead_ = true;
  killingHit_ = hit;
  SceneObject* self = gameObject();
  SoldierAgent* soldier = agent();
  if (soldier) soldier->Died();

  for (MinimapMarker* marker : self->GetComponentsInChildren<MinimapMarker>(true)) Destroy(marker);

  if (SoldierHooks* hooks = KitHooks::Get().soldiers) hooks->SoldierKilled(this, hit.attacker.Get(), hit.byPlayer);

  if (soldier) soldier->SilenceVoice();
  if (!dieSounds.empty()) {
    const AudioClipRef& clip = dieSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(dieSounds.size())))];
    if (clip) {
      AudioSource* source = self->AddComponent<AudioSource>();
      source->spatialBlend = 1;
      source->maxDistance = 30;
      source->rolloffMode = AudioRolloffMode::Linear;
      source->PlayOneShot(clip, dieVolume);
    }
  }

  // The body stops being a soldier: no more thinking, moving or shooting.
  if (soldier) soldier->SetEnabled(false);
  if (NpcGun* gun = self->GetComponentInChildren<NpcGun>(true)) gun->SetEnabled(false);
  if (NavMeshAgent* nav = self->GetComponent<NavMeshAgent>()) nav->SetEnabled(false);
  for (Animator* animator : self->GetComponentsInChildren<Animator>(true)) {
    animator->SetBool("Dead", true);
    animator->SetTrigger("Die");
  }
  // Corpses keep their colliders (they still stop bullets and block sight) but leave the hit-zone
  // and body layers, so nothing aims at them or counts hits on them any more.
  self->VisitSubtree(true, [](const SceneObject& o) {
    if (o.GetComponent<Collider>()) const_cast<SceneObject&>(o).SetLayer(Layers::Default);
    return true;
  });
  StartRoutine("Fall", Fall());
  Destroy(self, corpseTime);
}

Routine NpcHealth::Fall() {
  Ref<Transform> body = model ? model : Ref<Transform>(transform());
  if (!body) co_return;
  // Fall away from the shot; with no direction, backwards.
  Vec3 away = killingHit_.direction;
  away.y = 0;
  Vec3 axis = Math::Magnitude(away) > 1e-4f ? glm::cross(Math::Up, Math::Normalized(away)) : -body->right();
  if (Math::Magnitude(axis) < 1e-4f) axis = Math::Right;
  const Quat start = body->rotation();
  const float length = fallTime > 0 ? fallTime : 0.01f;
  for (float t = 0; t < length; t += Time::deltaTime()) {
    if (!body) co_return;
    const float k = t / length;
    body->SetRotation(Math::AngleAxis(90.0f * k * k, axis) * start);
    co_await NextFrame();
  }
  if (body) body->SetRotation(Math::AngleAxis(90.0f, axis) * start);
}
