// The agent that drives every computer-controlled soldier: campaign enemies, the bots of both
// Team Deathmatch teams and the player's companions. Its side is `factionNum`; a companion carries
// `isPlayerCampanion`. Everything it does runs in routines that wait (a tick, then a frame or 0.3 s):
// start-up, watch, patrol, attack, shoot, turn, footsteps and the model's yaw. Its per-frame update
// does nothing. It never deals damage itself: its gun does, and its health reports hits and death.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "game/foundation/GameData.h"
#include "game/npc/SoldierState.h"
#include "kit/Layers.h"
#include "kit/SoldierAgent.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Physics.h"

class Animator;
class AudioSource;
class NavMeshAgent;
class NpcGun;
class NpcHealth;
class NpcRoster;
class PlayerMover;
class WaypointSet;
class WeaponRack;
class WeaponUnit;

class AI : public SoldierAgent {
 public:
  // --- identity and links ---
  bool isPlayerCampanion = false;
  Ref<SceneObject> assistPointRef;
  PlayerCampanionAttributes campanionAttributes;
  bool spawned = false;
  Ref<SceneObject> playerObj;
  Ref<Transform> playerTransform;
  Ref<SceneObject> NPCMgrObj;
  Ref<PlayerMover> PlayerMoverComponent;
  Ref<NpcGun> NpcGunComponent;
  Ref<WeaponRack> WeaponRackComponent;
  Ref<WeaponUnit> WeaponUnitComponent;
  Ref<NpcHealth> NpcHealthComponent;
  Ref<NpcRoster> NpcRosterComponent;
  Ref<AI> TargetAIComponent;
  Ref<NavMeshAgent> agent;
  std::vector<Ref<Collider>> colliders;
  bool collisionState = false;
  Ref<Animator> AnimatorComponent;
  Ref<Transform> objectWithAnims;

  // --- movement ---
  float randomSpawnChance = 1;
  float runSpeed = 6;
  float walkSpeed = 1;
  float speedAmt = 1;
  float lastRunTime = 0;
  float idleYaw = 0;
  float movingYaw = 0;
  float yawAmt = 0;

  // --- side ---
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;
  float attackedTime = -16;
  Ref<Transform> myTransform;
  Vec3 upVec{0, 1, 0};

  // --- orders and patrol ---
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  Ref<Transform> curWayPoint;
  Ref<WaypointSet> waypointGroup;
  int firstWaypoint = 1;
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool leadPlayer = false;
  bool orderedMove = false;
  bool animInit = false;
  bool animInitialized = false;
  float commandedTime = 0;
  bool countBackwards = false;
  float pickNextDestDist = 2.5f;
  Vec3 startPosition{0.0f};
  float spawnTime = 0;

  // --- combat ---
  float shootRange = 15;
  float attackRange = 30;
  float attackRangeAmt = 30;
  float listenRange = 30;
  float sneakRangeMod = 0.4f;
  float shootAngle = 3;
  float shotDuration = 0;
  float delayShootTime = 0.35f;
  float eyeHeight = 0.4f;
  Ref<Transform> target;
  bool targetVisible = false;
  Vec3 targetPos{0.0f};
  float targetDistance = 0;
  Vec3 targetDirection{0.0f};
  float targetEyeHeight = 0;
  Vec3 lastVisibleTargetPosition{0.0f};
  float attackTime = -16;
  bool attackFinished = true;
  bool turning = false;
  bool cancelRotate = false;
  std::vector<RaycastHit> hits;
  RaycastHit attackHit;
  bool sightBlocked = false;
  bool playerIsBehind = false;
  bool pursueTarget = false;
  float timeout = 0;
  bool heardPlayer = false;
  bool heardTarget = false;
  bool damaged = false;
  LayerMask searchMask = Layers::SoldierSightMask;
  bool die = false;

  // --- voice ---
  float vocalVol = 0.7f;
  AudioClipRef stayFx1, stayFx2, followFx1, followFx2, jokeFx, jokeFx2;
  int jokeActivate = 33;
  int jokeCount = 0;
  float talkedTime = 0;
  float jokePlaying = 0;
  std::vector<AudioClipRef> tauntSnds;
  bool cancelAttackTaunt = false;
  float tauntDelay = 2;
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  std::vector<AudioClipRef> alertSnds;
  float alertVol = 0.7f;
  float lastTauntTime = 0;
  bool alertTaunt = false;
  Ref<AudioSource> vocalFx;

  // --- footsteps ---
  std::vector<AudioClipRef> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1;
  float runStepTime = 1;
  float stepInterval = -1;
  Ref<AudioSource> footstepsFx;

  bool drawDebugGizmos = false;

