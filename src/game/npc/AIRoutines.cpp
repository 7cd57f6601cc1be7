// The agent's behaviour routines: the watch and patrol loops that decide about three times a
// second, the attack loop that chases, turns and shoots, the shot sequence, the turn, and the two
// small loops for footsteps and the model's yaw; with the steps they share (travel, speed, stop).
// The rules are the game's, kept exactly; the debug notes only record where the agent is and why.
#include <cmath>
#include <cstring>
#include <limits>

#include "game/npc/AI.h"
#include "kit/NpcGun.h"
#include "kit/NpcRoster.h"
#include "kit/PlayerMover.h"
#include "kit/WaypointSet.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"

namespace {

void SetAnimState(const Ref<Animator>& animator, int state) {
  if (Animator* a = animator.Get()) a->SetInteger("AnimState", state);
}

}  // namespace

// ---------------------------------------------------------------- shared steps

void AI::SetSpeed(float speed) {
  // A path is needed as well as a speed: without one the soldier counts as standing, whatever
  // speed was asked for. stepInterval changes along with the pose because PlayFootSteps and
  // UpdateModelYaw read it, and -1 tells both that the soldier is not moving.
  NavMeshAgent* nav = agent.Get();
  const bool hasPath = nav && nav->hasPath();
  if (speed > walkSpeed && hasPath) {
    SetAnimState(AnimatorComponent, 2);
    stepInterval = runStepTime;
  } else if (speed > 0 && hasPath) {
    SetAnimState(AnimatorComponent, 1);
    stepInterval = walkStepTime;
  } else {
    if (attackFinished && attackTime < Time::time()) SetAnimState(AnimatorComponent, 0);
    stepInterval = -1;
  }
}

// Callers set speedAmt first, since it is both the agent's speed and what picks the walk or run
// pose. The destination goes in before SetSpeed, which looks at hasPath.
void AI::TravelToPoint(Vec3 position) {
  if (!attackFinished) return;  // never walk off during a shot
  if (NavMeshAgent* nav = agent.Get()) {
    nav->SetDestination(position);
    nav->isStopped = false;
    nav->speed = speedAmt;
  }
  SetSpeed(speedAmt);
}

void AI::Stop() {
  speedAmt = 0;
  if (NavMeshAgent* nav = agent.Get()) nav->isStopped = true;
  SetSpeed(0);
  if (attackFinished && attackTime < Time::time()) SetAnimState(AnimatorComponent, 0);
}

// The first call raises animInit and the next one lowers it. While it is up, the watch and attack
// loops come back on the next frame instead of after 0.3 s.
void AI::InitializeAnim() {
  if (!animInitialized) {
    animInit = true;
    animInitialized = true;
  } else {
    animInit = false;
  }
}

void AI::SearchTarget() {
  if (!attackFinished) return;
  const bool chaseable = target && (TargetIsPlayer() || TargetIsLeanPoint() || TargetAIEnabled());
  // Clearing timeout makes AttackTarget give up on its next pass without sight of the target,
  // rather than after the seconds still left.
  if (!chaseable) {
    damaged = false;
    timeout = 0;
    return;
  }
  if (huntPlayer) return;
  speedAmt = runSpeed;
  TravelToPoint(target->position());
}

// Walks the route back and forth. With four waypoints the indexes run 0, 1, 2, 3, 2, 1, 0, 1: at 3
// countBackwards goes up and 2 is returned, at 0 it goes down and 1 is returned. An index off the
// route gives null, which Patrol takes as having no waypoints.
Transform* AI::PickNextWaypoint(Transform* /*currentWaypoint*/, int n) {
  WaypointSet* route = waypointGroup.Get();
  if (!route || route->wayPoints.empty()) return nullptr;
  const int count = static_cast<int>(route->wayPoints.size());
  auto at = [&](int i) -> Transform* { return i >= 0 && i < count ? route->wayPoints[static_cast<size_t>(i)].Get() : nullptr; };
  if (countBackwards) {
    if (n == 0) {
      countBackwards = false;
      return at(1);
    }
    return at(n - 1);
  }
  if (n >= count - 1) {
    countBackwards = true;
    return at(n - 1);
  }
  return at(n + 1);
}

