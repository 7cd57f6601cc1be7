// Team Deathmatch matches in the real gameplay scene, started without the menu (the roster the
// menu would draw): the countdown, the clock, the headings, scoring and respawns through the real
// death paths, the kill feed, the player's death and respawn, the result's payment, a match
// started again, bad data, and an hour of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "game/tdm/KillInfoItem.h"
#include "game/tdm/TDMCompleteScreen.h"
#include "game/tdm/UITDMMemberStats.h"
#include "kit/Autopilot.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "kit/PlayerBody.h"
#include "kit/ScreenFade.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace {
using GC = GameConfiguration;

/// Distance along the ground (a body stands on the ground, a little above or below its marker).
float Flat(Vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

// Each test drives one engine. Start loads the scene and fills gc and body, and the other helpers
// read through those two, so Start has to come first.
class TDMMatchTest : public ::testing::Test {
 protected:
  // The GC fields are static and outlive a test, so a roster left by an earlier match is cleared
  // here. Preferences stay in memory, so coins and kill counts begin from first-run values.
  TDMMatchTest() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();  // first-run values
    GC::isTDM = true;
    GC::teamAData = nullptr;
    GC::teamBData = nullptr;
  }
  // The time scale is static too; left changed, it would alter the speed of the next test.
  ~TDMMatchTest() override {
    Time::SetTimeScale(1);
    GC::isTDM = false;
    GC::teamAData = nullptr;
    GC::teamBData = nullptr;
  }

  /// Loads GamePlay0 for a match; `adjust` may change the scene's data before the start step. The
  /// player cannot be hurt unless a test says otherwise.
  GamePlayController& Start(const std::function<void(GamePlayController&)>& adjust = {}) {
    GC::SetintegerGameValue(GC::gameModeKey, 4);
    GC::SetintegerGameValue(GC::gameSelectedEnvironment, 0);
    EXPECT_TRUE(SceneManager::Get().LoadScene("GamePlay0"));
    gc = engine.FindObjectOfType<GamePlayController>();
    EXPECT_NE(gc, nullptr);
    // The objects exist once LoadScene returns, but their start step comes with the first engine
    // step. Values set in between are the ones the match starts with.
    body = gc->fps.Get();
    if (body) body->invulnerable = true;
    gc->waitTime = 0;
    // Runs last, so a test can override the zero wait time set just above.
    if (adjust) adjust(*gc);
    return *gc;
  }

  void RunFor(float seconds) { engine.RunSeconds(seconds); }
  /// Runs until every member of both teams has a bot (or the player) in its slot.
  void RunUntilSpawned() {
    // The limit is 3600 steps, a minute at 60 steps a second, so a slot that stays empty fails the
    // test rather than hanging it. A failed ASSERT leaves only this helper; the calling test runs
    // on.
    for (int i = 0; i < 60 * 60 && !Spawned(); ++i) engine.Step();
    ASSERT_TRUE(Spawned());
  }
  bool Spawned() const {
    // Before the match is set up the slot lists are empty, and the loops below would then pass
    // without looking at a single slot.
    if (gc->ref_TeamB.empty()) return false;
    for (auto* slots : {&gc->ref_TeamA, &gc->ref_TeamB})
      for (const Ref<Transform>& s : *slots)
        if (!s) return false;
    return true;
  }

  // A and B read through gc, so after a restart they follow the new controller as soon as gc is
  // reassigned. The lists must be set up by then, and the index must be in range.
  TDMMemberStats& A(int i) const { return *(*gc->teamAData)[i]; }
  TDMMemberStats& B(int i) const { return *(*gc->teamBData)[i]; }
  int TeamB() const { return static_cast<int>(gc->teamBData->size()); }
  // Reads the running total, so tests compare it before and after a match instead of expecting a
  // fixed sum.
  int Coins() const { return GC::GetGameIntegerGameValue(GC::gameGoldKey); }
  static bool Shown(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }

  /// Kills the bot in `slot` with a hit from `attacker` (the player's object or another bot's), as a
  /// shot would: the kit's death routes it to the match.
  void KillSlot(const Ref<Transform>& slot, SceneObject* attacker, bool byPlayer) {
    ASSERT_TRUE(slot);
    NpcHealth* health = slot->gameObject()->GetComponent<NpcHealth>();
    ASSERT_NE(health, nullptr);
    DamageInfo hit;
    hit.amount = 10000;
    // The attacker decides which member gets the kill. The byPlayer flag is separate: with it the
    // lifetime kill count rises too.
    hit.attacker = attacker;
    hit.byPlayer = byPlayer;
    health->TakeHit(hit);
  }

  /// The kill feed's shown entries, newest first, by the killed member's name.
  std::vector<std::string> Feed() const {
    std::vector<std::string> out;
    for (Transform* child : gc->pnl_KillInfoShowcase->children())
      if (!child->gameObject()->IsDestroyPending() && child->gameObject()->activeSelf())
        if (KillInfoItem* item = child->gameObject()->GetComponent<KillInfoItem>())
          if (item->pnl_Item && item->pnl_Item->activeSelf()) out.push_back(item->txt_NameKilled->text);
    return out;
  }

  /// Runs the clock out and waits for the result screen.
  void RunToResult() {
    // At most 216000 steps, an hour of play at 60 steps a second; the loop ends as soon as the
    // result is up.
    for (int i = 0; i < 60 * 60 * 60 && !gc->TDMResultShown(); ++i) engine.Step();
    ASSERT_TRUE(gc->TDMResultShown());
  }

  Engine engine;
  // Plain pointers into the loaded scene, valid only until the next load. The restart test looks
  // up gc again but not body.
  GamePlayController* gc = nullptr;
  PlayerBody* body = nullptr;
};

