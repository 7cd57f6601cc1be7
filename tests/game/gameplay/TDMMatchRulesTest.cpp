// The match's data rules for gameplay scenes: the shipped scenes pass; a scene with too few start
// or spawn points for the match's slots, or a companion template without a name label, is refused.
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TestFolder.h"

namespace {
// CheckFile takes a path, so the edited scene goes through a temporary file. It returns 0 for a
// scene that passes and a positive number for a refused one. The reasons go to stderr, which is
// captured around that call alone.
int Check(const Json& scene, std::string& printed) {
  TestFolder folder("sk-tdm-match-rules");
  const std::string path = folder.Write("GamePlay0.json", scene.dump());
  testing::internal::CaptureStderr();
  const int broken = SceneManager::CheckFile(path);
  printed = testing::internal::GetCapturedStderr();
  return broken;
}

// Returns a reference into the given scene, so edits made through it are in what Check later
// dumps. The scene must outlive it.
Json& Controller(Json& scene) {
  for (Json& o : scene["objects"])
    if (o.value("name", "") == "GameManager")
      for (Json& c : o["components"])
        if (c.value("type", "") == "GamePlayController") return c;
  throw std::runtime_error("GamePlay0 has no GamePlayController on GameManager");
}
}  // namespace

TEST(TDMMatchRules, TheShippedScenesPassAndMissingPointsOrLabelsAreRefused) {
  Engine engine;
  Assets::SetRoot(SKIRMISH_ASSETS);
  std::string printed;
  for (const char* name : {"scenes/GamePlay0.json", "scenes/GamePlay1.json"})
    EXPECT_EQ(SceneManager::CheckFile(Assets::Path(name)), 0) << name;

  Json scene = SceneLoader::ReadFile(Assets::Path("scenes/GamePlay0.json"));
  Json& gc = Controller(scene);
  // Two start points are too few for the five team A slots.
  gc["startPoints"] = Json::array({"Start Points/StartPoint0", "Start Points/StartPoint1"});
  Json slots = Json::array();
  // Three spawn points stay, where ten team B slots and four companions need fourteen.
  for (int i = 0; i < 3; ++i) slots.push_back(gc["enemyAttributes"][i]);
  gc["enemyAttributes"] = slots;
  // One template with a label and one without, so the last check can show that only the faulty one
  // is named.
  gc["playerCompanions"] = Json::array({"CompanionSoldier", "EnemySoldier"});
  EXPECT_GT(Check(scene, printed), 0);
  for (const char* rule : {"startPoints has 2; the match's 5 team A slots need one each",
                           "enemyAttributes has 3 spawn points; the match's 10 team B slots and 4 companions need one each",
                           "companion template \"EnemySoldier\" has no name label"})
    EXPECT_NE(printed.find(rule), std::string::npos) << rule << "\n" << printed;
  EXPECT_EQ(printed.find("\"CompanionSoldier\" has no name label"), std::string::npos) << printed;
}