bool AI::TargetIsEnabledSoldier() const {
  if (!target) return false;
  AI* soldier = TargetAIComponent && TargetAIComponent->transform() == target.Get() ? TargetAIComponent.Get()
                                                                                   : target->gameObject()->GetComponent<AI>();
  return soldier && soldier->isActiveAndEnabled();
}

// With pickNextDestDist at 3, the soldier stops within 3, runs beyond 6, and in between changes to
// a walk only once 2 s have passed since it was last beyond 6.
void AI::FollowThePlayer(bool fromWatch) {
  if (!playerTransform) return;
  const Vec3 player = playerTransform->position();
  const float d = Math::Distance(transform()->position(), player);
  if (d <= pickNextDestDist) {
    Stop();
    return;
  }
  const float now = Time::time();
  if (d > 2 * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now;
  } else if (lastRunTime + 2 < now) {
    speedAmt = walkSpeed;  // otherwise keep running for 2 s after it was last far away
  }
  if (fromWatch) InitializeAnim();
  TravelToPoint(player);
}

// For 6 s after attackedTime the range is six times as wide, so an attackRange of 20 becomes 120.
// Watch and patrol refresh it before they look for a target; AttackTarget does not, so an attack
// keeps the range it began with.
void AI::UpdateAttackRange() {
  attackRangeAmt = Time::time() < attackedTime + 6 ? 6 * attackRange : attackRange;
}

// The flag is set only after the player's capsule was found, so the loops keep trying until the
// player is active and then pair the colliders once.
void AI::IgnorePlayerCollisions() {
  if (collisionState || !playerObj || !playerObj->ActiveInHierarchy()) return;
  Collider* capsule = PlayerCapsule();
  if (!capsule) return;
  for (auto& c : colliders)
    if (Collider* mine = c.Get()) Physics::IgnoreCollision(mine, capsule);
  collisionState = true;
}

void AI::FindTarget() {
  if (NpcRoster* roster = NpcRosterComponent.Get())
    roster->FindClosestTarget(gameObject(), this, transform()->position(), attackRangeAmt, factionNum);
}

void AI::PlayVoice(const AudioClipRef& clip, float volume, bool isTaunt) {
  if (!clip) return;
  AudioSource* source = vocalFx.Get();
  if (!source) return;
  source->pitch = Random::Range(0.94f, 1.0f);
  source->spatialBlend = 1;
  source->volume = volume;
  source->PlayOneShot(clip, 1.0f);
  if (isTaunt) lastTauntTime = Time::time();
}

static std::string AttackReason(const AI& ai) {
  if (ai.target && ai.targetVisible) return "target in sight";
  if (ai.heardPlayer) return "heard the player's shot";
  return "heard the target shooting";
}

// ---------------------------------------------------------------- watch

Routine AI::StandWatch() {
  for (;;) {
    // The hand-over ends this routine after starting the other, so that two loops do not steer the
    // same soldier.
    if (huntPlayer) {
      EnterState(SoldierState::SpawnNPC, "watching, but told to hunt the player: start-up again");
      StartRoutine("SpawnNPC", SpawnNPC());
      co_return;
    }
    UpdateAttackRange();
    IgnorePlayerCollisions();

    CanSeeTarget();
    if ((target && targetVisible) || heardPlayer || heardTarget) {
      EnterState(SoldierState::AttackTarget, "from watch: " + AttackReason(*this));
      huntFromStartUp_ = false;
      // The loop waits here for the whole attack, so nothing below moves the soldier while
      // AttackTarget does.
      co_await AttackTarget();
      EnterState(SoldierState::StandWatch, "attack over: " + attackEndReason_);
    } else {
      FindTarget();
    }

    // Shoot sets attackTime 2 s past the shot, and the soldier is given no new destination here
    // until then.
    if (attackTime < Time::time()) {
      if (!followPlayer || orderedMove) {
        // startPosition is the post to return to after a fight; CommandNPC moves it to where a
        // companion is told to stay.
        if (Math::Distance(transform()->position(), startPosition) > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          InitializeAnim();
          TravelToPoint(startPosition);
        } else {
          Stop();
        }
      } else {
        FollowThePlayer(true);
      }
    }

    if (animInit) co_await NextFrame();
    else co_await Wait(0.3f);
  }
}

