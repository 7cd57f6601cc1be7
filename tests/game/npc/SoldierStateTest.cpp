// The soldier's state as a person reading the dump sees it: which behaviour it went through, in
// order, and why; and the dump of every soldier (state, reason and time, target, what it last saw
// and heard, health), including soldiers that have died.
#include <cstdio>
#include <cstdlib>

#include "game/npc/NpcArena.h"
#include "game/npc/SoldierDump.h"
#include "kit/WaypointSet.h"

namespace npc_test {
namespace {

struct Transition {
  SoldierState state;
  std::string reason;
  bool operator==(const Transition&) const = default;
};

void PrintTo(const Transition& t, std::ostream* out) { *out << t.state << " (" << t.reason << ")"; }

/// Every state a soldier entered, in order, however many happen in one frame (the agent keeps the
/// last few, and counts them all).
class StateLog {
 public:
  explicit StateLog(const AI* ai) : ai_(ai) { Poll(); }
  void Poll() {
    std::vector<SoldierStateEntry> kept(ai_->earlierStates().begin(), ai_->earlierStates().end());
    kept.push_back({ai_->state(), ai_->stateReason(), ai_->stateSince()});
    const int fresh = ai_->stateChanges() + 1 - seen_;  // the first entry is the one it was made with
    ASSERT_LE(fresh, static_cast<int>(kept.size())) << "more changes in one frame than the agent keeps";
    for (size_t i = kept.size() - static_cast<size_t>(fresh); i < kept.size(); ++i)
      log.push_back({kept[i].state, kept[i].reason});
    seen_ += fresh;
  }
  std::vector<Transition> log;

