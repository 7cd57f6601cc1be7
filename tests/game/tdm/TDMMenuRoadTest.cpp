// The road into a match through the menu: the mode screen's TDM button opens the roster screen
// and fills it, the countdown runs when team A is full, the teams go to the match and the loading
// screen loads the chosen environment; choosing a campaign mode afterwards clears the match flag.
#include "game/tdm/TDMTeams.h"

#include "game/ui/MenuTestSupport.h"
#include "game/ui/UILoading.h"

namespace {
using GC = GameConfiguration;
const std::string kRoster = "UI Root/TDMTeams/TDMRoster";

class TDMMenuRoadTest : public MenuTest {};
}  // namespace

TEST_F(TDMMenuRoadTest, TheTDMButtonFillsTheRosterCountsDownAndLoadsTheMatch) {
  OpenMenu();
  ui->OnEnvironment(1);
  Settle();
  Press("UI Root/ModeSelection/btn_TDM");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::TDMTeams);
  EXPECT_EQ(Stored(GC::gameModeKey), 4);
  EXPECT_FALSE(GC::isTDM) << "the roster sets the flag when the match starts";
  TDMTeams* teams = Get<TDMTeams>(kRoster);
  ASSERT_NE(teams, nullptr);
  UILoading* loading = Get<UILoading>("UI Root/Loading");

  // The first member joins after a second: the player, under the stored name.
  engine.RunSeconds(1.1f);
  ASSERT_EQ(teams->teamAData->size(), 1u);
  EXPECT_TRUE(At(kRoster + "/TeamA/Slot0/Member")->activeSelf());
  EXPECT_EQ(TextAt(kRoster + "/TeamA/Slot0/Member/Name"), "Player");

  for (int i = 0; i < 40 * 60 && !GC::isTDM; ++i) engine.Step();
  ASSERT_TRUE(GC::isTDM);
  std::shared_ptr<TDMMemberList> a = GC::teamAData, b = GC::teamBData;
  EXPECT_EQ(a, teams->teamAData);
  EXPECT_EQ(b, teams->teamBData);
  EXPECT_EQ(a->size(), 5u);
  EXPECT_GE(b->size(), 1u);
  for (size_t i = 0; i < a->size(); ++i)
    EXPECT_EQ(TextAt(kRoster + "/TeamA/Slot" + std::to_string(i) + "/Member/Name"), (*a)[i]->name);
  engine.RunSeconds(0.5f);  // the roster screen fades out
  EXPECT_EQ(Active(), UIScreenType::Loading);
  EXPECT_FALSE(loading->asy);
  engine.RunSeconds(0.6f);
  ASSERT_TRUE(loading->asy) << "the match loads a second after the interstitial";
  EXPECT_EQ(loading->asy->sceneName(), "GamePlay1");
}

TEST_F(TDMMenuRoadTest, LeavingTheRosterScreenStartsNoMatchAndACampaignModeClearsTheFlag) {
  OpenMenu();
  ui->OnEnvironment(0);
  Settle();
  Press("UI Root/ModeSelection/btn_TDM");
  Settle();
  engine.RunSeconds(8);  // team A is full and the countdown runs
  Press("UI Root/TDMTeams/btn_Back");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::ModeSelection);
  engine.RunSeconds(30);
  EXPECT_FALSE(GC::isTDM);
  EXPECT_EQ(Active(), UIScreenType::ModeSelection) << "no loading screen comes up behind the player's back";

  Press("UI Root/ModeSelection/btn_TDM");  // back again: the roster fills afresh
  Settle();
  TDMTeams* teams = Get<TDMTeams>(kRoster);
  for (int i = 0; i < 40 * 60 && !GC::isTDM; ++i) engine.Step();
  ASSERT_TRUE(GC::isTDM);
  EXPECT_EQ(teams->teamAData->size(), 5u) << "one set of members, not two";

  GC::isTDM = true;
  ui->OnMode(1);
  EXPECT_FALSE(GC::isTDM);
}