// ---------------------------------------------------------------- patrol

Routine AI::Patrol() {
  for (;;) {
    if (huntPlayer) {
      EnterState(SoldierState::SpawnNPC, "patrolling, but told to hunt the player: start-up again");
      StartRoutine("SpawnNPC", SpawnNPC());
      co_return;
    }
    WaypointSet* route = waypointGroup.Get();
    if (!curWayPoint || !route) {
      EnterState(SoldierState::StandWatch, "patrol has no waypoints");
      StartRoutine("StandWatch", StandWatch());
      co_return;
    }

    const Vec3 w = curWayPoint->position();
    const float d = Math::Distance(transform()->position(), w);
    const int n = route->IndexOf(curWayPoint.Get());
    const int count = static_cast<int>(route->wayPoints.size());
    const char* arrived = nullptr;
    if (patrolOnce && n == count - 1) {
      if (d < pickNextDestDist) arrived = "patrolled once, last waypoint reached";
    } else if (d < pickNextDestDist) {
      if (count == 1) {
        arrived = "the only waypoint reached";
      } else {
        // The new waypoint counts from the next pass: w was read before it was picked, and this
        // pass can still travel to w.
        curWayPoint = PickNextWaypoint(curWayPoint.Get(), n);
        if (spawned) walkOnPatrol = true;
      }
    }
    if (arrived) {
      speedAmt = 0;
      // StandWatch walks back to startPosition, so without this the soldier would leave the
      // waypoint it has just reached.
      startPosition = w;
      EnterState(SoldierState::StandWatch, arrived);
      StartRoutine("StandWatch", StandWatch());
      co_return;
    }

    UpdateAttackRange();
    IgnorePlayerCollisions();

    CanSeeTarget();
    if ((target && targetVisible) || heardPlayer || heardTarget) {
      EnterState(SoldierState::AttackTarget, "from patrol: " + AttackReason(*this));
      huntFromStartUp_ = false;
      co_await AttackTarget();
      EnterState(SoldierState::Patrol, "attack over: " + attackEndReason_);
      co_await Wait(0.3f);
      continue;
    }
    FindTarget();

    if (attackTime >= Time::time()) {
      co_await Wait(0.3f);
      continue;
    }

    if (orderedMove && !followPlayer) {
      if (Math::Distance(transform()->position(), startPosition) <= pickNextDestDist) {
        Stop();
        EnterState(SoldierState::StandWatch, "ordered move done");
        StartRoutine("StandWatch", StandWatch());
        co_return;
      }
      speedAmt = runSpeed;
      TravelToPoint(startPosition);
    } else if (!orderedMove && followPlayer) {
      FollowThePlayer(false);
    } else {
      // Also reached when a move was ordered while the soldier follows the player: neither case
      // above fits, and the route goes on.
      speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
      TravelToPoint(w);
    }

    co_await Wait(0.3f);
  }
}

// ---------------------------------------------------------------- attack

