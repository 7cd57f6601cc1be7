// A fixed table of headless runs and the digests they print: every scene, missions in both
// environments at three levels with the autopilot, a scripted road through the menus into a
// mission, and a tape recorded from a window session. Work on the engine's insides must leave every
// row as it is; a row that changes is a change of behaviour and says so here first.
#include <gtest/gtest.h>

#include <string>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
struct DigestRun {
  const char* name;
  std::string args;  // "{dir}" stands for the test's own folder
  const char* summary;  // the start of the last summary line
  const char* digest;
};

// The road the menu test plays by hand: consent, play, the store, environment 0, Assault, level 1,
// then a burst of fire and a look in the mission.
const char* kMenuRoad =
    "1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n"
    "4.5 press \"UI Root/MainMenu/btn_Play\"\n"
    "5.5 press \"UI Root/WeaponSelection/WeaponStorePanel/btn_Play\"\n"
    "6.5 press \"UI Root/EnvironmentSelection/btn_Environment0\"\n"
    "7.5 press \"UI Root/ModeSelection/btn_Assault\"\n"
    "8.5 press \"UI Root/LevelSelection/Levels0/Level1\"\n"
    "12 hold fire\n"
    "14 release fire\n"
    "14 look 30 -2\n";

const DigestRun kRuns[] = {
    {"startup", "--scene Startup --seconds 10 --seed 1", "scene=Startup seconds=10.00 frames=600 seed=1 objects=19",
     "73d5e1efd09a9850"},
    // The menu's objects include the Team Deathmatch roster panel, which draws nothing from the
    // random source until its screen is opened.
    {"menu", "--scene Main --seconds 10 --seed 2", "scene=Main seconds=10.00 frames=600 seed=2 objects=716",
     "02b16b3b846aaf16"},
    {"gameplay1_idle", "--scene GamePlay1 --seconds 10 --seed 7", "scene=GamePlay1 seconds=10.00 frames=600 seed=7",
     "b29ad15567585f07"},
    {"sniper_level1", "--scene GamePlay0 --level 1 --mode 1 --autopilot --seed 1",
     "mission=completed level=1 kills=3/3 reward=60 coins=545", "a2640641054b0d12"},
    {"companion_level3", "--scene GamePlay0 --level 3 --mode 5 --autopilot --seed 8",
     "scene=GamePlay0 seconds=38.13 frames=2288 seed=8 objects=540", "8ea64b46fab90463"},
    {"assault_level10_env1", "--scene GamePlay1 --level 10 --mode 2 --autopilot --seed 3",
     "mission=completed level=10 kills=11/11 reward=330 coins=785", "2dd4f75cb99df402"},
    {"galting_level20", "--scene GamePlay0 --level 20 --mode 3 --autopilot --seed 4",
     "mission=failed level=20 kills=2/20 reward=80 coins=565", "4cb4b3a49ee11a5a"},
    {"menu_road_script", "--script {dir}/road.script --seconds 20 --seed 5",
     "mission=running level=1 kills=0/3 reward=0 coins=500", "301fc14d996d2a0d"},
    {"window_tape_replayed", "--replay " SKIRMISH_TEST_DATA "/app/data/menu_road.tape",
     "scene=GamePlay0 seconds=16.00 frames=960 seed=6 objects=507", "14173bea7c62cfe9"},
};

class DigestTableTest : public testing::TestWithParam<DigestRun> {
 protected:
  TestFolder folder{"sk-digests"};
};

std::string Expand(std::string args, const std::string& dir) {
  for (size_t at; (at = args.find("{dir}")) != std::string::npos;) args.replace(at, 5, dir);
  return args;
}
}  // namespace

TEST_P(DigestTableTest, PrintsTheRecordedDigest) {
  const DigestRun& run = GetParam();
  folder.Write("road.script", kMenuRoad);
  RunResult r = Skirmish("--headless --digest --data-dir " + folder.File("data") + " " + Expand(run.args, folder.path.string()));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(LineOf(r.out, run.summary), "") << r.out;
  EXPECT_EQ(LineOf(r.out, "digest="), std::string("digest=") + run.digest) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Runs, DigestTableTest, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<DigestRun>& info) { return std::string(info.param.name); });