TEST_F(TDMMatchTest, HeadingsFollowTheScores) {
  Start();
  struct Row {
    int a, b;
    const char* heading;
  };
  // The heading is worked out from the two scores on each call, so no engine step is needed. It
  // speaks for team A: 1 to 0 is a victory, 3 to 9 a defeat, and equal scores are a draw even at 0
  // to 0.
  for (const Row& row : {Row{0, 0, "Match Drawn"}, Row{7, 7, "Match Drawn"}, Row{1, 0, "Victory"}, Row{0, 1, "Defeated"},
                         Row{3, 9, "Defeated"}}) {
    gc->teamAScore = row.a;
    gc->teamBScore = row.b;
    EXPECT_EQ(gc->GetTDMMatchStatusString(), row.heading) << row.a << " to " << row.b;
  }
}

TEST_F(TDMMatchTest, TheCountdownShowsEachSecondDownToZeroThenTheTeamsSpawn) {
  struct Row {
    float waitTime;
    std::vector<std::string> shown;
  };
  // The second row loads the scene again in the same engine, and Start points gc at the new
  // controller.
  for (const Row& row : {Row{0, {"0"}}, Row{3, {"3", "2", "1", "0"}}}) {
    SCOPED_TRACE(row.waitTime);
    Start([&](GamePlayController& c) { c.waitTime = row.waitTime; });
    engine.Step();  // the start step
    // Zero gets a full second of its own. A wait of 3 therefore shows four texts and lasts four
    // seconds, and a wait of 0 still lasts one.
    for (const std::string& n : row.shown) {
      ASSERT_TRUE(Shown(gc->scrnTDMStartDelay));
      EXPECT_EQ(gc->txt_StartDelayTimer->text, "Starting Team Death Match in " + n + " seconds.");
      EXPECT_FALSE(Shown(gc->txt_TimerTDM->transform()->parent()->gameObject()));
      RunFor(1.0f);
    }
    EXPECT_FALSE(Shown(gc->scrnTDMStartDelay));
    EXPECT_TRUE(Shown(gc->txt_TimerTDM->transform()->parent()->gameObject())) << "the clock starts with the spawning";
    // The clock is already running here, but the first bot is yet to come.
    EXPECT_EQ(engine.FindObjectsOfType<AI>().size(), 0u);
    // The two half seconds make 1.0; the extra 0.1 absorbs step rounding and still ends before a
    // second companion appears.
    RunFor(1.1f);  // half a second, the player, half a second: the first companion
    EXPECT_EQ(engine.FindObjectsOfType<AI>().size(), 1u);
  }
}