Routine AI::AttackTarget() {
  for (;;) {
    while (Time::timeSinceLevelLoad() < 1.0f) co_await Wait(1.0f);

    // Each exit calls EndAttack first, because the waiting loop puts attackEndReason_ into its
    // next state. A hunting soldier goes on when its target soldier is switched off, as the player
    // becomes the target below.
    if (!target || (TargetAIComponent && !TargetAIEnabled() && !huntPlayer)) {
      EndAttack(target ? "the target soldier is gone" : "no target");
      damaged = false;
      heardPlayer = false;
      heardTarget = false;
      timeout = 0;
      TargetAIComponent = nullptr;
      co_return;
    }

    // Voice: an alert first, then now and then a taunt.
    float now = Time::time();
    if (now > lastTauntTime + tauntDelay && Random::value() < tauntChance && (alertTaunt || alertSnds.empty()) &&
        !tauntSnds.empty())
      PlayVoice(tauntSnds[static_cast<size_t>(Random::Range(0, static_cast<int>(tauntSnds.size())))], tauntVol, true);
    if (!alertTaunt && !alertSnds.empty()) {
      PlayVoice(alertSnds[static_cast<size_t>(Random::Range(0, static_cast<int>(alertSnds.size())))], alertVol, true);
      alertTaunt = true;
    }

    const float dist = Math::Distance(transform()->position(), target->position());
    if (huntPlayer) {
      InitializeAnim();
      target = playerTransform;
      speedAmt = runSpeed;
      if (playerTransform) TravelToPoint(playerTransform->position());
    } else {
      if (heardPlayer && (TargetIsPlayer() || TargetIsLeanPoint())) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (dist > attackRangeAmt) {
        EndAttack("target out of range");
        target = nullptr;
        speedAmt = walkSpeed;
        co_return;
      }
    }

    if (target) {
      Transform* lean = LeanPoint();
      // Aims at the lean point while pursuing, otherwise at eye height: an upright target at (4,
      // 0, 9) with targetEyeHeight 1.5 gives (4, 1.5, 9).
      lastVisibleTargetPosition = pursueTarget && lean ? lean->position()
                                                       : target->position() + target->up() * targetEyeHeight;
    }

    CanSeeTarget();
    now = Time::time();

    if (target && targetVisible) {
      // Renewed on each sighting: if the target was last seen at 40 s, the attack ends on the
      // first pass without sight at or after 46 s.
      timeout = now + 6;
      if (dist > shootRange) {
        if (!huntPlayer) SearchTarget();
      } else {
        if (!turning) {
          StopRoutine("RotateTowards");
          StartRoutine("RotateTowards", RotateTowards(lastVisibleTargetPosition, 20, 2, true));
        }
        speedAmt = 0;
        SetSpeed(0);
        if (NavMeshAgent* nav = agent.Get()) nav->speed = 0;
      }
      InitializeAnim();
      speedAmt = runSpeed;

      Vec3 flat = lastVisibleTargetPosition - Eye();
      // Height is dropped so that a target above or below can still count as faced. From an eye at
      // (0, 1.6, 0) to (3, 5, 4) this leaves (3, 0, 4), about 37 degrees off for a soldier facing
      // along z.
      flat.y = 0;
      const float aimAngle = Math::Angle(transform()->forward(), flat);
      if (dist < shootRange && aimAngle < shootAngle) {
        if (attackFinished) {
          // Entering Shoot replaces the recorded reason, so the attack's own is kept and put back
          // after the shot.
          std::string attackReason = state_.reason;
          EnterState(SoldierState::Shoot, "target within shooting range and angle");
          co_await Shoot();
          EnterState(SoldierState::AttackTarget, std::move(attackReason));
        } else {
          speedAmt = 0;
          SetSpeed(0);
          if (NavMeshAgent* nav = agent.Get()) nav->isStopped = true;
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (timeout <= now) {
        EndAttack("lost sight for 6 s");
        heardPlayer = false;
        heardTarget = false;
        // Lets the next attack open with an alert again.
        alertTaunt = false;
        Stop();
        target = nullptr;
        co_return;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      SearchTarget();
    }

    if (animInit) co_await NextFrame();
    else co_await Wait(0.3f);
  }
}

Routine AI::Shoot() {
  speedAmt = 0;
  // This goes before SetSpeed(0), which could otherwise set the standing pose just ahead of the
  // shot.
  attackFinished = false;
  SetSpeed(0);
  if (NavMeshAgent* nav = agent.Get()) nav->isStopped = true;
  SetAnimState(AnimatorComponent, 3);
  if (Animator* a = AnimatorComponent.Get()) a->SetTrigger("Attack");
  co_await Wait(delayShootTime);

  if (NpcGun* gun = NpcGunComponent.Get()) gun->Fire();
  if (cancelAttackTaunt)
    if (AudioSource* voice = vocalFx.Get()) voice->Stop();
  attackTime = Time::time() + 2;
  co_await Wait(delayShootTime + Random::Range(shotDuration, shotDuration + 0.75f));

  attackFinished = true;
  SetAnimState(AnimatorComponent, 0);
}

// ---------------------------------------------------------------- turn, footsteps, yaw

Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const float start = Time::time();
  SetSpeed(0);
  if (NavMeshAgent* nav = agent.Get()) nav->isStopped = true;
  while (Time::time() < start + turnTimer && !cancelRotate) {
    turning = true;
    Vec3 look;
    Transform* lean = LeanPoint();
    // While a lean point is pursued the aim comes from AttackTarget's last update. An attacking
    // turn follows the live target from frame to frame; otherwise the soldier faces the fixed
    // position it was given, as when CommandNPC turns it to the player.
    if (pursueTarget && lean) {
      position = lean->position();
      look = lastVisibleTargetPosition;
    } else if (target && attacking && (TargetIsPlayer() || TargetIsEnabledSoldier())) {
      lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
      look = lastVisibleTargetPosition;
    } else {
      lastVisibleTargetPosition = position;
      look = position;
    }
    const Vec3 here = transform()->position();
    const float dx = look.x - here.x;
    const float dz = look.z - here.z;
    if (dx == 0 || dz == 0) break;
    const Quat towards = Math::LookRotation(Vec3(dx, 0, dz), Math::Up);
    // Each frame covers a share of the angle left: speed 10 at 60 frames a second gives about
    // 0.167, so 90 degrees shrink by 15 in the first frame and by less after that.
    const Quat r = Math::Slerp(transform()->rotation(), towards, rotationSpeed * Time::deltaTime());
    transform()->SetRotation(Math::Euler(0, Math::EulerAngles(r).y, 0));
    co_await NextFrame();
  }
  cancelRotate = false;
  turning = false;
}

Routine AI::PlayFootSteps() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0) {
      const AudioClipRef& clip = footSteps[static_cast<size_t>(Random::Range(0, static_cast<int>(footSteps.size())))];
      if (AudioSource* source = footstepsFx.Get(); source && clip) {
        source->pitch = 1;
        source->volume = footStepVol;
        source->PlayOneShot(clip, 1.0f);
      }
    }
    // While the soldier stands this looks again each frame, so the first step sounds as soon as it
    // moves; on the move, a change between walk and run counts from the next step.
    if (stepInterval > 0) co_await Wait(stepInterval);
    else co_await NextFrame();
  }
}

Routine AI::UpdateModelYaw() {
  // The yaw rests at its goal most of the time: its turn is worked out again only when it moves.
  float turnedYaw = std::numeric_limits<float>::quiet_NaN();
  Quat turn{1, 0, 0, 0};
  for (;;) {
    const float goal = stepInterval > 0 ? movingYaw : idleYaw;
    yawAmt = Math::MoveTowards(yawAmt, goal, 180.0f * Time::deltaTime());
    if (Transform* model = objectWithAnims.Get()) {
      // The bits are compared, and the NaN turnedYaw starts with matches no ordinary yaw, so the
      // first pass works out the turn.
      if (std::memcmp(&turnedYaw, &yawAmt, sizeof yawAmt) != 0) {
        turn = Math::AngleAxis(yawAmt, Math::Up);
        turnedYaw = yawAmt;
      }
      model->SetLocalRotation(turn);
    }
    co_await NextFrame();
  }
}

Routine AI::Reload() {
  co_await Wait(0);
  SetAnimState(AnimatorComponent, 4);
}
