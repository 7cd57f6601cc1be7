// Campaign missions in the real gameplay scene: the mode table, enemy placement in one or two
// batches, kill accounting, the two end sequences, rewards and bonuses, and the HUD operations.
// Kills are reported through the controller's death-hook entry, as a soldier's health does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "game/ads/AdsManager.h"
#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "game/ui/UILoading.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "kit/WaypointSet.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/ui/Text.h"
#include "support/TestFolder.h"

namespace {
using GC = GameConfiguration;

// Plays missions in the real GamePlay0 scene with an in-memory store, stepping the engine by hand.
// A test calls Start, which stores level and mode, loads the scene and points `gc` at its new
// controller; RunUntil or RunFor then lets placement happen, Kill or OnGameFail stands in for the
// fighting, and more running brings up the end screen. Each Start replaces the scene, so a
// controller reference from an earlier one is no longer valid. Prefs and the engine are shared by
// all steps of a test, so balances and level statuses carry over between its missions.
class MissionTest : public ::testing::Test {
 protected:
  MissionTest() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    // Scene id 0 keeps the store object across the loads below. Its seeding gives the 500 coins
    // and 2 medical kits that tests count from.
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();  // first-run values
  }

  /// Loads GamePlay0 for `level` of `mode`; `adjust` may change the scene's data before the start step.
  GamePlayController& Start(int level, int mode, const std::function<void(GamePlayController&)>& adjust = {}) {
    // The three selections are stored before the load because the controller takes its level, mode
    // and environment from the store when it starts.
    GC::SetintegerGameValue(GC::gameSelectedLevelKey, level);
    GC::SetintegerGameValue(GC::gameModeKey, mode);
    GC::SetintegerGameValue(GC::gameSelectedEnvironment, 0);
    EXPECT_TRUE(SceneManager::Get().LoadScene("GamePlay0"));
    gc = engine.FindObjectOfType<GamePlayController>();
    EXPECT_NE(gc, nullptr);
    // Soldiers would shoot the idle player; these tests report kills and deaths themselves.
    if (PlayerBody* body = gc->fps.Get()) body->invulnerable = true;
    // Runs after the load but before the first engine step, the one moment when changed enemy
    // counts and slots still affect placement.
    if (adjust) adjust(*gc);
    return *gc;
  }

  /// Runs until `seconds` of game time after the scene started.
  void RunUntil(float seconds) {
    while (Time::timeSinceLevelLoad() + 1e-4f < seconds) engine.Step();
  }
  // Counts from now, while RunUntil counts from the scene's start and does nothing if that time
  // has already passed.
  void RunFor(float seconds) { engine.RunSeconds(seconds); }

  // Includes inactive soldiers, so the count shows how many were placed even after some have been
  // hidden.
  int Soldiers() const { return static_cast<int>(engine.FindObjectsOfType<AI>(true).size()); }
  // Only reports the deaths: no soldier is removed, so Soldiers() stays the same after a Kill.
  void Kill(int n) {
    for (int i = 0; i < n; ++i) gc->SetEnemiesKilledCount();
  }
  // An empty reference counts as not shown. Only the object's own switch is looked at, not whether
  // a parent is hidden.
  bool Shown(const Ref<SceneObject>& o) const { return o && o->activeSelf(); }
  int Coins() const { return GC::GetGameIntegerGameValue(GC::gameGoldKey); }

  Engine engine;
  GamePlayController* gc = nullptr;
};

// A stored mode with the reward per kill and the enemy strength it must lead to.
struct ModeRow {
  int mode, reward;
  float damage, hitPoints;
};

class ModeTableTest : public MissionTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(ModeTableTest, StoredModeSetsStrengthAndReward) {
  ModeRow row = GetParam();
  GamePlayController& c = Start(1, row.mode);
  // The first step runs the controller's start, which turns the stored mode into these values.
  engine.Step();
  EXPECT_EQ(c.GetRewardOffSet(), row.reward);
  EXPECT_FLOAT_EQ(c.GetEnemyDamage(), row.damage);
  EXPECT_FLOAT_EQ(c.GetEnemyHitPoints(), row.hitPoints);
  EXPECT_EQ(c.txt_TotalEnemies->text, "0/" + std::to_string(c.totalLevelEnemies)) << "the counter from the first frame";
}