TEST_F(TDMMatchTest, TheClockShowsTwoFiveFirstAndTheResultComesThreeSecondsAfterZero) {
  // 125 seconds is 2 x 60 + 5, so the first text has to be 02:05. A clock that counted down before
  // its first display would show 02:04.
  Start([](GamePlayController& c) { c.tdm_MatchTime = 125; });
  // A value of -1 means not seen yet, so each moment is recorded once.
  double first = -1, zero = -1, result = -1;
  std::string firstText;
  // One second of countdown, 125 of play and 3 of waiting make 129, so 140 seconds leave room to
  // spare.
  for (int i = 0; i < 140 * 60 && result < 0; ++i) {
    engine.Step();
    const std::string& t = gc->txt_TimerTDM->text;
    const double now = Time::timeSinceLevelLoad();
    if (first < 0 && gc->txt_TimerTDM->transform()->parent()->gameObject()->activeSelf()) first = now, firstText = t;
    // Zero counts only once the clock has been visible, so a 00:00 standing in the hidden text
    // beforehand is not taken for the end.
    if (first >= 0 && zero < 0 && t == "00:00") zero = now;
    if (result < 0 && gc->screen_TDMCompleted->gameObject()->activeSelf()) result = now;
  }
  EXPECT_EQ(firstText, "02:05");
  // The tolerance of 0.05 seconds is three steps at 60 steps a second.
  EXPECT_NEAR(zero - first, 125, 0.05);
  EXPECT_NEAR(result - zero, 3, 0.05);
  for (const Ref<Transform>& s : gc->ref_TeamB) {
    if (s && !s->gameObject()->IsDestroyPending()) {
      EXPECT_FALSE(s->gameObject()->activeSelf()) << "team B stands down";
    }
  }
  int companionsUp = 0;
  // Starts at 1 because slot 0 is the player, who would make the count positive even with no
  // companion left.
  for (size_t i = 1; i < gc->ref_TeamA.size(); ++i)
    companionsUp += gc->ref_TeamA[i] && gc->ref_TeamA[i]->gameObject()->activeSelf();
  EXPECT_GT(companionsUp, 0) << "team A stays as it is";
}

TEST_F(TDMMatchTest, EveryThirdTeamAKillPlaysTheEnemyDownSoundAndTeamBKillsNever) {
  Start();
  RunUntilSpawned();
  // Adds up the plays of all the enemyDown clips, so it does not matter which of them is picked.
  auto voiceLines = [&] {
    int n = 0;
    for (const AudioClipRef& clip : gc->enemyDown) n += AudioMixer::Get().CountPlayed(clip->name);
    return n;
  };
  for (int kill = 1; kill <= 9; ++kill) {
    const int before = voiceLines();
    gc->TDMEnemyKilledByA(0, kill % TeamB());
    // The sound is scheduled at kills 3, 6 and 9 and plays a little later. The pending call is
    // checked at once, and the count after 0.6 seconds.
    EXPECT_EQ(gc->IsInvoking("PlaySoundOnEnemyDeath"), kill % 3 == 0) << "kill " << kill;
    RunFor(0.6f);
    EXPECT_EQ(voiceLines(), before + (kill % 3 == 0 ? 1 : 0)) << "kill " << kill;
  }
  for (int kill = 1; kill <= 3; ++kill) {
    // The victims are 2, 3 and 4, never 0, which is the player and would be refused. Three kills
    // would be enough to set off the sound if team B's were counted.
    gc->TDMCampanionKilledByB(0, 1 + kill % 4);
    EXPECT_FALSE(gc->IsInvoking("PlaySoundOnEnemyDeath"));
  }
}