 private:
  const AI* ai_;
  int seen_ = 0;
};

class SoldierStateTest;

struct StateCase {
  const char* name;
  /// Makes the scene and the soldier and returns it; the test then steps `play` until it holds.
  std::function<AI*(SoldierStateTest&)> make;
  std::function<bool(SoldierStateTest&, AI&)> play;
  float seconds;
  std::vector<Transition> expected;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class SoldierStateTest : public NpcArena, public ::testing::WithParamInterface<StateCase> {
 public:
  using NpcArena::engine;
  using NpcArena::LoadArena;
  using NpcArena::MakePlayer;
  using NpcArena::player;
  using NpcArena::Spawn;
  float startedAt = 0;  // game time when `play` first ran
  bool fired = false;
};

const Transition kMade{SoldierState::Idle, "not started"};
const Transition kEnabled{SoldierState::SpawnNPC, "enabled"};
const Transition kWatchFromStart{SoldierState::StandWatch, "start-up: no route to patrol"};

const StateCase kCases[] = {
    {"PatrolSeesThePlayerAndShoots",
     [](SoldierStateTest& t) {
       t.LoadArena("OpenGround");
       t.MakePlayer({-4, 0, 23});  // ahead of the soldier, off its axis, within shooting range
       WaypointSet* route = t.engine.Find("Route")->GetComponent<WaypointSet>();
       return t.Spawn("EnemySoldier", {-17, 0, 20}, 90, [&](AI& ai) { ai.waypointGroup = route; });
     },
     [](SoldierStateTest&, AI& ai) { return ai.NpcGunComponent->shotsFired > 0; }, 8,
     {kMade, kEnabled, {SoldierState::Patrol, "start-up: waypoint 1 of the route exists"},
      {SoldierState::AttackTarget, "from patrol: target in sight"},
      {SoldierState::Shoot, "target within shooting range and angle"}}},

    {"WatchHearsAShotThroughAWallAndGivesUpSixSecondsLater",
     [](SoldierStateTest& t) {
       t.LoadArena("Wall");
       t.MakePlayer({0, 0, 8});  // on the other side of a wall no path goes round
       return t.Spawn("EnemySoldier", {0, 0, -10});
     },
     [](SoldierStateTest& t, AI& ai) {
       if (Time::time() > t.startedAt + 1.5f && !t.fired) {
         t.player.Shoot();
         t.fired = true;
       }
       return ai.state() == SoldierState::StandWatch && ai.stateChanges() > 2;
     },
     12,
     {kMade, kEnabled, kWatchFromStart, {SoldierState::AttackTarget, "from watch: heard the player's shot"},
      {SoldierState::StandWatch, "attack over: lost sight for 6 s"}}},

    // A hunt started by start-up has no watch or patrol loop to go back to.
    {"HuntFromStartUpEndsIdleWhenThePlayerIsGone",
     [](SoldierStateTest& t) {
       t.LoadArena("OpenGround");
       t.MakePlayer({30, 0, 30});
       return t.Spawn("EnemySoldier", {-30, 0, -30}, 0, [](AI& ai) { ai.huntPlayer = true; });
     },
     [](SoldierStateTest& t, AI& ai) {
       if (Time::time() > t.startedAt + 2 && t.player.object->activeSelf()) t.player.object->SetActive(false);
       return !ai.IsRoutineRunning("AttackTarget") && Time::time() > t.startedAt + 3;
     },
     5,
     {kMade, kEnabled, {SoldierState::AttackTarget, "hunting the player from start-up"},
      {SoldierState::Idle, "hunt over: no target"}}},

    // The body is switched off right after the death; it stays dead.
    {"DeathStaysWhateverSwitchesTheBodyOffAfter",
     [](SoldierStateTest& t) {
       t.LoadArena("OpenGround");
       return t.Spawn("EnemySoldier", {0, 0, 0});
     },
     [](SoldierStateTest& t, AI& ai) {
       if (Time::time() > t.startedAt + 1 && !ai.die) {
         DamageInfo hit;
         hit.amount = 1000;
         ai.NpcHealthComponent->TakeHit(hit);
       }
       if (ai.die && Time::time() > t.startedAt + 2) ai.gameObject()->SetActive(false);
       return !ai.gameObject()->activeSelf();
     },
     4, {kMade, kEnabled, kWatchFromStart, {SoldierState::Dead, "hit points ran out"}}},

    // A failed mission switches every soldier off; switched on again, it starts up afresh.
    {"SwitchedOffAndOnAgainStartsUpAfresh",
     [](SoldierStateTest& t) {
       t.LoadArena("OpenGround");
       return t.Spawn("EnemySoldier", {0, 0, 0});
     },
     [](SoldierStateTest& t, AI& ai) {
       const float now = Time::time();
       if (now > t.startedAt + 1 && now < t.startedAt + 2) ai.gameObject()->SetActive(false);
       if (now > t.startedAt + 2) ai.gameObject()->SetActive(true);
       return now > t.startedAt + 3;
     },
     4,
     {kMade, kEnabled, kWatchFromStart, {SoldierState::Disabled, "its object was switched off"}, kEnabled,
      kWatchFromStart}},
};

TEST_P(SoldierStateTest, GoesThroughTheseStatesForTheseReasons) {
  const StateCase& c = GetParam();
  AI* soldier = c.make(*this);
  ASSERT_NE(soldier, nullptr);
  Ref<AI> alive(soldier);
  StateLog states(soldier);
  startedAt = Time::time();
  bool done = false;
  for (int frame = 0; frame < static_cast<int>(c.seconds * 60) && !done && alive; ++frame) {
    engine.Step();
    ASSERT_TRUE(alive) << "the soldier was removed";
    states.Poll();
    done = c.play(*this, *soldier);
  }
  EXPECT_TRUE(done) << soldier->DebugDump();
  EXPECT_EQ(states.log, c.expected) << soldier->DebugDump();
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierStateTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the dump

std::string Fixed(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", static_cast<double>(v));
  return s;
}

/// The number printed right after `prefix` in `text`, or NaN.
float NumberAfter(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  return at == std::string::npos ? std::nanf("") : std::strtof(text.c_str() + at + prefix.size(), nullptr);
}

class SoldierDumpTest : public NpcArena {};

TEST_F(SoldierDumpTest, ListsEachSoldiersStateTargetSensesAndHealthAndTheDeadToo) {
  LoadArena("OpenGround");
  MakePlayer({1, 0, 12});
  AI* watcher = Spawn("EnemySoldier", {0, 0, 0}, 180,
                      [](AI& ai) { ai.gameObject()->GetComponentInChildren<NpcHealth>(true)->hitPoints = 100; });
  AI* fallen = Spawn("EnemySoldier", {-20, 0, -20});
  Run(1.5f);
  DamageInfo killing;
  killing.amount = 1000;
  fallen->NpcHealthComponent->TakeHit(killing);
  const float diedAt = Time::time();

  // Facing away, the watcher does not see the player; it hears his shot and turns on him.
  EXPECT_FALSE(watcher->targetVisible);
  player.Shoot();
  const float shotAt = Time::time();
  DamageInfo graze;
  graze.amount = 25;
  watcher->NpcHealthComponent->TakeHit(graze);
  ASSERT_TRUE(RunUntil([&] { return watcher->targetVisible; }, 2)) << watcher->DebugDump();
  const float seenBy = Time::time();

  const std::string dump = DumpSoldiers();
  const std::string watcherPart = dump.substr(dump.find("Enemy Soldier"), dump.rfind("Enemy Soldier") - dump.find("Enemy Soldier"));
  const std::string fallenPart = dump.substr(dump.rfind("Enemy Soldier"));

  EXPECT_EQ(dump.rfind("soldiers: 2 at " + Fixed(Time::time()) + " s; the player at (1.00, 0.95, 12.00)", 0), 0u) << dump;

  EXPECT_NE(watcherPart.find("hp 75.00/100.00 at "), std::string::npos) << dump;
  EXPECT_NE(watcherPart.find("because from watch: heard the player's shot"), std::string::npos) << dump;
  EXPECT_NE(watcherPart.find("target: the player at (1.00, 0.95, 12.00), visible"), std::string::npos) << dump;
  const float heard = NumberAfter(watcherPart, "last heard: the player's shot from (1.00, 0.95, 12.00) at ");
  EXPECT_GE(heard, shotAt - 0.01f) << dump;
  EXPECT_LE(heard, shotAt + 0.35f) << dump << "heard on its next tick";
  EXPECT_NE(watcherPart.find("last seen: (1.00, "), std::string::npos) << dump;
  EXPECT_NE(watcherPart.find(" at " + Fixed(seenBy) + " s; last heard"), std::string::npos) << dump;

  EXPECT_NE(fallenPart.find("[faction 2, dead] hp "), std::string::npos) << dump;
  EXPECT_NE(fallenPart.find("state: Dead since " + Fixed(diedAt) + " s, because hit points ran out"), std::string::npos)
      << dump;
  EXPECT_NE(fallenPart.find("last seen: never; last heard: never"), std::string::npos) << dump;
  EXPECT_NE(fallenPart.find("before: "), std::string::npos) << "what it did before it died: " << dump;
}

}  // namespace
}  // namespace npc_test