// Modes 0, 6 and 99 share the fallback of reward 10, damage 1 and 100 hit points. Mode 5 pays like
// mode 1 but has tougher enemies, 180 against 150.
INSTANTIATE_TEST_SUITE_P(Modes, ModeTableTest,
                         ::testing::Values(ModeRow{1, 20, 3, 150}, ModeRow{2, 30, 5, 200}, ModeRow{3, 40, 10, 250},
                                           ModeRow{5, 20, 3, 180}, ModeRow{0, 10, 1, 100}, ModeRow{6, 10, 1, 100},
                                           ModeRow{99, 10, 1, 100}));

TEST_F(MissionTest, StartPointFollowsTheLevelModuloTen) {
  for (int level : {1, 11, 20}) {
    GamePlayController& c = Start(level, 1);
    engine.Step();
    // Levels 1 and 11 both give index 0 and level 20 gives index 9, so ten start points serve
    // twenty levels.
    Vec3 expected = c.startPoints[(level - 1) % 10]->position();
    Vec3 at = c.player->transform()->position();
    // Only x and z are compared, so the height at which the player comes to stand does not matter.
    EXPECT_LT(glm::length(Vec3{at.x - expected.x, 0, at.z - expected.z}), 0.01f) << "level " << level;
  }
}

TEST_F(MissionTest, StoredValuesOutsideTheScenesRangesStartASafeGame) {
  LogCapture log;
  GC::SetintegerGameValue(GC::gameSelectedWeapon, 30);
  GamePlayController& c = Start(25, 1);
  engine.Step();
  EXPECT_EQ(c.currentLevelIndex, 0);
  EXPECT_TRUE(log.Contains("Stored level 25"));
  EXPECT_TRUE(log.Contains("Stored weapon 30"));
  // Level 0 would give index -1; it must fall back to index 0 just as level 25 does.
  Start(0, 1);
  engine.Step();
  // Reads through `gc`, because `c` still refers to the controller of the scene that Start has
  // just replaced.
  EXPECT_EQ(gc->currentLevelIndex, 0);
}

// `n` is the number of soldiers in the level and `s` the number of slots they can be placed on.
struct Batch {
  int n, s;
};

class PlacementTest : public MissionTest, public ::testing::WithParamInterface<Batch> {};

TEST_P(PlacementTest, FirstBatchFillsSlotsAQuarterSecondApart) {
  Batch b = GetParam();
  Start(1, 1, [&](GamePlayController& c) {
    c.levelEnemiesCount[0] = b.n;
    c.enemyAttributes.resize(b.s);
  });
  // The first batch is limited by the slots: 12 soldiers on 10 slots give 10 now and leave 2 for a
  // second batch.
  int first = std::min(b.n, b.s);
  // Watch every frame: when and where each soldier appears (they walk off their slot soon after).
  std::vector<std::pair<float, Vec3>> placed;
  // Stays negative while the flag has not been raised, which is the expected end when a second
  // batch is due.
  float flagAt = -1;
  // Runs a quarter second past the moment the flag could rise. For 5 soldiers the last appears at
  // 1.25 s, the flag follows at 1.5 s and the loop ends at 1.75 s.
  while (Time::timeSinceLevelLoad() < 0.25f * first + 0.5f) {
    engine.Step();
    auto all = engine.FindObjectsOfType<AI>(true);
    // Adds at most one entry per frame, taking the last soldier in the list as the new one. Two
    // soldiers appearing in the same frame would leave the count short and fail the check below.
    if (all.size() > placed.size()) placed.emplace_back(Time::timeSinceLevelLoad(), all.back()->transform()->position());
    if (flagAt < 0 && gc->allEnemiesInstantiated) flagAt = Time::timeSinceLevelLoad();
  }
  ASSERT_EQ(static_cast<int>(placed.size()), first);
  for (int i = 0; i < first; ++i) {
    EXPECT_NEAR(placed[i].first, 0.25f * (i + 1), 0.02f) << "soldier " << i;
    Vec3 slot = gc->enemyAttributes[i].spawnPoint->position();
    EXPECT_LT(glm::length(Vec3{placed[i].second.x - slot.x, 0, placed[i].second.z - slot.z}), 0.5f) << "slot " << i;
  }
  if (b.n <= b.s)
    EXPECT_NEAR(flagAt, 0.25f * (first + 1), 0.02f) << "the flag follows the last placement's pause";
  else
    EXPECT_LT(flagAt, 0.0f) << "a second batch is still to come";
}

