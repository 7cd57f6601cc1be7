// The result screen: one row per member in list order under its team's panel, the scores and the
// heading as the match hands them, 25 gold a kill with only the player's row paid into the store,
// a ratio every player can read, and the button that goes home.
#include "game/tdm/TDMCompleteScreen.h"

#include "game/gameplay/GamePlayController.h"
#include "game/tdm/TDMTestSupport.h"
#include "platform/core/Time.h"

namespace {
using GC = GameConfiguration;

// Builds the result screen and a hidden template row from plain objects, hands InitScreen two
// member lists as a match would, and reads back the cells, the scores and the stored gold. Member
// makes the stats, InitScreen puts a filled row for each of them under its team's panel, and Rows
// returns those rows in child order, so they can be compared with the lists one by one. The screen
// tests start from 500 stored gold, so a payment shows as the difference. The ratio text is a
// static function and is checked apart from the screen, with a table of values.
std::shared_ptr<TDMMemberStats> Member(const std::string& name, int kills, int deaths) {
  auto m = std::make_shared<TDMMemberStats>();
  m->name = name;
  m->flag = Sprite::Get("flag_0" + std::to_string(1 + kills % 9));
  m->kills = kills;
  m->deaths = deaths;
  return m;
}

class TDMCompleteScreenTest : public TDMTest {
 protected:
  TDMCompleteScreenTest() {
    SceneObject* root = engine.CreateObject("screen_TDMCompleted");
    screen = root->AddComponent<TDMCompleteScreen>();
    auto child = [&](SceneObject* parent, const std::string& name) {
      SceneObject* o = engine.CreateObject(name);
      o->transform()->SetParent(parent->transform());
      return o;
    };
    SceneObject* panel = child(root, "pnl_Screen");
    // Starts hidden, so the test can tell that InitScreen is what shows it.
    panel->SetActive(false);
    screen->pnl_Screen = panel;
    screen->txt_TeamAScore = child(panel, "txt_TeamAScore")->AddComponent<Text>();
    screen->txt_TeamBScore = child(panel, "txt_TeamBScore")->AddComponent<Text>();
    screen->txt_Result = child(panel, "txt_Result")->AddComponent<Text>();
    screen->pnlStatsTeamA = child(panel, "pnlStatsTeamA")->transform();
    screen->pnlStatsTeamB = child(panel, "pnlStatsTeamB")->transform();
    screen->btn_Next = child(panel, "btn_Next")->AddComponent<Button>();
    // The template hangs under the root and not under a team panel, because Rows takes every child
    // of a panel for a member's row.
    SceneObject* row = child(root, "item_MemberStats");
    UITDMMemberStats* stats = row->AddComponent<UITDMMemberStats>();
    stats->img_Flag = child(row, "img_Flag")->AddComponent<Image>();
    stats->txt_name = child(row, "txt_name")->AddComponent<Text>();
    stats->txt_Gold = child(row, "txt_Gold")->AddComponent<Text>();
    stats->txt_Kills = child(row, "txt_Kills")->AddComponent<Text>();
    stats->txt_Assist = child(row, "txt_Assist")->AddComponent<Text>();
    stats->txt_Deaths = child(row, "txt_Deaths")->AddComponent<Text>();
    stats->txt_Ratio = child(row, "txt_Ratio")->AddComponent<Text>();
    SceneObject* item = child(row, "pnlItem");
    // The body and the row itself are both off, so a copy has to have both switched on to be seen.
    item->SetActive(false);
    stats->pnlItem = item;
    row->SetActive(false);
    screen->item_MemberStats = stats;
    GC::SetintegerGameValue(GC::gameGoldKey, 500);
  }
  // A child without the row component comes back as null, so the count still covers it and the
  // caller must check the pointer.
  std::vector<UITDMMemberStats*> Rows(const Ref<Transform>& panel) {
    std::vector<UITDMMemberStats*> out;
    for (Transform* t : panel->children()) out.push_back(t->gameObject()->GetComponent<UITDMMemberStats>());
    return out;
  }
  TDMCompleteScreen* screen = nullptr;
};
}  // namespace

