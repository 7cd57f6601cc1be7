// The agent's set-up and its senses: what happens on enable and on first start, the start-up
// routine that puts it on the navigation mesh, the sight-and-hearing test and the orders that
// set a target or a position. The behaviour routines are in AIRoutines.cpp, the companion
// commands, readiness and death in AICommands.cpp.
#include "game/npc/AI.h"

#include <iomanip>
#include <ostream>
#include <sstream>

#include "game/foundation/GameConfiguration.h"
#include "game/npc/MissionEvents.h"
#include "game/npc/SoldierDeathRouting.h"
#include "kit/CameraRig.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "kit/NpcRoster.h"
#include "kit/PlayerMover.h"
#include "kit/WaypointSet.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Registers the agent's fields under string names, then carries a soldier from being enabled to
// being disabled. OnEnable resets the timers and links and, unless `spawned` is set, starts
// SpawnNPC, which checks the navigation mesh and hands over to the attack, patrol or watch
// routine. Orders and damage write the shared target, its eye height and `TargetAIComponent`;
// CanSeeTarget reads them and turns them into `targetVisible`, `sightBlocked` and the heard flags.
// State changes go through EnterState, which keeps a short history that DebugDump prints.
SK_COMPONENT(AI, "AI") {
  f.Field("isPlayerCampanion", &AI::isPlayerCampanion);
  f.Field("assistPointRef", &AI::assistPointRef);
  f.Field("campanionAttributes", &AI::campanionAttributes);
  f.Field("spawned", &AI::spawned);
  f.Field("objectWithAnims", &AI::objectWithAnims);
  f.Field("randomSpawnChance", &AI::randomSpawnChance);
  f.Field("runSpeed", &AI::runSpeed);
  f.Field("walkSpeed", &AI::walkSpeed);
  f.Field("idleYaw", &AI::idleYaw);
  f.Field("movingYaw", &AI::movingYaw);
  f.Field("factionNum", &AI::factionNum);
  f.Field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
  f.Field("huntPlayer", &AI::huntPlayer);
  f.Field("patrolOnce", &AI::patrolOnce);
  f.Field("walkOnPatrol", &AI::walkOnPatrol);
  f.Field("waypointGroup", &AI::waypointGroup);
  f.Field("firstWaypoint", &AI::firstWaypoint);
  f.Field("standWatch", &AI::standWatch);
  f.Field("followPlayer", &AI::followPlayer);
  f.Field("followOnUse", &AI::followOnUse);
  f.Field("leadPlayer", &AI::leadPlayer);
  f.Field("pickNextDestDist", &AI::pickNextDestDist);
  f.Field("shootRange", &AI::shootRange);
  f.Field("attackRange", &AI::attackRange);
  f.Field("listenRange", &AI::listenRange);
  f.Field("sneakRangeMod", &AI::sneakRangeMod);
  f.Field("shootAngle", &AI::shootAngle);
  f.Field("shotDuration", &AI::shotDuration);
  f.Field("delayShootTime", &AI::delayShootTime);
  f.Field("eyeHeight", &AI::eyeHeight);
  f.Field("vocalVol", &AI::vocalVol);
  f.Field("stayFx1", &AI::stayFx1);
  f.Field("stayFx2", &AI::stayFx2);
  f.Field("followFx1", &AI::followFx1);
  f.Field("followFx2", &AI::followFx2);
  f.Field("jokeFx", &AI::jokeFx);
  f.Field("jokeFx2", &AI::jokeFx2);
  f.Field("jokeActivate", &AI::jokeActivate);
  f.Field("tauntSnds", &AI::tauntSnds);
  f.Field("cancelAttackTaunt", &AI::cancelAttackTaunt);
  f.Field("tauntDelay", &AI::tauntDelay);
  f.Field("tauntChance", &AI::tauntChance);
  f.Field("tauntVol", &AI::tauntVol);
  f.Field("alertSnds", &AI::alertSnds);
  f.Field("alertVol", &AI::alertVol);
  f.Field("footSteps", &AI::footSteps);
  f.Field("footStepVol", &AI::footStepVol);
  f.Field("walkStepTime", &AI::walkStepTime);
  f.Field("runStepTime", &AI::runStepTime);
  f.Field("drawDebugGizmos", &AI::drawDebugGizmos);
}