// Fewer soldiers than slots, exactly as many, and more: only the last leaves the flag unset.
INSTANTIATE_TEST_SUITE_P(Batches, PlacementTest, ::testing::Values(Batch{5, 10}, Batch{10, 10}, Batch{12, 10}));

TEST_F(MissionTest, SecondBatchStartsOnTheNinthKillAndReusesGeneratedRoutes) {
  Start(1, 1, [](GamePlayController& c) {
    // Ten soldiers fill the ten slots, and the remaining two reuse slots 0 and 1. Slot 0 patrols
    // without a route, so one must be generated; slot 1 does not patrol and must stay without.
    c.levelEnemiesCount[0] = 12;
    c.enemyAttributes.resize(10);
    c.enemyAttributes[0].walkOnPatrol = true;
    c.enemyAttributes[0].wayPoints.Reset();
    c.enemyAttributes[1].walkOnPatrol = false;
    c.enemyAttributes[1].wayPoints.Reset();
  });
  // Ten placements a quarter second apart end at 2.5 s, so the first batch is complete here.
  RunUntil(3.0f);
  ASSERT_EQ(Soldiers(), 10);
  WaypointSet* route = gc->enemyAttributes[0].wayPoints.Get();
  ASSERT_NE(route, nullptr) << "a walking slot without a route gets one";
  ASSERT_TRUE(route->wayPoints.size() == 2 || route->wayPoints.size() == 3);
  EXPECT_EQ(route->wayPoints[0]->gameObject()->name, "WayPoint0");
  EXPECT_EQ(route->wayPoints[1]->gameObject()->name, "WayPoint1");
  EXPECT_FALSE(gc->enemyAttributes[1].wayPoints) << "a slot that does not walk gets no route";

  Kill(8);
  RunFor(1.0f);
  EXPECT_EQ(Soldiers(), 10) << "eight kills start nothing";
  Kill(1);
  // Just past one placement pause of 0.25 s, so exactly one soldier of the second batch has
  // appeared.
  RunFor(0.27f);
  EXPECT_EQ(Soldiers(), 11);
  RunFor(0.25f);
  EXPECT_EQ(Soldiers(), 12);
  // The twelfth soldier stands, but the flag waits for the pause after the last placement, as in
  // the first batch.
  EXPECT_FALSE(gc->allEnemiesInstantiated);
  RunFor(0.25f);
  EXPECT_TRUE(gc->allEnemiesInstantiated);
  int onRoute = 0;
  // Adds 1 for each soldier whose route is the generated one. Had the second batch built a route
  // of its own, the sum would be 1 instead of 2.
  for (AI* ai : engine.FindObjectsOfType<AI>(true)) onRoute += ai->waypointGroup.Get() == route;
  EXPECT_EQ(onRoute, 2) << "both soldiers of slot 0 walk the one generated route";
  EXPECT_EQ(gc->enemyAttributes[0].wayPoints.Get(), route);
}

TEST_F(MissionTest, EveryThirdKillSchedulesAVoiceLine) {
  Start(1, 1, [](GamePlayController& c) { c.levelEnemiesCount[0] = 12; });
  RunUntil(0.5f);
  for (int kill = 1; kill <= 9; ++kill) {
    gc->SetEnemiesKilledCount();
    EXPECT_EQ(gc->IsInvoking("PlaySoundOnEnemyDeath"), kill % 3 == 0) << "kill " << kill;
    // Long enough for a voice line scheduled by a third kill to run, so that kills 4 and 7 do not
    // find it still pending.
    RunFor(0.6f);
  }
}

