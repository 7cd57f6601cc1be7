// Two engines, one after the other in one process, each started as the headless runner starts one
// and each playing the same mission from the same seed with its own fresh data folder: with the
// autopilot to the mission's end and the quit that follows it, or with a script that is stopped
// while it holds the fire. Whatever the first engine leaves behind in state that outlives it
// (controls still held, the store, the hooks, a controller's quit guard, the random source) shows as
// a difference in the second.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/AppLayer.h"
#include "app/GameOptions.h"
#include "app/Options.h"
#include "game/gameplay/GamePlayController.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Digest.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Application.h"
#include "support/TestFolder.h"

namespace {
struct Played {
  std::string digest;
  int frames = 0;
  MissionState outcome = MissionState::none;
  int kills = 0;
  bool controllerFound = false;
};

struct Road {
  const char* name;
  bool autopilot;
  const char* script;
  std::optional<float> seconds;  // none: until the run quits after the level-end screen
  MissionState outcome;
};

/// `skirmish --headless --scene GamePlay0 --level 1 --mode 1 --seed 1` with the road's autopilot,
/// script and time and its own data folder, through the runner's own start-up steps, in this process.
Played PlayOnce(const Road& road, const std::string& dataFolder) {
  Options opt;
  opt.headless = true;
  opt.scene = "GamePlay0";
  opt.seed = 1;
  opt.seconds = road.seconds;
  opt.game.level = 1;
  opt.game.mode = 1;
  if (road.autopilot) opt.game.autopilot = "true";
  opt.scriptText = road.script;
  opt.scriptName = "road.script";
  DataFolder::SetPath(dataFolder);

  Played out;
  Engine engine;
  Random::Seed(*opt.seed);
  Application::LoadConfig(Assets::Path("config/app.json"), DataFolder::File("config.json"));
  Application::UseDesktopOpener(false);
  engine.GetSystem<Navigation>();
  ConnectBridges(engine);
  StartGameOptions(opt);
  if (!SceneManager::Get().LoadScene(opt.scene)) return out;
  engine.Step();
  GamePlayController* gc = engine.FindObjectOfType<GamePlayController>();
  out.controllerFound = gc && GamePlayController::Instance() == gc;
  const int frames = static_cast<int>(opt.seconds.value_or(900) / engine.time().fixedStep + 0.5f);
  for (out.frames = 1; out.frames < frames && !engine.quitRequested(); ++out.frames) engine.Step();
  if (gc) {
    out.outcome = gc->missionOutcome;
    out.kills = gc->totalEnemiesKilledCount;
  }
  out.digest = SceneDigest();
  return out;
}
}  // namespace

class TwoEnginesTest : public testing::TestWithParam<Road> {};

TEST_P(TwoEnginesTest, OneAfterTheOtherTheSameMissionPlaysTheSame) {
  Assets::SetRoot(SKIRMISH_ASSETS);
  TestFolder folder{"sk-two-engines"};
  const Played first = PlayOnce(GetParam(), folder.File("first"));
  const Played second = PlayOnce(GetParam(), folder.File("second"));

  ASSERT_EQ(first.outcome, GetParam().outcome) << "the road should end so; pick another level if it no longer does";
  EXPECT_TRUE(first.controllerFound);
  EXPECT_TRUE(second.controllerFound) << "the second engine's Instance() should be its own scene's controller";
  EXPECT_EQ(second.outcome, first.outcome);
  EXPECT_EQ(second.kills, first.kills);
  EXPECT_EQ(second.frames, first.frames);
  EXPECT_EQ(second.digest, first.digest);
}

// The autopilot writes every control every frame, so only a source that leaves a control alone (a
// script, a window) would show controls the first engine left held.
const Road kRoads[] = {{"AutopilotToTheQuitAfterTheMission", true, "", std::nullopt, MissionState::completed},
                       {"ScriptStoppedWithTheFireHeld", false, "2 hold fire\n", 4.0f, MissionState::none}};
INSTANTIATE_TEST_SUITE_P(Roads, TwoEnginesTest, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });
