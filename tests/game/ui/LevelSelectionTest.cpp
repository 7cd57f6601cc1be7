// Mode and level choice: the stored choices, the level buttons' three looks from their stored
// status, and the level press into the loading screen.
#include "game/ui/LevelSelection.h"

#include "game/ui/MenuTestSupport.h"
#include "game/ui/UILoading.h"
#include <sqlite3.h>

#include "platform/core/Log.h"

namespace {
using GC = GameConfiguration;
const std::string kLevels = "UI Root/LevelSelection/";

// Adds to MenuTest the two choices that lead to the level page and a reading of each level item,
// so the tests below can compare looks instead of four separate flags.
class LevelScreenTest : public MenuTest {
 protected:
  /// The level screen of an environment and mode, reached as the player reaches it.
  void OpenLevels(int env, int mode) {
    // The handlers are called directly instead of through buttons, which lets a test pick a pair
    // by number. Each choice is followed by Settle so the next one starts with no fade running.
    ui->OnEnvironment(env);
    Settle();
    ui->OnMode(mode);
    Settle();
    // A failed ASSERT leaves this helper but not the calling test, so the checks that follow in
    // the test still run and fail on their own.
    ASSERT_EQ(Active(), UIScreenType::LevelSelection);
  }
  ItemLevel* Item(int env, int level) {
    // Item(1, 4) looks up "UI Root/LevelSelection/Levels1/Level4". Levels count from 1,
    // environments from 0.
    return Get<ItemLevel>(kLevels + "Levels" + std::to_string(env) + "/Level" + std::to_string(level));
  }
  enum class Look { Playable, Locked, Gone };
  // Gone is decided first, since a hidden item's other flags say nothing about its look. For a
  // visible item the unlocked object decides, and the highlight, the lock and the button's
  // interactability must agree with it, so a half-updated item fails here whatever look the caller
  // expected.
  Look LookOf(ItemLevel* item) {
    if (!item->gameObject()->activeSelf()) return Look::Gone;
    const bool playable = item->objUnlocked->activeSelf();
    EXPECT_EQ(item->objHighter->activeSelf(), playable);
    EXPECT_EQ(item->objLocked->activeSelf(), !playable);
    EXPECT_EQ(item->btnLevel->IsInteractable(), playable);
    return playable ? Look::Playable : Look::Locked;
  }
};
}  // namespace

TEST_F(LevelScreenTest, OnAFreshInstallLevelOneIsPlayableAndEveryOtherLevelLocked) {
  OpenMenu();
  for (auto [env, mode] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 5}}) {
    SCOPED_TRACE("environment " + std::to_string(env) + ", mode " + std::to_string(mode));
    ui->GoBack();
    Settle();
    OpenLevels(env, mode);
    EXPECT_TRUE(At(kLevels + "Levels" + std::to_string(env))->activeSelf());
    // 1 - env names the other page, 0 for 1 and 1 for 0, which holds while there are exactly two
    // environments.
    EXPECT_FALSE(At(kLevels + "Levels" + std::to_string(1 - env))->activeSelf()) << "only the chosen page shows";
    EXPECT_EQ(Stored(LevelStatusKey(env, mode, 1)), 1) << "level 1 is made playable";
    EXPECT_EQ(LookOf(Item(env, 1)), Look::Playable);
    for (int level = 2; level <= 20; ++level) EXPECT_EQ(LookOf(Item(env, level)), Look::Locked) << "level " << level;
  }
}

TEST_F(LevelScreenTest, AWonLevelLeavesThePanelAndItsSuccessorIsOfferedInThatModeOnly) {
  // Marks the store as already set up, so the first-run defaults do not replace the statuses
  // written next. It must happen before OpenMenu creates the store object.
  GC::SetintegerGameValue("Default", 1);
  GC::SetintegerGameValue(LevelStatusKey(0, 2, 1), 2);
  GC::SetintegerGameValue(LevelStatusKey(0, 2, 2), 1);
  GC::SetintegerGameValue(LevelStatusKey(0, 2, 3), 3);  // never written by the game
  OpenMenu();
  OpenLevels(0, 2);
  EXPECT_EQ(LookOf(Item(0, 1)), Look::Gone);
  EXPECT_EQ(Stored(LevelStatusKey(0, 2, 1)), 2) << "a completed level 1 stays completed";
  EXPECT_EQ(LookOf(Item(0, 2)), Look::Playable);
  // Status 3 and level 4's missing status both end as locked: 1 makes a level playable and 2
  // removes it.
  EXPECT_EQ(LookOf(Item(0, 3)), Look::Locked);
  EXPECT_EQ(LookOf(Item(0, 4)), Look::Locked);

  // The status key includes the mode, so the win in mode 2 has no effect on mode 1, where level 1
  // is playable again.
  ui->GoBack();
  Settle();
  ui->OnMode(1);
  Settle();
  EXPECT_EQ(LookOf(Item(0, 1)), Look::Playable);
  EXPECT_EQ(LookOf(Item(0, 2)), Look::Locked);
}