TEST_F(MissionTest, WinningPaysUnlocksAndReports) {
  Start(1, 2);
  // Level 1 has three soldiers, placed by 0.75 s and flagged at 1.0 s, so placement is over before
  // the kills are reported.
  RunUntil(1.5f);
  int coins = Coins();
  Kill(gc->totalLevelEnemies);
  RunFor(4.9f);
  EXPECT_FALSE(Shown(gc->scrnLevelEnd)) << "the completion screen waits 5 s";
  // 4.9 s and 0.2 s bracket the 5 s wait, so the screen must open within this short run.
  RunFor(0.2f);
  ASSERT_TRUE(Shown(gc->scrnLevelEnd));
  EXPECT_TRUE(Shown(gc->labelComplete));
  EXPECT_FALSE(Shown(gc->labelFail));
  EXPECT_EQ(Coins(), coins + gc->totalLevelEnemies * 30);
  // The key is environment, mode and level. Status 2 means completed, and the 1 written for the
  // next level means unlocked.
  EXPECT_EQ(GC::GetGameIntegerGameValue("0_2_1"), 2);
  EXPECT_EQ(GC::GetGameIntegerGameValue("0_2_2"), 1);
  EXPECT_EQ(gc->currentLevelIndex, 1);
  RunFor(5.1f);
  EXPECT_EQ(gc->txt_LevelReward->text, std::to_string(gc->levelReward)) << "the count-up ends on the reward";
}

/// Commits in the store's write-ahead log so far: each commit ends on a frame that records the
/// database size (bytes 4..7 of its header); frames of an older log generation carry other salts.
int CommitsInLog(const std::string& db) {
  // The log lies next to the database under the added suffix "-wal". If it does not exist the text
  // stays empty and the count is 0.
  std::ifstream in(db + "-wal", std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), {});
  // Reads four bytes as a big-endian number. Each goes through uint8_t first, because a char that
  // is signed would spread its sign bit over the higher bytes.
  auto word = [&](size_t at) {
    return (uint32_t(uint8_t(log[at])) << 24) | (uint32_t(uint8_t(log[at + 1])) << 16) |
           (uint32_t(uint8_t(log[at + 2])) << 8) | uint32_t(uint8_t(log[at + 3]));
  };
  // The log begins with a 32-byte header; anything shorter cannot hold a frame.
  if (log.size() < 32) return 0;
  // The page size stands in the log header and fixes the distance between frames.
  const size_t page = word(8);
  int commits = 0;
  // A frame is a 24-byte header plus one page; with 4096-byte pages frames start at 32, 4152 and
  // so on. The bound leaves out a last frame that is not fully written. A frame counts when both
  // its salts match the log header's and its database size is not 0.
  for (size_t at = 32; at + 24 + page <= log.size(); at += 24 + page)
    if (word(at + 8) == word(16) && word(at + 12) == word(20) && word(at + 4) != 0) ++commits;
  return commits;
}

TEST_F(MissionTest, TheEndOfAMissionIsOneCommit) {
  for (int level : {1, 3, 5}) {  // the third and fifth also pay a bonus
    // The commit count needs a store on disk, and a folder per round keeps one level's log out of
    // the next one's count.
    TestFolder folder("sk-mission-store");
    const std::string file = folder.File("prefs.db");
    Prefs::SetCurrent(Prefs::Open(file));
    // The store object from the constructor seeded only the in-memory store, so another is needed
    // to seed this new database.
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
    Start(level, 1);
    RunUntil(2.0f);  // every soldier placed
    Kill(gc->totalLevelEnemies);
    RunFor(4.9f);
    ASSERT_FALSE(Shown(gc->scrnLevelEnd));
    // Taken just before the 5 s are over, so that only the writes made with the opening screen
    // fall between the two counts.
    const int before = CommitsInLog(file);
    RunFor(0.2f);
    ASSERT_TRUE(Shown(gc->scrnLevelEnd)); // level end: it shows 5 s after the last kill
    EXPECT_EQ(CommitsInLog(file) - before, 1) << "level " << level << ": status, unlock and reward apart";
    EXPECT_EQ(GC::GetGameIntegerGameValue("0_1_" + std::to_string(level)), 2);
    EXPECT_EQ(GC::GetGameIntegerGameValue("0_1_" + std::to_string(level + 1)), 1);

    // A lost mission pays its kills in one commit too.
    Start(level, 1);
    RunUntil(1.5f);
    Kill(1);
    gc->OnGameFail();
    // The failure screen opens about one second after OnGameFail, so 0.9 s stops just short of it
    // and the next 0.2 s carry the run past it.
    RunFor(0.9f);
    const int beforeFail = CommitsInLog(file);
    RunFor(0.2f);
    ASSERT_TRUE(Shown(gc->scrnLevelEnd)); // level end: it shows 5 s after the last kill
    EXPECT_EQ(CommitsInLog(file) - beforeFail, 1) << "level " << level;
    // Lets go of the database file before the folder is removed at the end of the round.
    Prefs::SetCurrent(Prefs::OpenInMemory());
  }
}