TEST_F(TDMMatchTest, AnOpponentThePlayerKillsIsBackAtOnceInTheSameSlotWithTheSameName) {
  Start();
  RunUntilSpawned();
  const int lifetime = GC::GetGameIntegerGameValue(GC::gameKillsKey);
  SceneObject* old = gc->ref_TeamB[3]->gameObject();
  KillSlot(gc->ref_TeamB[3], gc->player.Get(), true);
  // No engine step has run since the hit, so a filled slot here means the replacement was made
  // within the death itself.
  ASSERT_TRUE(gc->ref_TeamB[3]);
  SceneObject* fresh = gc->ref_TeamB[3]->gameObject();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->name, B(3).name);
  EXPECT_EQ(fresh->GetComponent<NpcGun>()->id, 3);
  EXPECT_NE(fresh->GetComponent<AI>()->target.Get(), nullptr) << "with a fresh target";
  EXPECT_EQ(gc->teamAScore, 1);
  EXPECT_EQ(gc->txt_TeamAScoreTDM->text, "1");
  EXPECT_EQ(A(0).kills, 1) << "the player is member 0 of team A";
  EXPECT_EQ(B(3).deaths, 1);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameKillsKey), lifetime + 1);

  // A companion's kill scores for team A too, but adds no lifetime kill.
  KillSlot(gc->ref_TeamB[5], gc->ref_TeamA[2]->gameObject(), false);
  EXPECT_EQ(gc->teamAScore, 2);
  EXPECT_EQ(A(2).kills, 1);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameKillsKey), lifetime + 1);
}

TEST_F(TDMMatchTest, ACompanionKilledByAnOpponentIsBackAtAStartPointWithANewTarget) {
  Start();
  RunUntilSpawned();
  SceneObject* old = gc->ref_TeamA[1]->gameObject();
  // Kept from before the kill, because the slot will hold another body afterwards while this label
  // belongs to the old one.
  SceneObject* label = old->GetComponent<AI>()->campanionAttributes.canvas.Get();
  ASSERT_TRUE(label && label->activeSelf()) << "a companion shows its name label";
  KillSlot(gc->ref_TeamA[1], gc->ref_TeamB[2]->gameObject(), false);
  EXPECT_FALSE(label->activeSelf()) << "the fallen companion's label goes";
  SceneObject* fresh = gc->ref_TeamA[1]->gameObject();
  ASSERT_NE(fresh, old);
  EXPECT_EQ(fresh->name, A(1).name);
  bool atStart = false;
  // Compares with every start point, since any of them may be chosen, and ignores height.
  for (const Ref<Transform>& p : gc->startPoints) atStart = atStart || Flat(p->position() - fresh->transform()->position()) < 0.01f;
  EXPECT_TRUE(atStart) << "a companion comes back at a player start point";
  Transform* target = fresh->GetComponent<AI>()->target.Get();
  EXPECT_NE(std::find_if(gc->ref_TeamB.begin(), gc->ref_TeamB.end(), [&](const Ref<Transform>& s) { return s.Get() == target; }),
            gc->ref_TeamB.end())
      << "its target is a team B bot";
  EXPECT_EQ(gc->teamBScore, 1);
  EXPECT_EQ(B(2).kills, 1);
  EXPECT_EQ(A(1).deaths, 1);
  // The new body gets a moment to run before its label is checked.
  RunFor(0.2f);
  SceneObject* freshLabel = fresh->GetComponent<AI>()->campanionAttributes.canvas.Get();
  EXPECT_TRUE(freshLabel && freshLabel->activeSelf()) << "the new companion shows the member's label";
}

