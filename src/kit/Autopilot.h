// Plays as the player through the input controls only, as a person at the keyboard would: walks
// the navigation mesh towards the nearest enemy, turns to aim at the nearest one in sight and
// fires. `--autopilot` puts one on the player; `--autopilot=idle` one that stands still.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

class PlayerBody;
class SoldierAgent;
class NpcRoster;

class Autopilot : public Behaviour {
 public:
  enum class Mode { Fight, Idle };
  Mode mode = Mode::Fight;
  /// Look units per degree of aim error per frame (the view turns look × sensitivity degrees).
  float aimGain = 0.25f;
  /// Closer than this with the target in sight, it stops walking and shoots.
  float engageDistance = 22;
  /// Fires when the aim is within this many degrees of the target.
  float fireCone = 2.5f;
  /// Standing this long without a shot (the view will not come round, the target will not come
  /// into the cone), it walks at the target for `pressOnTime` before it tries standing again.
  float standLimit = 3;
  float pressOnTime = 2;

  void Update() override;
  /// What it is doing, for logs and tests.
  const char* state() const { return state_; }
  SoldierAgent* target() const;

 private:
  SoldierAgent* ChooseTarget(PlayerBody& body, bool& visible) const;
  bool InSight(PlayerBody& body, SoldierAgent& soldier) const;
  NpcRoster* Roster() const;
  Ref<SoldierAgent> target_;
  mutable Ref<NpcRoster> roster_;  // the scene's roster, looked up again only when it has gone
  std::vector<Vec3> corners_;
  double nextPath_ = 0;
  double lastShotOrMove_ = -1;
  double pressOnUntil_ = -1;
  const char* state_ = "waiting";
};