TEST_F(MissionTest, ReplayingAnEarlierLevelSetsTheNextBackToUnlocked) {
  // Level 2 is already completed. Winning level 1 writes the unlocked status over it without
  // looking at the old value, so 2 becomes 1.
  GC::SetintegerGameValue("0_1_2", 2);
  Start(1, 1);
  RunUntil(1.5f);
  Kill(gc->totalLevelEnemies);
  RunFor(5.2f);
  EXPECT_EQ(GC::GetGameIntegerGameValue("0_1_1"), 2);
  EXPECT_EQ(GC::GetGameIntegerGameValue("0_1_2"), 1);
}

TEST_F(MissionTest, ThirdAndFifthLevelBonusesOnEveryWin) {
  for (int round = 0; round < 2; ++round) {
    // Taking the weapon away and selecting another one makes the bonus visible again in the second
    // round, which shows that it is not limited to the first win.
    GC::SetintegerGameValue("M4 ", 0);
    GC::SetintegerGameValue(GC::gameSelectedWeapon, 1);
    Start(3, 1);
    RunUntil(2.0f);
    Kill(gc->totalLevelEnemies);
    RunFor(5.2f);
    EXPECT_EQ(GC::GetGameIntegerGameValue("M4 "), 1) << "round " << round;
    // 4 is the number of rifle_M4, the weapon whose key was just set.
    EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameSelectedWeapon), 4);
    EXPECT_TRUE(Shown(gc->pnlWeapon));

    Start(5, 1);
    RunUntil(2.0f);
    int coins = Coins();
    int kills = gc->totalLevelEnemies;
    Kill(kills);
    RunFor(5.2f);
    // The fixed bonus of 2000 comes on top of mode 1's 20 coins per kill.
    EXPECT_EQ(Coins(), coins + 2000 + kills * 20) << "round " << round;
    EXPECT_TRUE(Shown(gc->pnlCoin));
  }
}

TEST_F(MissionTest, DoubleRewardPaysThreeTimesInAll) {
  Start(1, 1);
  RunUntil(1.5f);  // after the placement, whose end would count the kills set below
  gc->totalEnemiesKilledCount = 5;
  gc->rewardOffSet = 20;
  // Pays 5 kills at 20 coins each. The balance is read only after this, so the 200 checked next is
  // what DoubleReward adds alone: 100 + 200 = 300 in all.
  gc->InitLevelEndReward();
  EXPECT_EQ(gc->levelReward, 100);
  int coins = Coins();
  gc->DoubleReward();
  EXPECT_EQ(Coins(), coins + 200);
  EXPECT_EQ(gc->levelReward, 300);
  RunFor(6.0f);
  EXPECT_EQ(gc->txt_LevelReward->text, "300");
}

/// An ads manager kept across loads whose rewarded videos load at once and run two seconds.
AdsManager* AddAdsManager(Engine& engine) {
  LocalAdNetwork& network = engine.GetSystem<AdNetworkSystem>().network();
  // With 1 as the last value a requested video loads; the next test sets it to 0 to make requests
  // come back empty.
  network.SetUnitConfig(AdKind::Rewarded, {0, 0, 1});
  LocalAdNetwork::Creative video;
  video.picture = "ads/test.png";
  video.seconds = 2;
  network.SetCreatives(AdKind::Rewarded, {video});
  // Scene id 0 lets the manager and its loaded video outlive the scene loads in Start.
  auto* ads = engine.CreateObject("AdsManager", 0)->AddComponent<AdsManager>();
  ads->rewardedAdID = "mission-test-rewarded";
  return ads;
}