  // --- engine callbacks ---
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // --- orders from other parts of the game ---
  void AssignTarget(Transform* t);
  void GoToPosition(Vec3 position, bool runToPos);
  void ChangeFaction(int factionChange);
  void SetMyReady(const EnemyAttributes& attri);
  void SetMyReady();
  void SetPlayerCampanionStat();
  void CommandNPC();
  void EnemyDie();
  void AlertEnemy() {}
  Routine DelayForLevelFailed(float sec);

  // --- senses ---
  void CanSeeTarget();

  // --- routines ---
  Routine SpawnNPC();
  Routine StandWatch();
  Routine Patrol();
  Routine AttackTarget();
  Routine Shoot();
  Routine Reload();
  Routine UpdateModelYaw();
  Routine PlayFootSteps();
  Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);

  // --- steps the routines share ---
  void SearchTarget();
  void TravelToPoint(Vec3 position);
  void SetSpeed(float speed);
  Transform* PickNextWaypoint(Transform* currentWaypoint, int curWaypointNumber);
  void InitializeAnim();

  // --- what the kit asks of the agent ---
  int Faction() const override { return factionNum; }
  bool IsPlayerCompanion() const override { return isPlayerCampanion; }
  bool HuntsPlayer() const override { return huntPlayer; }
  bool HasHeardPlayer() const override { return heardPlayer; }
  float SneakRangeMod() const override { return sneakRangeMod; }
  float EyeHeight() const override { return eyeHeight; }
  Vec3 AimPoint() const override { return lastVisibleTargetPosition; }
  bool IsDead() const override { return die; }
  void TakePlayerAsTarget(Transform* player, float eyeHeightOfPlayer) override;
  void TakeSoldierAsTarget(SoldierAgent* soldier) override;
  bool LeadsPlayer() const override { return leadPlayer; }
  bool FollowsPlayer() const override { return followPlayer; }
  bool InOrderedMove() const override { return orderedMove; }
  void SendTo(Vec3 point, bool run) override;
  bool TakesOrders() const override { return factionNum == 1 && followOnUse; }
  void Command() override { CommandNPC(); }
  void DamageTaken(const DamageInfo& hit, float hitPointsBefore, float initialHitPoints) override;
  void Died() override { EnemyDie(); }
  void SilenceVoice() override;

  // --- debugging: what it is doing and why (no rule of the game reads these) ---
  SoldierState state() const { return state_.state; }
  const std::string& stateReason() const { return state_.reason; }
  /// Game time at which the current state was entered.
  float stateSince() const { return state_.since; }
  /// The states before the current one, oldest first (the last few only).
  const std::deque<SoldierStateEntry>& earlierStates() const { return earlierStates_; }
  /// How many times the state has changed since the agent was made.
  int stateChanges() const { return stateChanges_; }
  /// Where and when a sense last fired; `time` < 0 when it never has.
  struct SenseMark {
    Vec3 position{0.0f};
    float time = -1;
  };
  /// The target's aim point when the sight test last found it visible.
  const SenseMark& lastSeen() const { return lastSeen_; }
  /// Where the shot came from when the soldier last heard one (the player's or its target's).
  const SenseMark& lastHeard() const { return lastHeard_; }
  /// Several lines: the state with its reason and time, health and position, target and senses,
  /// ranges, orders, the routines running, and the states before.
  std::string DebugDump() const;

  const char* TypeName() const override { return "AI"; }

 private:
  // The player's pieces, looked up through the links each time (any of them may be gone).
  Transform* LeanPoint() const;
  Collider* LeanCollider() const;
  Collider* PlayerCapsule() const;
  float PlayerCapsuleHeight() const;
  bool TargetIsPlayer() const;
  bool TargetIsLeanPoint() const;
  bool TargetAIEnabled() const;
  /// The target is a soldier whose agent is enabled (whether or not it came from the roster).
  bool TargetIsEnabledSoldier() const;

  Vec3 Eye() const;
  void Stop();
  void FollowThePlayer(bool fromWatch);
  void UpdateAttackRange();
  void IgnorePlayerCollisions();
  void FindTarget();
  /// Plays a voice line once-off on the voice source at `volume` and a random pitch, fully positional.
  void PlayVoice(const AudioClipRef& clip, float volume, bool isTaunt);
  /// The one way the soldier's state changes.
  void EnterState(SoldierState state, std::string reason);
  /// The attack loop ends: keeps why for the loop that waited for it; a hunt started by start-up
  /// has no such loop and leaves the soldier idle.
  void EndAttack(const char* reason);

  /// Game time, or 0 outside a running engine.
  static float GameTimeNow();

  SoldierStateEntry state_{SoldierState::Idle, "not started", GameTimeNow()};
  std::deque<SoldierStateEntry> earlierStates_;
  int stateChanges_ = 0;
  bool huntFromStartUp_ = false;
  std::string attackEndReason_;
  std::string lastOrder_;
  SenseMark lastSeen_;
  SenseMark lastHeard_;
  const char* lastHeardWhat_ = "";
};