TEST_F(LevelScreenTest, TheTeamModeOpensTheRosterAndLeavesTheTeamFlagToIt) {
  OpenMenu();
  ui->OnEnvironment(1);
  Settle();
  EXPECT_EQ(Stored(GC::gameSelectedEnvironment), 1);
  // Set by hand so the check after mode 4 can tell "left alone" from "cleared"; mode 3 then has to
  // clear it.
  GC::isTDM = true;
  ui->OnMode(4);
  Settle();
  EXPECT_EQ(Active(), UIScreenType::TDMTeams);
  EXPECT_EQ(Stored(GC::gameModeKey), 4);
  EXPECT_TRUE(GC::isTDM);
  ui->GoBack();
  Settle();
  ui->OnMode(3);
  Settle();
  EXPECT_EQ(Active(), UIScreenType::LevelSelection);
  EXPECT_FALSE(GC::isTDM);
}

TEST_F(LevelScreenTest, ALevelPressStoresTheLevelAndStartsLoadingItsEnvironmentASecondLater) {
  OpenMenu();
  OpenLevels(1, 3);
  // The page is already open with level 4 drawn as locked, so the new status has no effect until
  // the screen is shown again.
  GC::SetintegerGameValue(LevelStatusKey(1, 3, 4), 1);
  ui->GetActiveScreen()->Show();  // shown again: the items refresh
  Settle();
  const int clicks = Clicks();
  Press(kLevels + "Levels1/Level4");
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Stored(GC::gameSelectedLevelKey), 4);
  UILoading* loading = Get<UILoading>("UI Root/Loading");
  LogCapture log;
  // 0.9 s and then 0.2 s more, 1.1 s in all, puts the one-second wait between the two groups of
  // checks.
  engine.RunSeconds(0.9f);
  EXPECT_EQ(Active(), UIScreenType::Loading);
  EXPECT_FALSE(loading->asy) << "nothing loads before the second is over";
  EXPECT_FALSE(log.Contains("GamePlay1"));
  engine.RunSeconds(0.2f);
  // Without the scene file no load can start, so the logged complaint about the name stands in as
  // proof of the request.
  if (std::filesystem::exists(Assets::Path("scenes/GamePlay1.json"))) {
    ASSERT_TRUE(loading->asy);
    EXPECT_EQ(loading->asy->sceneName(), "GamePlay1");
  } else {
    EXPECT_TRUE(log.Contains("\"GamePlay1\" does not exist")) << "the load of GamePlay1 was asked for";
  }
}

TEST_F(LevelScreenTest, NoMissionStartsOnAChoiceTheLockedStoreDidNotKeep) {
  // A store file replaces the fixture's in-memory store, because a second SQLite connection must
  // be able to lock the same data.
  Prefs::SetCurrent(Prefs::Open(folder + "/prefs.db"));
  OpenMenu();
  OpenLevels(0, 1);
  sqlite3* other = nullptr;  // another program holding the store's write lock
  ASSERT_EQ(sqlite3_open((folder + "/prefs.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without writing anything itself.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ui->GoBack();
  Settle();
  ui->OnMode(2);  // not kept: the store still says mode 1
  Settle();
  // The lock is released before the level press, so a refusal must come from the mode that was
  // lost earlier and not from a store that is still locked.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // Capturing starts after the failed save, so the message has to be logged by the press itself.
  LogCapture log;
  Press(kLevels + "Levels0/Level1");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::LevelSelection) << "the mission would have been played in mode 1";
  EXPECT_TRUE(log.Contains("\"gameMode\" could not be saved"));

  // Choosing mode 2 again with the store free saves it, and the same press now goes through.
  ui->GoBack();
  Settle();
  ui->OnMode(2);
  Settle();
  Press(kLevels + "Levels0/Level1");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::Loading);
  EXPECT_EQ(Stored(GC::gameModeKey), 2);
}

TEST_F(LevelScreenTest, AStoredEnvironmentWithoutAPageOffersNoLevelAndSaysSo) {
  OpenMenu();
  // Written straight to the store, since no button offers environment 7; InitModeLevels is then
  // called by hand to read it.
  GC::SetintegerGameValue(GC::gameSelectedEnvironment, 7);
  LogCapture log;
  Get<LevelSelection>("UI Root/LevelSelection")->InitModeLevels();
  EXPECT_TRUE(log.Contains("the stored environment 7 has no page"));
  EXPECT_FALSE(At(kLevels + "Levels0")->activeSelf());
  EXPECT_FALSE(At(kLevels + "Levels1")->activeSelf());
}