TEST_F(MissionTest, TheTripleRewardIsOfferedOnlyWhileAVideoIsReady) {
  AdsManager* ads = AddAdsManager(engine);
  LocalAdNetwork& network = engine.GetSystem<AdNetworkSystem>().network();
  Start(1, 1);
  RunUntil(0.5f);
  ASSERT_TRUE(ads->IsRewardedReady());
  // A video watched in the menu; the one asked for after it does not fill.
  network.SetUnitConfig(AdKind::Rewarded, {0, 0, 0});
  // Showing uses up the video that was loaded, and the request for a new one already runs under
  // the setting that gives none.
  ads->ShowRewarded([] {});
  // The step limit keeps an overlay that never closes from hanging the test.
  for (int i = 0; i < 300 && network.CurrentOverlay(); ++i) engine.Step();
  engine.Step();
  // `hasRewarded` is still true although no video is ready, so the button has to depend on
  // IsRewardedReady instead.
  ASSERT_TRUE(ads->hasRewarded);
  ASSERT_FALSE(ads->IsRewardedReady());
  RunUntil(1.5f);  // every soldier placed
  Kill(gc->totalLevelEnemies);
  RunFor(5.1f);
  ASSERT_TRUE(Shown(gc->scrnLevelEnd));
  EXPECT_FALSE(Shown(gc->btnDoubleReward)) << "a button that can show no video";

  network.SetUnitConfig(AdKind::Rewarded, {0, 0, 1});
  RunFor(11);  // the retry loads one
  ASSERT_TRUE(ads->IsRewardedReady());
  Start(1, 1);
  RunUntil(1.5f);
  Kill(gc->totalLevelEnemies);
  RunFor(5.1f);
  EXPECT_TRUE(Shown(gc->btnDoubleReward));
}

TEST_F(MissionTest, TripleRewardThenHomeBeforeTheVideoEndsPaysNothingMore) {
  AdsManager* ads = AddAdsManager(engine);
  LocalAdNetwork& network = engine.GetSystem<AdNetworkSystem>().network();
  Start(1, 1);
  RunUntil(0.5f);
  ASSERT_TRUE(ads->hasRewarded);
  gc->totalEnemiesKilledCount = 3;
  gc->InitLevelEndReward();
  // Read after InitLevelEndReward has paid the three kills, so any later change could only come
  // from the video's reward.
  const int coins = Coins();

  gc->OnDoubleReward();
  ASSERT_TRUE(network.CurrentOverlay().has_value()) << "the video is up";
  gc->OnHome();  // in the same frame, before the ad takes the screen
  for (int i = 0; i < 600 && SceneManager::Get().ActiveSceneName() != "Main"; ++i) engine.Step();
  ASSERT_EQ(SceneManager::Get().ActiveSceneName(), "Main");
  // Inactive objects are searched too, so this means destroyed and not merely hidden.
  ASSERT_EQ(engine.FindObjectOfType<GamePlayController>(true), nullptr) << "the mission's controller is gone";
  // The video outlives the mission and finishes in the menu, so its reward falls due when the
  // controller that asked for it no longer exists.
  for (int i = 0; i < 600 && network.CurrentOverlay(); ++i) engine.Step();  // watched to the end
  EXPECT_FALSE(network.CurrentOverlay().has_value());
  EXPECT_EQ(Coins(), coins) << "the reward of a mission that was left is not paid";
}

TEST_F(MissionTest, LosingHidesSoldiersAndPaysTheKills) {
  Start(12, 3);
  RunUntil(3.5f);
  Kill(7);
  int coins = Coins();
  gc->OnGameFail();
  RunFor(1.1f);
  ASSERT_TRUE(Shown(gc->scrnLevelEnd));
  EXPECT_TRUE(Shown(gc->labelFail));
  EXPECT_FALSE(Shown(gc->btnNext));
  EXPECT_FALSE(Shown(gc->btnDoubleReward));
  // Seven kills at mode 3's 40 coins each.
  EXPECT_EQ(Coins(), coins + 280);
  // Counts active soldiers only, unlike Soldiers(), because the defeat hides them instead of
  // destroying them.
  EXPECT_EQ(engine.FindObjectsOfType<AI>().size(), 0u) << "every soldier hidden";
  EXPECT_EQ(GC::GetGameIntegerGameValue("0_3_12"), 0) << "no level status written";
}

TEST_F(MissionTest, TheFirstEndSequenceToStartDecidesTheMission) {
  // Death during the 5 s before the completion screen: the mission stays won.
  Start(1, 1);
  RunUntil(1.5f);
  Kill(gc->totalLevelEnemies);
  RunFor(2.0f);
  // A defeat needs only one second, so if it were accepted its screen would open well before the
  // completion screen, which is still three seconds away.
  gc->OnGameFail();
  RunFor(4.0f);
  EXPECT_EQ(gc->missionOutcome, MissionState::completed);
  EXPECT_TRUE(Shown(gc->labelComplete));
  EXPECT_FALSE(Shown(gc->labelFail));
  EXPECT_EQ(gc->currentLevelIndex, 1) << "advanced once";

  // Last kill during the second before the failure screen: the mission stays lost.
  GC::SetintegerGameValue("0_1_1", 1);
  Start(1, 1);
  RunUntil(1.5f);
  // One soldier is left on purpose, so the last kill can arrive after the defeat has begun.
  Kill(gc->totalLevelEnemies - 1);
  gc->OnGameFail();
  Kill(1);
  RunFor(6.0f);
  EXPECT_EQ(gc->missionOutcome, MissionState::failed);
  EXPECT_TRUE(Shown(gc->labelFail));
  EXPECT_EQ(GC::GetGameIntegerGameValue("0_1_1"), 1) << "a lost mission writes no level status";
}

