// What the soldiers report to the scene's mission or match: kills, head shots and the Team
// Deathmatch kill routing; and what they ask of it when they are made ready (the level's enemy
// strength, a companion's member record). The gameplay controller implements it and registers
// itself with the running engine while its scene runs; with nothing registered nothing is reported
// and the strength reads 0.
#pragma once

#include <memory>

#include "platform/core/Engine.h"

class TDMMemberStats;

class MissionEvents {
 public:
  virtual ~MissionEvents() = default;

  /// One soldier that was not a companion died in a campaign mission (exactly one call per death).
  virtual void SetEnemiesKilledCount() {}
  /// The player killed a soldier with a close head shot on a zone that counts head shots.
  virtual void SetHeadShotCount() {}
  /// Team Deathmatch: team B member `killedID` was killed by team A member `killerID` (0: the player).
  virtual void TDMEnemyKilledByA(int /*killerID*/, int /*killedID*/) {}
  /// Team Deathmatch: team A companion `killedID` was killed by team B member `killerID`.
  virtual void TDMCampanionKilledByB(int /*killerID*/, int /*killedID*/) {}

  /// The level's enemy strength, copied into a soldier when it is made ready.
  virtual float GetEnemyHitPoints() const { return 0; }
  virtual float GetEnemyDamage() const { return 0; }
  /// Team A member `i`'s record, for a companion's name label; null when there is none.
  virtual std::shared_ptr<TDMMemberStats> GetBotStats(int /*i*/) { return nullptr; }

  /// The running engine's registered receiver, or null.
  static MissionEvents* Current() {
    Registration* r = Engine::Get().FindService<Registration>();
    return r ? r->current : nullptr;
  }
  /// Registers `events` (replacing any other). A controller registers when its scene starts.
  static void Register(MissionEvents* events) { Engine::Get().Service<Registration>().current = events; }
  /// Clears the registration if `events` is the registered one (a controller leaving its scene).
  static void Unregister(MissionEvents* events) {
    if (Registration* r = Engine::Get().FindService<Registration>(); r && r->current == events) r->current = nullptr;
  }

 private:
  struct Registration {
    MissionEvents* current = nullptr;
  };
};