TEST_F(TDMMatchTest, TheKillFeedShowsTheNewestOnTopAndHidesEachThreeSecondsAfterItCame) {
  Start();
  RunUntilSpawned();
  // The first id is the killer and the second the victim, each counted within its own team. The
  // entries come at 0, 1 and 2 seconds.
  gc->TDMEnemyKilledByA(0, 0);
  RunFor(1);
  gc->TDMEnemyKilledByA(1, 1);
  RunFor(1);
  gc->TDMCampanionKilledByB(4, 3);
  EXPECT_EQ(Feed(), (std::vector<std::string>{A(3).name, B(1).name, B(0).name}));
  // Now at 3.05 seconds: the first entry is past its three seconds, while the second is only 2.05
  // seconds old.
  RunFor(1.05f);
  EXPECT_EQ(Feed(), (std::vector<std::string>{A(3).name, B(1).name})) << "the first entry went three seconds after it came";
  // At 5.05 seconds the last entry, which came at 2, has gone as well.
  RunFor(2);
  EXPECT_TRUE(Feed().empty());
}

TEST_F(TDMMatchTest, ThePlayersDeathScoresForARandomOpponentFadesOutAndRespawnsProtected) {
  Start();
  RunUntilSpawned();
  body->invulnerable = false;
  DamageInfo hit;
  // The hit names no attacker, so the match has to choose the opponent to credit. The test adds up
  // all of team B's kills instead of expecting a certain member.
  hit.amount = 1000;
  body->ApplyDamage(hit);
  ASSERT_TRUE(body->IsDead());
  EXPECT_EQ(gc->teamBScore, 1);
  EXPECT_EQ(A(0).deaths, 1);
  int credited = 0;
  for (int i = 0; i < TeamB(); ++i) credited += B(i).kills;
  EXPECT_EQ(credited, 1) << "one opponent is credited";
  EXPECT_EQ(gc->missionOutcome, MissionState::none) << "no mission failure in a match";

  RunFor(1.0f);
  ASSERT_NE(body->screenFade.Get(), nullptr);
  EXPECT_NEAR(body->screenFade->alpha, 0.5f, 0.05f) << "halfway through the two-second fade-out";
  EXPECT_TRUE(body->IsDead());
  // 2.05 seconds after the death, just past the end of the fade, the player is alive again with
  // full hit points.
  RunFor(1.05f);
  EXPECT_FALSE(body->IsDead());
  EXPECT_EQ(body->hitPoints, 100);
  EXPECT_TRUE(body->invulnerable);
  bool atStart = false;
  for (const Ref<Transform>& p : gc->startPoints)
    atStart = atStart || Flat(p->position() - gc->player->transform()->position()) < 0.01f;
  EXPECT_TRUE(atStart);
  // The protection began about 2 seconds after the death, so it has run out at 4.05.
  RunFor(2.0f);
  EXPECT_FALSE(body->invulnerable) << "two seconds of protection after a respawn";
  EXPECT_FALSE(gc->scrnLevelEnd->activeSelf());
}

TEST_F(TDMMatchTest, FourKillsAndTwoDeathsPayAHundredForThePlayersRowOnly) {
  // Short, but still long enough for both teams to finish spawning before the clock runs out.
  Start([](GamePlayController& c) { c.tdm_MatchTime = 15; });
  RunUntilSpawned();
  for (int i = 0; i < 4; ++i) gc->TDMEnemyKilledByA(0, i);
  gc->PlayerKilledInTDM();
  gc->PlayerKilledInTDM();
  gc->TDMEnemyKilledByA(2, 6);  // a companion's kill shows on its row but pays nothing
  // Read after the kills and before the result, so the difference shows that the payment comes
  // with the result. Four kills at 25 each make 100, and the two deaths take nothing off.
  const int before = Coins();
  RunToResult();
  EXPECT_EQ(Coins() - before, 100);
  EXPECT_EQ(gc->tdmGoldPaid, 100);
  std::vector<UITDMMemberStats*> rows;
  for (Transform* t : gc->screen_TDMCompleted->pnlStatsTeamA->children())
    if (auto* row = t->gameObject()->GetComponent<UITDMMemberStats>()) rows.push_back(row);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0]->txt_name->text, A(0).name);
  EXPECT_EQ(rows[0]->txt_Gold->text, "100");
  EXPECT_EQ(rows[0]->txt_Kills->text, "4");
  EXPECT_EQ(rows[0]->txt_Assist->text, "1");
  EXPECT_EQ(rows[0]->txt_Deaths->text, "2");
  // Four kills over two deaths.
  EXPECT_EQ(rows[0]->txt_Ratio->text, "2");
  EXPECT_EQ(gc->screen_TDMCompleted->txt_Result->text, gc->GetTDMMatchStatusString());
}