TEST_F(MissionTest, KillsBeforeTheBatchIsFlaggedAsPlacedStillEndTheMission) {
  // Level 1's three soldiers all fall at 0.8 s; the batch is flagged as placed only at 1.0 s.
  Start(1, 1);
  // Falls between the third placement at 0.75 s and the flag at 1.0 s.
  RunUntil(0.8f);
  ASSERT_EQ(Soldiers(), 3);
  ASSERT_FALSE(gc->allEnemiesInstantiated);
  Kill(3);
  RunFor(6.0f);
  EXPECT_EQ(gc->missionOutcome, MissionState::completed);
  EXPECT_TRUE(Shown(gc->labelComplete));

  // The same for the last kill of a second batch that is still being placed.
  Start(1, 1, [](GamePlayController& c) {
    c.levelEnemiesCount[0] = 12;
    c.enemyAttributes.resize(10);
  });
  RunUntil(3.0f);
  Kill(9);
  // The ninth kill starts the second batch: soldiers after 0.25 s and 0.5 s, the flag after 0.75
  // s. At 0.6 s all twelve stand and the flag is still down.
  RunFor(0.6f);
  ASSERT_EQ(Soldiers(), 12);
  ASSERT_FALSE(gc->allEnemiesInstantiated);
  Kill(3);
  RunFor(6.0f);
  EXPECT_EQ(gc->missionOutcome, MissionState::completed);
}

TEST_F(MissionTest, PauseFreezesPlacementAndEndSequences) {
  Start(1, 1, [](GamePlayController& c) { c.levelEnemiesCount[0] = 6; });
  // Three of the six soldiers are placed by now, so the pause interrupts a batch that is half
  // done.
  RunUntil(0.8f);
  int placed = Soldiers();
  gc->OnPause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(Shown(gc->scrnPaused));
  // The engine runs for ten seconds with a time scale of 0, so game time stands still and no
  // placement falls due.
  engine.RunSeconds(10);
  EXPECT_EQ(Soldiers(), placed);
  gc->OnResume();
  EXPECT_FALSE(Shown(gc->scrnPaused));
  RunFor(2.0f);
  EXPECT_EQ(Soldiers(), 6);

  Kill(6);
  RunFor(1.0f);
  gc->OnPause();
  engine.RunSeconds(20);
  EXPECT_FALSE(Shown(gc->scrnLevelEnd)) << "the completion sequence stands still";
  gc->OnResume();
  // With the 1.0 s before the pause this makes 5.1 s of game time, just past the completion wait;
  // the paused 20 s do not count.
  RunFor(4.1f);
  EXPECT_TRUE(Shown(gc->scrnLevelEnd));
}

TEST_F(MissionTest, MedicalKitHealsUpToTheMaximum) {
  Start(1, 1);
  engine.Step();
  PlayerBody* body = gc->fps.Get();
  ASSERT_NE(body, nullptr);
  body->hitPoints = 85;
  gc->OnMedicalKit();
  // The healing stops at 100. One of the 2 seeded kits is spent, which leaves 1.
  EXPECT_FLOAT_EQ(body->hitPoints, 100);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameMedicalKit), 1);
  gc->OnMedicalKit();
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameMedicalKit), 1) << "nothing spent at full health";

  // Start makes the player invulnerable, so without this the hit would not kill.
  body->invulnerable = false;
  DamageInfo hit;
  hit.amount = 200;
  body->ApplyDamage(hit);
  ASSERT_TRUE(body->IsDead());
  gc->OnMedicalKit();
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameMedicalKit), 1) << "a dead player's kit is kept";
  EXPECT_LE(body->hitPoints, 0.0f);
}

