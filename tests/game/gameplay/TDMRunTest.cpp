// Team Deathmatch matches played headless by the skirmish executable, as CI plays them: the
// autopilot plays a match started on its own to its result line and the store's coins rise by
// exactly what the line says was earned; the same seed repeats the match; and a scripted player
// walks the menu's road (mode screen, TDM button, roster, countdown, loading screen) into a match.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
struct MatchLine {
  char heading[32] = {};
  int ended = 0, a = 0, b = 0, kills = 0, deaths = 0, gold = 0, refills = 0, coins = 0;
};

bool Read(const std::string& line, MatchLine& m) {
  return std::sscanf(line.c_str(), "match=\"%31[^\"]\" ended=%d teamA=%d teamB=%d kills=%d deaths=%d gold=%d refills=%d coins=%d",
                     m.heading, &m.ended, &m.a, &m.b, &m.kills, &m.deaths, &m.gold, &m.refills, &m.coins) == 9;
}

class TDMRunTest : public ::testing::Test {
 protected:
  std::string Stored(const std::string& dir, const std::string& key) {
    std::string out = Skirmish("prefs get \"" + key + "\" --data-dir " + dir).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  TestFolder folder{"sk-tdm-run"};
};
}  // namespace

TEST_F(TDMRunTest, TheAutopilotPlaysAMatchToItsResultAndIsPaidTwentyFiveAKillLessTheRefills) {
  const std::string dir = folder.File("data");
  RunResult r = Skirmish("--headless --digest --scene GamePlay0 --mode 4 --autopilot --seed 1 --data-dir " + dir);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  MatchLine m;
  ASSERT_TRUE(Read(LineOf(r.out, "match="), m)) << r.out;
  EXPECT_EQ(m.ended, 1) << "the result screen came up";
  const std::string heading = m.a == m.b ? "Match Drawn" : m.a > m.b ? "Victory" : "Defeated";
  EXPECT_EQ(m.heading, heading);
  EXPECT_GT(m.kills, 0) << r.out;
  EXPECT_GT(m.deaths, 0) << "the autopilot died at least once and played on" << r.out;
  EXPECT_GE(m.b, m.deaths);
  EXPECT_GE(m.a, m.kills);
  EXPECT_EQ(m.gold, 25 * m.kills);
  // A fresh store starts with 500 coins.
  EXPECT_EQ(m.coins, 500 + 25 * m.kills - 5 * m.refills);
  EXPECT_EQ(Stored(dir, "coin"), std::to_string(m.coins));

  RunResult again = Skirmish("--headless --digest --scene GamePlay0 --mode 4 --autopilot --seed 1 --data-dir " + folder.File("again"));
  ASSERT_EQ(again.exitCode, 0) << again.out;
  EXPECT_EQ(LineOf(again.out, "match="), LineOf(r.out, "match="));
  EXPECT_EQ(LineOf(again.out, "digest="), LineOf(r.out, "digest="));
}

TEST_F(TDMRunTest, TheMenusRoadLeadsThroughTheRosterAndTheLoadingScreenIntoAMatch) {
  folder.Write("tdm.script",
               "1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n"
               "4.5 press \"UI Root/MainMenu/btn_Play\"\n"
               "5.5 press \"UI Root/WeaponSelection/WeaponStorePanel/btn_Play\"\n"
               "6.5 press \"UI Root/EnvironmentSelection/btn_Environment1\"\n"
               "7.5 press \"UI Root/ModeSelection/btn_TDM\"\n");
  RunResult r = Skirmish("--headless --script " + folder.File("tdm.script") + " --seconds 50 --seed 5 --data-dir " +
                         folder.File("data"));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(LineOf(r.out, "scene=GamePlay1 "), "") << r.out;
  MatchLine m;
  ASSERT_TRUE(Read(LineOf(r.out, "match="), m)) << r.out;
  EXPECT_EQ(m.ended, 0) << "the match is under way";
  EXPECT_EQ(r.out.find("No roster was handed over"), std::string::npos) << "the match plays the menu's roster";
}
