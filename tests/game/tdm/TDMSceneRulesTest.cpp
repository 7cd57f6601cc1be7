// The roster's data rules: the shipped menu passes; a menu whose roster cannot fill the teams, has
// a second roster, or keeps counting down after its screen is left is refused line by line.
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TestFolder.h"

namespace {
// Returns a pointer into the parent's own array, so edits through it change the scene in place.
// The pointer holds only until that array grows or is replaced. A parent without children gives
// nullptr.
Json* Child(Json& parent, const std::string& name) {
  for (Json& c : parent["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// Writes the scene to a temporary file, because the checker works on a path, and returns the
// number of broken rules. What the checker wrote to stderr replaces the contents of printed.
int Check(const Json& scene, std::string& printed) {
  TestFolder folder("sk-tdm-rules");
  const std::string path = folder.Write("Main.json", scene.dump());
  testing::internal::CaptureStderr();
  const int broken = SceneManager::CheckFile(path);
  printed = testing::internal::GetCapturedStderr();
  return broken;
}
}  // namespace

TEST(TDMSceneRules, TheShippedMenuPassesAndARosterThatCannotFillTheTeamsIsRefusedRuleByRule) {
  Engine engine;
  Assets::SetRoot(SKIRMISH_ASSETS);
  std::string printed;
  const Json shipped = SceneLoader::ReadFile(Assets::Path("scenes/Main.json"));
  // The untouched menu has to score 0 first; only then do the exact counts further down belong to
  // the edits alone.
  ASSERT_EQ(Check(shipped, printed), 0) << printed;

  // Edits go to a copy, since the second half of the test starts from the shipped scene again.
  Json scene = shipped;
  Json* root = nullptr;
  for (Json& o : scene["objects"])
    if (o.value("name", "") == "UI Root") root = &o;
  ASSERT_NE(root, nullptr);
  Json* screen = Child(*root, "TDMTeams");
  ASSERT_NE(screen, nullptr);
  Json* roster = Child(*screen, "TDMRoster");
  ASSERT_NE(roster, nullptr);
  (*roster)["fields"] = {{"TDMTeams",
                          {{"botsName", Json::array()},
                           {"countryFlags", {"flag_01", "flag_77"}},
                           {"playerTeam", {{"name", "Falcons"}, {"members", {"Hale", "Brandt", "Ortiz"}}}}}}};
  // Erasing the whole OnHide entry leaves nothing to stop the countdown when the screen is hidden,
  // which is the fourth fault.
  for (Json& c : (*screen)["components"])
    if (c.value("type", "") == "UIScreen") c.erase("OnHide");
  // Four faults, four findings: no bot names, flag_77 without a file, three companion names where
  // four are needed, and no OnHide call. flag_01 stands in the same list and adds nothing to the
  // count.
  EXPECT_EQ(Check(scene, printed), 4) << printed;
  for (const char* rule : {"botsName is empty", "\"flag_77\" of countryFlags has no file",
                           "playerTeam.members has 3 names; the companions need 4", "OnHide does not call TDMTeams.StopAssigning"})
    EXPECT_NE(printed.find(rule), std::string::npos) << rule << "\n" << printed;

  // A second roster under another screen and another object name still counts, so the rule goes by
  // the component and not by the name TDMRoster. It is one finding, although each roster is sound
  // by itself.
  Json twice = shipped;
  for (Json& o : twice["objects"])
    if (o.value("name", "") == "UI Root") (*Child(o, "MainMenu"))["children"].push_back({{"template", "TDMRoster"}, {"name", "Extra"}});
  EXPECT_EQ(Check(twice, printed), 1) << printed;
  EXPECT_NE(printed.find("the menu has 2 TDMTeams"), std::string::npos) << printed;
}