TEST_F(MissionTest, HealthReadoutTruncatesAndAlwaysEndsInHundred) {
  Start(1, 1);
  engine.Step();
  // Fractions are cut off, not rounded: 57.8 shows as 57, and 0.4 shows as 0 although the player
  // is still alive.
  for (auto [hp, shown] : std::vector<std::pair<float, const char*>>{{57.8f, "57/100"}, {0.4f, "0/100"}, {100, "100/100"}}) {
    gc->fps->hitPoints = hp;
    engine.Step();
    EXPECT_EQ(gc->txt_healthPercentage->text, shown);
  }
}

TEST_F(MissionTest, NextLevelAfterTheTwentiethGoesHome) {
  Start(20, 1);
  engine.Step();
  // Sets the index as a win of level 20 would leave it. There is no level 21, so the menu is
  // loaded and the stored level stays at 20.
  gc->currentLevelIndex = 20;
  gc->PlayNextLevel();
  UILoading* loading = gc->scrnLoading->GetComponent<UILoading>();
  ASSERT_NE(loading->asy, nullptr);
  EXPECT_EQ(loading->asy->sceneName(), "Main");
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameSelectedLevelKey), 20);

  Start(4, 1);
  engine.Step();
  gc->currentLevelIndex = 4;
  gc->PlayNextLevel();
  // The index counts from 0 and the stored level from 1, so index 4 is stored as level 5.
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameSelectedLevelKey), 5);
  EXPECT_EQ(gc->scrnLoading->GetComponent<UILoading>()->asy->sceneName(), "GamePlay0");
}

TEST_F(MissionTest, WeaponSwitchRunsOnTheControllerAndEndsWithIt) {
  Start(1, 1);
  engine.Step();
  WeaponRack* rack = gc->fps->weaponRack();
  ASSERT_NE(rack, nullptr);
  const int before = rack->currentWeapon, other = before + 1;
  ASSERT_LT(other, static_cast<int>(rack->weaponOrder.size()));
  // Hands the player the weapon so that the rack has something to switch to.
  rack->weaponOrder[static_cast<size_t>(other)]->haveWeapon = true;

  // Stopping the rack's own routines does not stop a switch the HUD started.
  gc->SwitchWeapon(other);
  EXPECT_TRUE(gc->IsRoutineRunning("SelectWeapon"));
  EXPECT_FALSE(rack->IsRoutineRunning("SelectWeapon"));
  // The routine was started on the controller, so stopping the rack's routines must leave it
  // running to its end.
  rack->StopAllRoutines();
  RunFor(1.0f);
  EXPECT_EQ(rack->currentWeapon, other);
  EXPECT_EQ(gc->curr_Weapon.Get(), rack->CurrentWeaponUnit()) << "the end of the switch is reported";

  // Stopping the controller's does, half-way, and leaves the switch controls usable.
  gc->SwitchWeapon(before);
  EXPECT_TRUE(rack->switching);
  // Stops the switch before a single step has run. The weapon stays as it was, and the `switching`
  // mark must still clear, or later switches would be blocked.
  gc->StopRoutine("SelectWeapon");
  RunFor(1.0f);
  EXPECT_EQ(rack->currentWeapon, other);
  EXPECT_FALSE(rack->switching);
  rack->SelectWeapon(before);
  RunFor(1.0f);
  EXPECT_EQ(rack->currentWeapon, before);
}

TEST_F(MissionTest, TogglesAndZoomFlipWhatTheHudShows) {
  // Stored before Start, because the buttons are first shown or hidden from this value when the
  // scene starts.
  GC::SetintegerGameValue(GC::gameAutoShootKey, 1);
  Start(1, 1);
  engine.Step();
  for (auto& b : gc->btnsFire) EXPECT_FALSE(Shown(b)) << "auto-shoot on hides the fire buttons";
  gc->OnAutoShoot();
  for (auto& b : gc->btnsFire) EXPECT_TRUE(Shown(b));
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameAutoShootKey), 0);
  // The first toggle hides the first listed HUD object and the second brings it back, so two calls
  // cancel out.
  gc->ZoomToggle();
  EXPECT_FALSE(Shown(gc->zoomScrnObjects[0]));
  gc->ZoomToggle();
  EXPECT_TRUE(Shown(gc->zoomScrnObjects[0]));
}
}  // namespace