TEST_F(TDMMatchTest, AMatchStartedAgainFromThePauseScreenPaysOnlyItsOwnKills) {
  Start([](GamePlayController& c) { c.tdm_MatchTime = 12; });
  RunUntilSpawned();
  for (int i = 0; i < 4; ++i) gc->TDMEnemyKilledByA(0, i);
  gc->OnPause();
  gc->OnReplay();  // the pause screen's restart: the same scene again, with the same member records
  // Holding the shared pointer keeps the first match's list alive through the reload, so the later
  // comparison is with that very list and not an equal copy.
  const std::shared_ptr<TDMMemberList> records = GC::teamAData;
  GamePlayController* first = gc;
  // The new scene arrives some steps later, and there may be no controller for a while. The old
  // pointer is only compared, never followed, as its object goes with the old scene.
  for (int i = 0; i < 10 * 60 && (gc == first || !gc); ++i) {
    engine.Step();
    gc = engine.FindObjectOfType<GamePlayController>();
  }
  ASSERT_NE(gc, first);
  ASSERT_NE(gc, nullptr);
  // The reloaded scene brings its own match time, so it is shortened again before the start step
  // below.
  gc->tdm_MatchTime = 12;
  engine.Step();
  EXPECT_EQ(gc->teamAData, records) << "the same records";
  EXPECT_EQ(A(0).kills, 0) << "a new match starts from zero";
  const int before = Coins();
  RunUntilSpawned();
  gc->TDMEnemyKilledByA(0, 0);
  RunToResult();
  // One kill pays 25. If the four earlier kills had stayed in the shared records, the payment
  // would be 125.
  EXPECT_EQ(Coins() - before, 25) << "the first match's four kills are not paid by the second";
}

TEST_F(TDMMatchTest, IdsOutsideTheListsAreRefusedWithAMessage) {
  Start();
  RunUntilSpawned();
  LogCapture log;
  // Ten members have ids 0 to 9 and team A's five have 0 to 4, so TeamB() and 5 are each the first
  // id past the end. The five kill reports make five messages and the two spawn calls one each.
  gc->TDMEnemyKilledByA(0, TeamB());
  gc->TDMEnemyKilledByA(-1, 0);
  gc->TDMEnemyKilledByA(5, 0);
  gc->TDMCampanionKilledByB(0, 0);  // the player is no companion
  gc->TDMCampanionKilledByB(TeamB(), 1);
  gc->SpawnTDMEnemy(99);
  gc->SpawnTDMCampanian(-3);
  EXPECT_EQ(log.Count("is no member"), 5);
  EXPECT_EQ(log.Count("is no team B member"), 1);
  EXPECT_EQ(log.Count("is no companion of team A"), 1);
  // A refused kill must leave both scores alone, so the ids are checked before anything is
  // counted.
  EXPECT_EQ(gc->teamAScore + gc->teamBScore, 0);
  EXPECT_EQ(gc->GetMyTarget("X"), nullptr);
  EXPECT_EQ(gc->GetBotStats(42), nullptr);
}

