// The operations through which the rest of the game acts on an agent: the spawners make a soldier
// ready (with a spawn slot's attributes, as a Team Deathmatch bot, or as a companion), the player
// orders a companion to follow or to stay (and, used often enough in a row, hears a joke), and the
// soldier's health reports its death.
#include <string>

#include "game/npc/AI.h"
#include "game/npc/MissionEvents.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

void AI::SetMyReady(const EnemyAttributes& attri) {
  if (attri.wayPoints) waypointGroup = attri.wayPoints;  // otherwise the template's route stays
  walkOnPatrol = attri.walkOnPatrol;
  huntPlayer = attri.huntplayer;
  patrolOnce = attri.patrolOnce;
  standWatch = attri.standWatch;
  SetMyReady();
}

void AI::SetMyReady() {
  NpcHealth* health = gameObject()->GetComponentInChildren<NpcHealth>(true);
  NpcGun* gun = gameObject()->GetComponentInChildren<NpcGun>(true);
  // Without a controller in the scene the template's own strength stands (a soldier with 0 hit
  // points could never be hurt).
  if (MissionEvents* mission = MissionEvents::Current()) {
    if (health) health->hitPoints = mission->GetEnemyHitPoints();
    if (gun) gun->damage = mission->GetEnemyDamage();
  }
  SetEnabled(true);
  if (health) health->SetEnabled(true);
  if (gun) gun->SetEnabled(true);
  gameObject()->SetActive(true);
}

void AI::SetPlayerCampanionStat() {
  followPlayer = true;
  if (NpcGun* gun = gameObject()->GetComponentInChildren<NpcGun>(true)) gun->damage = 8;
  if (NpcHealth* health = gameObject()->GetComponentInChildren<NpcHealth>(true)) health->hitPoints = 100;
}

void AI::CommandNPC() {
  const float now = Time::time();
  const bool ordersTaken = factionNum == 1 && followOnUse;

  if (ordersTaken && now > commandedTime + 0.5f) {
    cancelRotate = false;
    orderedMove = false;
    commandedTime = now;
    if (attackFinished && !turning && playerTransform) {
      StopRoutine("RotateTowards");
      StartRoutine("RotateTowards", RotateTowards(playerTransform->position(), 10, 2, false));
    }
    const bool jokeOn = jokeFx && !(jokePlaying + jokeFx.length() < now);
    if (followPlayer) {
      if ((stayFx1 || stayFx2) && !jokeOn) PlayVoice(Random::value() > 0.5f ? stayFx1 : stayFx2, vocalVol, false);
      startPosition = transform()->position();
      followPlayer = false;
      lastOrder_ = "told to stay at " + std::to_string(now) + " s";
    } else {
      if ((followFx1 || followFx2) && !jokeOn) PlayVoice(Random::value() > 0.5f ? followFx1 : followFx2, vocalVol, false);
      followPlayer = true;
      lastOrder_ = "told to follow at " + std::to_string(now) + " s";
    }
  }

  // Every use counts towards the joke, accepted as a command or not.
  if (jokeFx && ordersTaken) {
    if (jokeCount == 0) talkedTime = now;
    if (now < talkedTime + 0.5f) {
      talkedTime = now;
      ++jokeCount;
      if (jokeCount <= jokeActivate) return;
      PlayVoice(jokeFx2 && Random::value() <= 0.5f ? jokeFx2 : jokeFx, vocalVol, false);
      jokePlaying = now;
    }
    jokeCount = 0;
  }
}

void AI::EnemyDie() {
  if (SceneObject* marker = assistPointRef.Get()) marker->SetActive(false);
  die = true;
  StopAllRoutines();
  EnterState(SoldierState::Dead, "hit points ran out");
}

void AI::SilenceVoice() {
  if (AudioSource* voice = vocalFx.Get()) voice->Stop();
}

Routine AI::DelayForLevelFailed(float sec) { co_await Wait(sec); }
