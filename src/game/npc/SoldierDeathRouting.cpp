/*
 * Turns the kit's death and head shot reports into mission calls and stored game values.
 * SoldierKilled returns at the first case that fits, so the order of its tests decides who gets
 * the kill: campaign first, then the player, then a companion, then everyone else. The stored
 * counters are written even when no mission is registered.
 */
#include "game/npc/SoldierDeathRouting.h"

#include "game/foundation/GameConfiguration.h"
#include "game/npc/AI.h"
#include "game/npc/MissionEvents.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "platform/core/Engine.h"

namespace {

int MemberId(SceneObject* soldier) {
  // -1 means no member, because 0 already stands for the player in the mission's calls.
  if (!soldier) return -1;
  NpcGun* gun = soldier->GetComponentInChildren<NpcGun>(true);
  return gun ? gun->id : -1;
}

}  // namespace

SoldierDeathRouting& SoldierDeathRouting::Instance() { return Engine::Get().Service<SoldierDeathRouting>(); }

void InstallSoldierDeathRouting() {
  KitHooks& hooks = KitHooks::Get();
  // The first one registered stays, so repeated calls change nothing.
  if (!hooks.soldiers) hooks.soldiers = &SoldierDeathRouting::Instance();
}

void SoldierDeathRouting::SoldierKilled(NpcHealth* victim, SceneObject* killer, bool byPlayer) {
  if (!victim) return;
  SceneObject* victimObject = victim->gameObject();
  AI* victimAI = victimObject->GetComponent<AI>();
  MissionEvents* mission = MissionEvents::Current();

  if (!GameConfiguration::isTDM) {
    // The mission counts its enemies only; a fallen companion is no kill.
    if (victimAI && victimAI->isPlayerCampanion) return;
    if (mission) mission->SetEnemiesKilledCount();
    GameConfiguration::SetVariableIntegerGameValue(GameConfiguration::gameKillsKey, 1);
    return;
  }

  const int killedID = MemberId(victimObject);
  if (byPlayer) {
    if (mission) mission->TDMEnemyKilledByA(0, killedID);
    GameConfiguration::SetVariableIntegerGameValue(GameConfiguration::gameKillsKey, 1);
    return;
  }
  AI* killerAI = killer ? killer->GetComponent<AI>() : nullptr;
  if (killerAI && killerAI->isPlayerCampanion) {
    if (mission) mission->TDMEnemyKilledByA(MemberId(killer), killedID);
    return;
  }
  // What is left is a killer that is no companion, or none at all, which reports -1. The victim's
  // label is hidden before the match hears of the death.
  if (victimAI)
    if (SceneObject* label = victimAI->campanionAttributes.canvas.Get()) label->SetActive(false);
  if (mission) mission->TDMCampanionKilledByB(MemberId(killer), killedID);
}

void SoldierDeathRouting::HeadShot() {
  GameConfiguration::SetVariableIntegerGameValue(GameConfiguration::gameHeadShotsKey, 1);
  if (MissionEvents* mission = MissionEvents::Current()) mission->SetHeadShotCount();
}