TEST_F(TDMMatchTest, OpponentTemplatesWithoutAnAgentLeaveTheirSlotsEmptyAndTheMatchRunsOn) {
  // Created before Start so that it also catches messages from loading and spawning.
  LogCapture log;
  Start([](GamePlayController& c) {
    // The only template in the list, so whichever slot is filled, this is the one drawn.
    c.enemies = {TemplateRef{"WaypointItem"}};
    c.tdm_MatchTime = 12;
  });
  RunToResult();  // no endless search for a target among empty slots
  EXPECT_TRUE(log.Contains("Soldier template \"WaypointItem\" has no AI"));
  for (const Ref<Transform>& s : gc->ref_TeamB) EXPECT_FALSE(s);
  for (size_t i = 1; i < gc->ref_TeamA.size(); ++i)
    EXPECT_EQ(gc->ref_TeamA[i]->gameObject()->GetComponent<AI>()->target.Get(), nullptr);
}

TEST_F(TDMMatchTest, TheAutopilotFightsDiesIsRespawnedAndFightsAgain) {
  Start([](GamePlayController& c) { c.tdm_MatchTime = 240; });
  body->invulnerable = false;
  body->gameObject()->AddComponent<Autopilot>();
  int deaths = 0, killsAfterRespawn = 0, lastKills = 0;
  bool wasDead = false;
  // Ten seconds more than the match time, to cover the countdown and the wait for the result.
  for (int i = 0; i < 250 * 60 && !gc->TDMResultShown(); ++i) {
    engine.Step();
    // Counts the change from alive to dead. The body stays dead for about two seconds, and
    // counting every dead step would give some 120 deaths for one.
    if (body->IsDead() && !wasDead) ++deaths;
    wasDead = body->IsDead();
    // Only kills made once the player has died at least once are counted, which shows that the
    // respawned player can still fight.
    if (deaths > 0 && A(0).kills > lastKills) ++killsAfterRespawn;
    lastKills = A(0).kills;
  }
  EXPECT_GE(deaths, 1);
  EXPECT_GE(killsAfterRespawn, 1) << "the player fights again after a respawn";
  EXPECT_EQ(A(0).deaths, deaths);
  EXPECT_EQ(gc->missionOutcome, MissionState::none);
}

TEST_F(TDMMatchTest, AnHourOfMatchKeepsAFlatObjectCount) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers a game minute costs many seconds of CPU; a quarter of an hour piles up
  // bodies and feed entries just the same if they leak, and the release run holds the full hour.
  constexpr int kMinutes = 15, kEverySeconds = 60;
#else
  // Samples fall at 120, 420 and so on up to 3420 seconds, twelve in all, so each is taken while
  // the match is still running.
  constexpr int kMinutes = 60, kEverySeconds = 300;
#endif
  Start([](GamePlayController& c) { c.tdm_MatchTime = 3600; });
  body->invulnerable = false;
  body->gameObject()->AddComponent<Autopilot>();
  // The first two minutes are left out, because the count still climbs while the teams spawn and
  // the first bodies and feed entries appear.
  RunFor(120);
  std::vector<size_t> counts;
  for (int second = 120; second < kMinutes * 60; second += kEverySeconds) {
    counts.push_back(engine.objects().size());
    RunFor(kEverySeconds);
  }
  // Compares the highest and lowest counts rather than the first and last, so a swing in the
  // middle is seen too.
  const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
  const int kills = gc->teamAScore + gc->teamBScore;
  std::string line;
  for (size_t n : counts) line += " " + std::to_string(n);
  std::printf("objects every %d s from minute 2:%s; %d kills, the player died %d times\n", kEverySeconds, line.c_str(),
              kills, A(0).deaths);
  // Without enough kills a flat count would prove little, since bodies and feed entries come from
  // deaths.
  EXPECT_GT(kills, 100) << "an hour of fighting";
  // Bodies, kill-feed entries and fades come and go; the count only swings with how many are
  // about at the moment of counting.
  EXPECT_LT(*high - *low, 120u) << "from " << *low << " to " << *high << " objects after " << kills << " kills";
}
}  // namespace