namespace {

const char* kNoNavmesh =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
    "navmesh.";

// Each call adds a new source, so footsteps and voice have one each, with volumes of their own.
AudioSource* AddVoiceSource(SceneObject* object, float volume) {
  AudioSource* source = object->AddComponent<AudioSource>();
  source->volume = volume;
  source->spatialBlend = 1;
  source->pitch = 1;
  source->maxDistance = 10;
  source->rolloffMode = AudioRolloffMode::Linear;
  source->playOnAwake = false;
  return source;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void AI::OnEnable() {
  InstallSoldierDeathRouting();
  myTransform = transform();
  upVec = Math::Up;
  startPosition = transform()->position();
  timeout = 0;
  // Far enough back that the six-second tests on `attackedTime` fail at time zero: -16 + 6 is -10,
  // so a fresh soldier does not count as just hit.
  attackedTime = -16;
  // Puts the mark two clip lengths before time zero; a 3 s clip gives -6.
  if (jokeFx) jokePlaying = -2.0f * jokeFx.length();
  collisionState = false;
  // A soldier switched off in the middle of a shot or a turn had those routines stopped without
  // their last step; without this it would never travel or turn again.
  attackFinished = true;
  turning = false;
  cancelRotate = false;

  // The positional model is the mixer's business; the sources only carry the settings.
  footstepsFx = AddVoiceSource(gameObject(), footStepVol);
  vocalFx = AddVoiceSource(gameObject(), vocalVol);

  searchMask = Layers::SoldierSightMask;
  // Falls back to the soldier's own transform. SpawnNPC compares the two and starts the yaw
  // routine only when the model is a separate object.
  if (!objectWithAnims) objectWithAnims = transform();
  AnimatorComponent = objectWithAnims->gameObject()->GetComponent<Animator>();

  // Without a camera rig the player links keep whatever they held before, so later code has to
  // test them for null.
  if (CameraRig* rig = CameraRig::Main()) {
    playerObj = rig->playerObj;
    playerTransform = playerObj ? playerObj->transform() : nullptr;
    WeaponRackComponent = rig->weaponObj ? rig->weaponObj->GetComponentInChildren<WeaponRack>(true) : nullptr;
  }
  PlayerMoverComponent = playerObj ? playerObj->GetComponent<PlayerMover>() : nullptr;
  NpcGunComponent = gameObject()->GetComponentInChildren<NpcGun>(true);
  NpcHealthComponent = gameObject()->GetComponentInChildren<NpcHealth>(true);
  // Cleared first, because a second enable would otherwise list the same colliders twice.
  colliders.clear();
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);

  // `attackRangeAmt` is the range the senses test against; `attackRange` is the base it starts
  // from.
  attackRangeAmt = attackRange;
  if (AnimatorComponent) AnimatorComponent->SetInteger("AnimState", 0);

  // Everything still running is stopped first, so two start-up routines cannot run side by side.
  // With `spawned` set, no routine is started here.
  if (!spawned) {
    StopAllRoutines();
    StartRoutine("SpawnNPC", SpawnNPC());
  }
}

void AI::Start() {
  // The roster is found by its object's name. Without that object the link stays null and the
  // soldier is not added to a roster.
  NPCMgrObj = Engine::Get().Find("NPC Manager");
  NpcRosterComponent = NPCMgrObj ? NPCMgrObj->GetComponent<NpcRoster>() : nullptr;
  if (NpcRosterComponent) NpcRosterComponent->Add(this);

  if (CameraRig* rig = CameraRig::Main()) playerObj = rig->playerObj;
  agent = gameObject()->GetComponent<NavMeshAgent>();

  // The soldier stays when the draw is at or below the chance: with 0.25, a draw of 0.2 keeps it
  // and 0.3 removes it. Removed is entered before the destroy call, so that OnDisable finds it and
  // does not overwrite it with Disabled.
  if (Random::value() > randomSpawnChance) {
    EnterState(SoldierState::Removed, "random spawn draw above randomSpawnChance");
    Destroy(gameObject());
    return;
  }

  // In this mode nobody leads or hunts the player, whatever the fields were set to. A companion
  // also gets the flag and name of its bot, looked up by its gun's `id`.
  if (GameConfiguration::isTDM) {
    leadPlayer = false;
    huntPlayer = false;
    if (isPlayerCampanion) {
      MissionEvents* mission = MissionEvents::Current();
      std::shared_ptr<TDMMemberStats> stats =
          mission && NpcGunComponent ? mission->GetBotStats(NpcGunComponent->id) : nullptr;
      if (stats) {
        if (SceneObject* flag = campanionAttributes.flag.Get())
          if (Image* image = flag->GetComponent<Image>()) image->sprite = stats->flag;
        if (SceneObject* label = campanionAttributes.name.Get())
          if (Text* text = label->GetComponent<Text>()) text->text = stats->name;
        // The canvas is switched on only once stats were found; the flag, label and canvas are
        // each optional.
        if (SceneObject* canvas = campanionAttributes.canvas.Get()) canvas->SetActive(true);
      }
    }
  }
}

Routine AI::SpawnNPC() {
  // A loop that starts the start-up again has said why already.
  if (state_.state != SoldierState::SpawnNPC) EnterState(SoldierState::SpawnNPC, "enabled");
  // The object may have been given orders by the time this wait ends; what follows reads the
  // fields as they stand then.
  co_await Wait(0.1f);

  agent = gameObject()->GetComponent<NavMeshAgent>();
  if (NavMeshAgent* nav = agent.Get()) {
    nav->SetEnabled(false);
    nav->SetEnabled(true);
    nav->speed = runSpeed;
    nav->acceleration = 60;
  }
  // A first failure gets one more try a frame later. After a second one the routine ends in Idle,
  // with no footsteps, watch, patrol or attack started.
  if (!agent || !agent->isOnNavMesh()) {
    co_await NextFrame();
    if (!agent || !agent->isOnNavMesh()) {
      Log::Warning(kNoNavmesh);
      EnterState(SoldierState::Idle, "no navigation mesh under the soldier");
      co_return;
    }
  }

  // Set only once the mesh is found. CanSeeTarget does nothing for one second from here: with 5.2
  // it first looks at 6.2.
  spawnTime = Time::time();
  StartRoutine("PlayFootSteps", PlayFootSteps());
  if (objectWithAnims.Get() != transform()) StartRoutine("UpdateModelYaw", UpdateModelYaw());

  if (huntPlayer) {
    // Must come before the target is set, because ChangeFaction clears the target even when the
    // side stays the same.
    ChangeFaction(2);
    target = playerTransform;
    // The aim point lies a quarter of the capsule's height above the player's position; a height
    // of 2 gives 0.5. CanSeeTarget uses the same fraction.
    targetEyeHeight = PlayerCapsuleHeight() * 0.25f;
    attackRange = 2048;
    // Gives AimPoint a usable value before the first sighting.
    if (Transform* t = target.Get()) lastVisibleTargetPosition = t->position() + t->up() * targetEyeHeight;
    EnterState(SoldierState::AttackTarget, "hunting the player from start-up");
    // Set before the attack routine starts, so that EndAttack finds it however early the attack
    // ends. No other loop waits for this attack, so EndAttack itself has to move the soldier to
    // Idle.
    huntFromStartUp_ = true;
    StartRoutine("AttackTarget", AttackTarget());
    speedAmt = runSpeed;
    if (playerTransform) TravelToPoint(playerTransform->position());
    co_return;
  }

  WaypointSet* route = waypointGroup.Get();
  // `firstWaypoint` counts from 1, the list from 0: 1 becomes index 0, while 0 becomes -1 and
  // fails the range test below.
  const int first = firstWaypoint - 1;
  // The order matters: the route is tested before its size is read, and the index before it is
  // used. If one test fails, the soldier stands watch instead.
  if (!standWatch && route && first >= 0 && first < static_cast<int>(route->wayPoints.size()) &&
      route->wayPoints[static_cast<size_t>(first)]) {
    curWayPoint = route->wayPoints[static_cast<size_t>(first)];
    speedAmt = runSpeed;
    // The waypoint replaces the place where the soldier was enabled as its start position.
    startPosition = curWayPoint->position();
    TravelToPoint(startPosition);
    EnterState(SoldierState::Patrol, "start-up: waypoint " + std::to_string(firstWaypoint) + " of the route exists");
    StartRoutine("Patrol", Patrol());
    co_return;
  }

  // This is the place where the soldier was enabled, unless an order moved `startPosition` during
  // the waits above.
  TravelToPoint(startPosition);
  EnterState(SoldierState::StandWatch, standWatch ? "start-up: told to stand watch" : "start-up: no route to patrol");
  StartRoutine("StandWatch", StandWatch());
}

// ---------------------------------------------------------------- orders

void AI::AssignTarget(Transform* t) {
  // Null clears the target but leaves the old start position in place.
  target = t;
  if (t) startPosition = t->position();
  cancelRotate = true;
  orderedMove = true;
}

// Only records the order; no travel starts here. `runToPos` is what decides whether the soldier
// counts as being in an ordered move.
void AI::GoToPosition(Vec3 position, bool runToPos) {
  cancelRotate = true;
  orderedMove = runToPos;
  startPosition = position;
}

// The target is dropped even if the side does not change, so callers set a new target after this
// call. SideChanged runs only on a real change.
void AI::ChangeFaction(int factionChange) {
  target = nullptr;
  if (factionNum == factionChange) return;
  factionNum = factionChange;
  SideChanged();
}

void AI::SendTo(Vec3 point, bool run) {
  GoToPosition(point, run);
  // An order to a point ends following.
  followPlayer = false;
}

void AI::TakePlayerAsTarget(Transform* player, float eyeHeightOfPlayer) {
  target = player;
  // Cleared along with the switch: CanSeeTarget drops the whole target once a soldier left in this
  // link is disabled, and that would lose the player too.
  TargetAIComponent = nullptr;
  targetEyeHeight = eyeHeightOfPlayer;
}

void AI::TakeSoldierAsTarget(SoldierAgent* soldier) {
  // Null or an agent of another class leaves the current target untouched.
  AI* other = dynamic_cast<AI*>(soldier);
  if (!other) return;
  TargetAIComponent = other;
  targetEyeHeight = other->eyeHeight;
  target = other->transform();
  // Filled in without a sight test, so AimPoint already refers to the new target.
  lastVisibleTargetPosition = other->transform()->position() + Math::Up * other->eyeHeight;
}

// ---------------------------------------------------------------- the player's pieces

Transform* AI::LeanPoint() const {
  // The result is null without a mover or a lean object, so callers test it first.
  PlayerMover* mover = PlayerMoverComponent.Get();
  return mover && mover->leanObj ? mover->leanObj->transform() : nullptr;
}

Collider* AI::LeanCollider() const {
  PlayerMover* mover = PlayerMoverComponent.Get();
  return mover ? mover->leanCol.Get() : nullptr;
}

Collider* AI::PlayerCapsule() const {
  PlayerMover* mover = PlayerMoverComponent.Get();
  return mover ? mover->capsule.Get() : nullptr;
}

// Without a capsule the height is 0, and aim heights derived from it fall to the player's position
// itself.
float AI::PlayerCapsuleHeight() const {
  PlayerMover* mover = PlayerMoverComponent.Get();
  return mover && mover->capsule ? mover->capsule->height : 0.0f;
}

// The target is tested first; otherwise no target and no player would compare equal and read as
// the player.
bool AI::TargetIsPlayer() const { return target && target.Get() == playerTransform.Get(); }

bool AI::TargetIsLeanPoint() const {
  Transform* lean = LeanPoint();
  return target && lean && target.Get() == lean;
}

// False both for no soldier and for a disabled one. CanSeeTarget tests the link separately to tell
// a soldier that has gone from one that was never set.
bool AI::TargetAIEnabled() const {
  AI* other = TargetAIComponent.Get();
  return other && other->isActiveAndEnabled();
}

Vec3 AI::Eye() const { return transform()->position() + upVec * eyeHeight; }

// ---------------------------------------------------------------- senses

void AI::CanSeeTarget() {
  // Read once, so that every time test in this pass uses the same moment. The pass first settles
  // which target it has and only then casts the ray.
  const float now = Time::time();
  // 1. A fresh soldier takes a second to look around.
  if (now < spawnTime + 1.0f) return;

  // 2. A target that is gone is dropped.
  // (A destroyed target reads as none at all and is handled as no target below.)
  const bool targetAIGone = TargetAIComponent && !TargetAIEnabled();
  // An object switched off still exists, so it has to be caught here rather than by the null test.
  const bool targetGone = target && !target->gameObject()->ActiveInHierarchy();
  if (targetAIGone || targetGone) {
    target = nullptr;
    TargetAIComponent = nullptr;
    heardTarget = false;
    targetVisible = false;
    return;
  }

  // 3. The player: heard, hunted, leaning.
  Collider* capsule = PlayerCapsule();
  // Faction 1 leaves the player alone until `playerAttacked` is set. The other factions always go
  // through this block if the player's pieces exist.
  if ((factionNum != 1 || playerAttacked) && capsule && playerTransform) {
    const float capsuleAim = PlayerCapsuleHeight() * 0.25f;
    const Vec3 aim = playerTransform->position() + upVec * capsuleAim;
    const float d = Math::Distance(Eye(), aim);
    PlayerMover* mover = PlayerMoverComponent.Get();
    Transform* lean = LeanPoint();
    if (!heardPlayer && !huntPlayer) {
      // A shot does not pull the soldier away from another soldier it already has as its target.
      const bool targetOpen = !target || TargetIsPlayer() || TargetIsLeanPoint();
      WeaponUnit* weapon = WeaponRackComponent ? WeaponRackComponent->CurrentWeaponUnit() : nullptr;
      if (mover && now > mover->dropTime + 2.5f && d < listenRange && targetOpen && weapon) {
        WeaponUnitComponent = weapon;
        // A shot can be heard for two seconds after it starts: one fired at 10 is noticed before
        // 12. Silent shots are skipped.
        if (now < weapon->shootStartTime + 2.0f && !weapon->silentShots) {
          // A target that is already the lean point is kept and pursued; otherwise the player's
          // body becomes the target.
          if (TargetIsLeanPoint()) {
            targetEyeHeight = 0;
            pursueTarget = true;
          } else {
            target = playerTransform;
            targetEyeHeight = capsuleAim;
          }
          // While this flag stays set, the hearing block is not entered again. The return below
          // skips the ray, so `targetVisible` keeps its earlier value for this pass.
          heardPlayer = true;
          timeout = now + 6.0f;
          lastHeard_ = {playerTransform->position(), now};
          lastHeardWhat_ = "the player's shot";
          return;
        }
      }
    }
    // Puts a hunter back on the player's body each pass. The lean test below comes afterwards and
    // may still move the aim.
    if (huntPlayer) {
      target = playerTransform;
      targetEyeHeight = capsuleAim;
    }
    if (d < attackRangeAmt && mover) {
      // The aim moves to the lean point only beyond distance 2 and when the soldier was hit within
      // six seconds or heard the player. With `leanAmt` 0.3 at distance 5 it switches; at 1.5 the
      // next test switches it back.
      if (d > 2 && std::fabs(mover->leanAmt) > 0.1f && TargetIsPlayer() && lean &&
          (now < attackedTime + 6.0f || heardPlayer)) {
        target = lean;
        // The lean point is itself the spot to aim at, so nothing is added to it.
        targetEyeHeight = 0;
      }
      if ((d < 2 || std::fabs(mover->leanAmt) < 0.1f) && TargetIsLeanPoint()) {
        target = playerTransform;
        targetEyeHeight = capsuleAim;
      }
    }
  }

  // 4. The sight ray.
  const bool targetIsPlayerSide = TargetIsPlayer() || TargetIsLeanPoint();
  // A target that is neither the player nor the lean point needs an enabled soldier in
  // `TargetAIComponent`. Without one it counts as not visible and no ray is cast.
  if (!(targetIsPlayerSide || (TargetAIEnabled() && target))) {
    targetVisible = false;
    return;
  }
  Transform* t = target.Get();
  const Vec3 eye = Eye();
  // The offset follows the target's own up direction, so the aim point tilts with it.
  targetPos = t->position() + t->up() * targetEyeHeight;
  targetDistance = Math::Distance(eye, targetPos);
  targetDirection = Math::Normalized(targetPos - eye);
  // Out of range also counts as blocked sight, and the ray is saved.
  if (targetDistance > attackRangeAmt) {
    targetVisible = false;
    sightBlocked = true;
    return;
  }
  // The ray ends at the aim point, so objects behind the target cannot block it.
  hits = Physics::RaycastAll(eye, targetDirection, targetDistance, searchMask);
  sightBlocked = false;

  PlayerMover* mover = PlayerMoverComponent.Get();
  const bool sprinting = mover && mover->sprintActive;
  // Both vectors have length 1, so below -0.45 means more than about 117 degrees off the facing
  // direction; directly to the side is 0 and passes. Hunting, a running search, a recent hit, a
  // heard shot or a sprinting player switches this test off.
  if (!huntPlayer && timeout < now && now > attackedTime + 6.0f && TargetIsPlayer() && !heardPlayer && !sprinting &&
      glm::dot(targetDirection, transform()->forward()) < -0.45f) {
    sightBlocked = true;
    playerIsBehind = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;

  // Roots are compared, so a hit on a child collider counts as its soldier, and the soldier's own
  // colliders are passed over.
  Transform* targetRoot = t->root();
  Transform* ownRoot = transform()->root();
  Collider* lean = LeanCollider();
  const bool companionCalm = factionNum == 1 && !playerAttacked;
  bool blocked = false;
  for (const RaycastHit& hit : hits) {
    Transform* ht = hit.transform();
    if (!ht) continue;
    // Comes before the root tests, because the player's body must block a calm faction 1 soldier
    // whatever the target is.
    if (companionCalm && (hit.collider.Get() == capsule || (lean && hit.collider.Get() == lean))) {
      blocked = true;  // companions do not shoot through the player
      break;
    }
    Transform* root = ht->root();
    if (root == targetRoot) {
      attackHit = hit;
      break;
    }
    if (root != ownRoot) {
      blocked = true;
      break;
    }
  }
  // A ray that hits nothing also counts as a clear view.
  if (!blocked) {
    targetVisible = true;
    lastSeen_ = {targetPos, now};
    pursueTarget = TargetIsLeanPoint();
    return;
  }
  sightBlocked = true;
  AI* other = TargetAIComponent.Get();
  // A hidden target that is still shooting gives itself away within `listenRange`. Heard at 30, it
  // sets the search time to 36, yet the target still ends this pass as not visible.
  if (other && !huntPlayer && now < other->attackTime &&
      Math::Distance(transform()->position(), t->position()) < listenRange) {
    heardTarget = true;
    timeout = now + 6.0f;
    lastHeard_ = {t->position(), now};
    lastHeardWhat_ = "its target shooting";
  }
  targetVisible = false;
}

// ---------------------------------------------------------------- damage

void AI::DamageTaken(const DamageInfo& hit, float hitPointsBefore, float initialHitPoints) {
  // Recorded for every hit, even those ignored below. For six seconds it switches off the
  // behind-the-back test and allows aiming at the lean point.
  attackedTime = Time::time();
  // The health before the hit counts: with 100 at the start, the soldier turns on an attacker only
  // if it had less than 65 before this hit. While `damaged` is set, later hits do not change the
  // target.
  if (damaged || huntPlayer || hitPointsBefore >= 0.65f * initialHitPoints) return;
  if (!hit.attacker || hit.explosion) return;
  if (hit.byPlayer) {
    if (ignoreFriendlyFire) return;
    target = playerTransform;
    targetEyeHeight = PlayerCapsuleHeight() * 0.25f;
    TargetAIComponent = nullptr;
    // Opens the player block in CanSeeTarget for a faction 1 soldier, and stops the player's body
    // from blocking its sight.
    playerAttacked = true;
    damaged = true;
    return;
  }
  AI* attacker = hit.attacker->GetComponent<AI>();
  // Hits from the soldier's own side, or from something without this agent, leave the target
  // alone.
  if (!attacker || attacker->factionNum == factionNum) return;
  // Target, soldier link and eye height change together, since CanSeeTarget combines all three.
  target = attacker->transform();
  TargetAIComponent = attacker;
  targetEyeHeight = attacker->eyeHeight;
  damaged = true;
}

// ---------------------------------------------------------------- state

const char* SoldierStateName(SoldierState state) {
  switch (state) {
    case SoldierState::Idle: return "Idle";
    case SoldierState::SpawnNPC: return "SpawnNPC";
    case SoldierState::StandWatch: return "StandWatch";
    case SoldierState::Patrol: return "Patrol";
    case SoldierState::AttackTarget: return "AttackTarget";
    case SoldierState::Shoot: return "Shoot";
    case SoldierState::Disabled: return "Disabled";
    case SoldierState::Removed: return "Removed";
    case SoldierState::Dead: return "Dead";
  }
  // Reached only by a value outside the cases above.
  return "?";
}

std::ostream& operator<<(std::ostream& out, SoldierState state) { return out << SoldierStateName(state); }

namespace {
// Enough to see a loop the soldier keeps going round (attack, give up, attack again).
constexpr size_t kEarlierStates = 6;
}  // namespace

void AI::EnterState(SoldierState state, std::string reason) {
  // The old entry is moved into the history and `state_` is refilled below, so nothing may read
  // `state_` in between. A seventh entry pushes out the oldest.
  earlierStates_.push_back(std::move(state_));
  if (earlierStates_.size() > kEarlierStates) earlierStates_.pop_front();
  state_ = {state, std::move(reason), GameTimeNow()};
  ++stateChanges_;
}

// The initial value of `state_` calls this while the agent is being built, when there may be no
// engine to ask for the time.
float AI::GameTimeNow() { return Engine::Exists() ? Time::time() : 0.0f; }

void AI::EndAttack(const char* reason) {
  // The reason is kept for every ending, but only a hunt begun at start-up changes state here. The
  // flag is cleared first, so a second call cannot enter Idle again.
  attackEndReason_ = reason;
  if (huntFromStartUp_) {
    huntFromStartUp_ = false;
    EnterState(SoldierState::Idle, std::string("hunt over: ") + reason);
  }
}

void AI::OnDisable() {
  // Every routine stops with the agent; a dead or removed soldier keeps the end it came to.
  huntFromStartUp_ = false;
  // Returning here also keeps the death or removal out of the history, as the current state.
  if (state_.state == SoldierState::Dead || state_.state == SoldierState::Removed) return;
  // The first match wins, so destruction is reported even if the object is switched off as well. A
  // parent is blamed only when the object and the agent are both still on.
  const char* why = IsDestroyPending()              ? "destroyed"
                    : !gameObject()->activeSelf()  ? "its object was switched off"
                    : !enabled()                   ? "the agent was switched off"
                                                   : "a parent object was switched off";
  EnterState(SoldierState::Disabled, why);
}

// ---------------------------------------------------------------- debugging

namespace {

// A wrapper type of its own gives this dump its format without defining how every `Vec3` is
// printed.
struct Point {
  Vec3 p;
};
std::ostream& operator<<(std::ostream& out, Point v) { return out << "(" << v.p.x << ", " << v.p.y << ", " << v.p.z << ")"; }

}  // namespace

std::string AI::DebugDump() const {
  std::ostringstream out;
  // Applies to all the numbers with decimals below: 1.5 prints as 1.50.
  out << std::fixed << std::setprecision(2);
  NpcHealth* health = NpcHealthComponent.Get();
  out << gameObject()->name << " [faction " << factionNum << (isPlayerCampanion ? ", companion" : "")
      << (huntPlayer ? ", hunter" : "") << (die ? ", dead" : "") << "] hp ";
  if (health) out << health->hitPoints << "/" << health->initialHitPoints;
  else out << "-";
  out << " at " << Point{transform()->position()} << "\n";
  out << "  state: " << state_.state << " since " << state_.since << " s, because " << state_.reason << " ("
      << stateChanges_ << " changes)\n";
  out << "  target: ";
  if (!target) out << "none";
  else if (TargetIsPlayer()) out << "the player";
  else if (TargetIsLeanPoint()) out << "the player's lean point";
  else out << target->gameObject()->name;
  if (target) out << " at " << Point{target->position()};
  out << (targetVisible ? ", visible" : ", not visible") << (sightBlocked ? ", sight blocked" : "")
      << (playerIsBehind ? ", player behind" : "") << (heardPlayer ? ", heard the player" : "")
      << (heardTarget ? ", heard the target" : "") << (damaged ? ", turned on an attacker" : "") << "\n";
  out << "  last seen: ";
  // A mark starts at time -1, so a negative time means the sense has not fired yet.
  if (lastSeen_.time < 0) out << "never";
  else out << Point{lastSeen_.position} << " at " << lastSeen_.time << " s";
  out << "; last heard: ";
  if (lastHeard_.time < 0) out << "never";
  else out << lastHeardWhat_ << " from " << Point{lastHeard_.position} << " at " << lastHeard_.time << " s";
  out << "\n";
  out << "  range " << attackRangeAmt << " (base " << attackRange << "), search until " << timeout
      << " s, last hit at " << attackedTime << " s, shot until " << attackTime << " s"
      << (attackFinished ? "" : ", shooting") << (turning ? ", turning" : "") << "\n";
  out << "  orders:" << (followPlayer ? " follow" : "") << (orderedMove ? " ordered-move" : "")
      << (standWatch ? " stand-watch" : "") << (patrolOnce ? " patrol-once" : "") << " start "
      << Point{startPosition};
  if (curWayPoint) out << ", waypoint " << curWayPoint->gameObject()->name << " at " << Point{curWayPoint->position()};
  if (!lastOrder_.empty()) out << "; last order: " << lastOrder_;
  out << "\n";
  out << "  routines:";
  // These strings must match the names given to StartRoutine; a routine started under another name
  // would be missing from the dump without any error.
  for (const char* name : {"SpawnNPC", "StandWatch", "Patrol", "AttackTarget", "Shoot", "RotateTowards",
                           "PlayFootSteps", "UpdateModelYaw"})
    if (IsRoutineRunning(name)) out << " " << name;
  out << "\n";
  if (!earlierStates_.empty()) {
    out << "  before:";
    // Runs from the oldest entry to the newest; the current state is not among them, as it is
    // printed at the top.
    for (const SoldierStateEntry& e : earlierStates_) out << " " << e.state << " at " << e.since << " s (" << e.reason << ");";
    out << "\n";
  }
  return out.str();
}