TEST_F(TDMCompleteScreenTest, OneRowPerMemberInListOrderAndOnlyThePlayersRowPays) {
  auto a = std::make_shared<TDMMemberList>(TDMMemberList{Member("Player", 4, 2), Member("Mate", 1, 0)});
  auto b = std::make_shared<TDMMemberList>(TDMMemberList{Member("Bot1", 3, 3), Member("Bot2", 0, 0), Member("Bot3", 2, 3)});
  // The scores are level, so a heading worked out from them could not read Victory.
  screen->InitScreen(a, b, "Victory", 5, 5);  // the screen shows the heading it is given
  EXPECT_TRUE(screen->pnl_Screen->activeSelf());
  EXPECT_EQ(screen->txt_TeamAScore->text, "5");
  EXPECT_EQ(screen->txt_TeamBScore->text, "5");
  EXPECT_EQ(screen->txt_Result->text, "Victory");
  EXPECT_EQ(screen->stats_TeamA, a) << "the match's own lists, not copies";
  EXPECT_EQ(screen->stats_TeamB, b);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 600) << "100 for the player's 4 kills, nothing for anyone else";

  const std::vector<UITDMMemberStats*> rowsA = Rows(screen->pnlStatsTeamA), rowsB = Rows(screen->pnlStatsTeamB);
  // The sizes are asserted first because the loop below indexes the expected cells and the members
  // by row: 2 + 3 rows against five of each.
  ASSERT_EQ(rowsA.size(), 2u);
  ASSERT_EQ(rowsB.size(), 3u);
  // The columns are name, gold, kills, assists, deaths and ratio. For Bot3, 2 kills give 2 x 25 =
  // 50 gold and 2 / 3 = 0.6666667; Mate has no deaths, so the ratio is the 1 kill itself. Member
  // sets no assists, so that column does not come from a figure given here.
  const std::vector<std::vector<std::string>> expected = {
      {"Player", "100", "4", "1", "2", "2"}, {"Mate", "25", "1", "0", "0", "1"},
      {"Bot1", "75", "3", "1", "3", "1"},    {"Bot2", "0", "0", "0", "0", "0"}, {"Bot3", "50", "2", "1", "3", "0.6666667"}};
  std::vector<UITDMMemberStats*> rows = rowsA;
  rows.insert(rows.end(), rowsB.begin(), rowsB.end());
  const std::vector<std::shared_ptr<TDMMemberStats>> members = {(*a)[0], (*a)[1], (*b)[0], (*b)[1], (*b)[2]};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Puts the member's name into the message of a failed check, since the same checks run for
    // each row.
    SCOPED_TRACE(expected[i][0]);
    UITDMMemberStats* row = rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->gameObject()->activeSelf());
    EXPECT_TRUE(row->pnlItem->activeSelf());
    EXPECT_EQ(row->img_Flag->sprite, members[i]->flag);
    const std::vector<std::string> cells = {row->txt_name->text, row->txt_Gold->text, row->txt_Kills->text,
                                            row->txt_Assist->text, row->txt_Deaths->text, row->txt_Ratio->text};
    EXPECT_EQ(cells, expected[i]);
  }
  EXPECT_FALSE(screen->item_MemberStats->gameObject()->activeSelf()) << "the template row stays hidden";
}

TEST_F(TDMCompleteScreenTest, APlayerWithoutKillsIsPaidNothing) {
  auto a = std::make_shared<TDMMemberList>(TDMMemberList{Member("Player", 0, 6)});
  auto b = std::make_shared<TDMMemberList>(TDMMemberList{Member("Bot1", 6, 0)});
  screen->InitScreen(a, b, "Defeated", 0, 6);
  // Still the 500 from the fixture: 0 x 25 adds nothing, and the 150 shown for Bot1 is not paid
  // either.
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 500);
  EXPECT_EQ(Rows(screen->pnlStatsTeamA)[0]->txt_Gold->text, "0");
  EXPECT_EQ(Rows(screen->pnlStatsTeamB)[0]->txt_Gold->text, "150") << "team B rows show gold they are never paid";
}

TEST_F(TDMCompleteScreenTest, TheNextButtonGoesHomeThroughTheGameplayController) {
  engine.CreateObject("GamePlayController")->AddComponent<GamePlayController>();
  engine.Step();  // the screen binds its button when it starts
  // Empty lists are enough here, as only the button matters.
  screen->InitScreen(std::make_shared<TDMMemberList>(), std::make_shared<TDMMemberList>(), "Match Drawn", 0, 0);
  // Stops the clock first, so that the scale of 1 checked after the press must have been set by
  // the press; left at 1, the check would pass even if the button did nothing.
  Time::SetTimeScale(0);
  ASSERT_TRUE(screen->btn_Next->Press());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "OnHome runs the game at full speed again as it leaves";
}

struct RatioCase {
  int kills, deaths;
  const char* shown;
};
// Needs no engine or scene, because RatioText depends only on its two numbers.
class TDMRatioTest : public testing::TestWithParam<RatioCase> {};

TEST_P(TDMRatioTest, TheRatioCellShowsKillsPerDeathAndTheKillsAloneWithoutDeaths) {
  EXPECT_EQ(UITDMMemberStats::RatioText(GetParam().kills, GetParam().deaths), GetParam().shown);
}
// The cases cover fractions cut to seven significant digits (100 / 3 gives 33.33333), whole
// results without a decimal point (4 / 2 gives 2), and zero deaths, where the kills stand alone
// instead of being divided by zero.
INSTANTIATE_TEST_SUITE_P(Cells, TDMRatioTest,
                         testing::Values(RatioCase{2, 3, "0.6666667"}, RatioCase{4, 2, "2"}, RatioCase{1, 3, "0.3333333"},
                                         RatioCase{7, 2, "3.5"}, RatioCase{0, 5, "0"}, RatioCase{3, 0, "3"},
                                         RatioCase{0, 0, "0"}, RatioCase{100, 3, "33.33333"}));
