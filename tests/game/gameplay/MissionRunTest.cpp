// Whole missions played headless by the skirmish executable, as CI plays them: the autopilot wins
// level 1 and the store shows it; standing still, the player dies and the failure path runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
class MissionRunTest : public ::testing::Test {
 protected:
  MissionRunTest() { dir = folder.path / "data"; }
  std::string Get(const std::string& key) {
    std::string out = Skirmish("prefs get \"" + key + "\" --data-dir " + dir.string()).out;
    while (!out.empty() && (out.back() == '\n')) out.pop_back();
    return out;
  }
  std::string Events() {
    std::ifstream in(dir / "events.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TestFolder folder{"sk-mission"};
  std::filesystem::path dir;
};
}  // namespace

TEST_F(MissionRunTest, AutopilotWinsLevelOneAndTheStoreShowsIt) {
  RunResult r = Skirmish("--headless --scene GamePlay0 --level 1 --mode 1 --autopilot --seed 1 --data-dir " + dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::string mission = LineOf(r.out, "mission=");
  ASSERT_EQ(mission.rfind("mission=completed level=1 kills=3/3 reward=60", 0), 0u) << r.out;
  int coins = std::stoi(mission.substr(mission.find("coins=") + 6));
  // 500 to start, 20 a kill, less 5 for each clip the empty weapon was refilled with.
  EXPECT_EQ((coins - 500 - 60) % 5, 0);
  EXPECT_LE(coins, 560);
  EXPECT_EQ(Get("coin"), std::to_string(coins));
  // The balance report reads when the mission ended and how long it went quiet.
  double end = 0, quiet = 0, noKill = 0;
  ASSERT_EQ(std::sscanf(LineOf(r.out, "pace ").c_str(), "pace end=%lf quiet=%lf nokill=%lf", &end, &quiet, &noKill), 3)
      << r.out;
  EXPECT_GT(end, 1.0);
  EXPECT_LT(quiet, end);
  EXPECT_GE(noKill, quiet);
  EXPECT_LT(noKill, end);
  EXPECT_EQ(Get("0_1_1"), "2");
  EXPECT_EQ(Get("0_1_2"), "1");
  EXPECT_EQ(Get("totalKills"), "3");
  EXPECT_NE(Events().find("\"Game_Level_1_Completed_in_Environment_0_of_Mode_1\""), std::string::npos) << Events();
}

// The game's data ships the navigation mesh of every scene that walks, so a first play bakes none;
// a scene whose level geometry changed needs its mesh shipped again.
TEST_F(MissionRunTest, TheShippedNavigationMeshesFitTheScenes) {
  for (const char* scene : {"GamePlay0", "GamePlay1"}) {
    RunResult r = Skirmish(std::string("--headless --scene ") + scene + " --seconds 0.1 --seed 1 --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "navcache"))
        << scene << " baked its navigation mesh: run tools/ship_navmeshes.sh and commit assets/navmesh";
  }
}

TEST_F(MissionRunTest, StandingStillThePlayerDiesAndTheMissionFails) {
  RunResult r = Skirmish("--headless --scene GamePlay0 --level 1 --mode 1 --autopilot=idle --seed 1 --data-dir " + dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(LineOf(r.out, "mission=").rfind("mission=failed level=1 kills=0/3", 0), 0u) << r.out;
  EXPECT_EQ(Get("0_1_1"), "");
  EXPECT_NE(Events().find("\"Game_Level_1_Failed_in_Environment_0_of_Mode_1\""), std::string::npos);
}

TEST_F(MissionRunTest, MissionsThatOnceStalledEndWithinTwoHundredSeconds) {
  // Once: a view held on a soldier behind a wall; soldiers firing into the wall they saw over.
  for (const char* args : {"--level 18 --mode 1 --seed 3", "--level 9 --mode 2 --weapon 4 --seed 4"}) {
    std::filesystem::remove_all(dir);
    RunResult r = Skirmish(std::string("--headless --scene GamePlay0 --autopilot --seconds 200 ") + args +
                           " --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(LineOf(r.out, "mission=running"), "") << args;
    double end = 0, quiet = 0;
    ASSERT_EQ(std::sscanf(LineOf(r.out, "pace ").c_str(), "pace end=%lf quiet=%lf", &end, &quiet), 2) << r.out;
    EXPECT_GT(end, 0.0) << args;
    EXPECT_LT(end, 200.0) << args;
  }
}

TEST_F(MissionRunTest, TheMissionLineNamesTheLevelPlayedCountedFromOne) {
  // Completed and failed missions are named in the two tests above; these are still running.
  for (int level : {1, 18}) {
    RunResult r = Skirmish("--headless --scene GamePlay0 --level " + std::to_string(level) +
                           " --mode 1 --autopilot=idle --seconds 1 --seed 1 --data-dir " + dir.string());
    EXPECT_EQ(LineOf(r.out, "mission=").rfind("mission=running level=" + std::to_string(level) + " ", 0), 0u) << r.out;
  }
}

TEST_F(MissionRunTest, SameSeedSameRun) {
  auto digest = [&](const std::string& seed) {
    std::filesystem::remove_all(dir);
    RunResult r = Skirmish("--headless --scene GamePlay0 --level 2 --mode 2 --autopilot --seconds 20 --digest --seed " + seed +
                           " --data-dir " + dir.string());
    return LineOf(r.out, "digest=");
  };
  std::string a = digest("7"), b = digest("7"), c = digest("8");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c) << "spawned routes and shots depend on the seed";
}

TEST_F(MissionRunTest, ScriptPathThatNamesNoButtonEndsTheRun) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.script") << "0.5 press \"HUD/btn_Nothing\"\n";
  RunResult r = Skirmish("--headless --scene GamePlay0 --level 1 --mode 1 --script " + (dir / "bad.script").string() +
                         " --data-dir " + dir.string());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.out.find("bad.script:1: \"HUD/btn_Nothing\" names no active button"), std::string::npos) << r.out;
}

TEST_F(MissionRunTest, ScriptedPauseAndHomeReachTheMenu) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "home.script") << "1.0 press HUD/btn_Pause\n"
                                        "2.0 press \"Screens/scrnPaused/btn_Home\"\n"
                                        "6.0 expect scene Main\n"
                                        "6.5 quit\n";
  RunResult r = Skirmish("--headless --scene GamePlay0 --level 1 --mode 2 --script " + (dir / "home.script").string() +
                         " --data-dir " + dir.string());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("scene=Main"), std::string::npos) << r.out;
  EXPECT_NE(Events().find("Game_Home_Button_Pressed"), std::string::npos);
}
