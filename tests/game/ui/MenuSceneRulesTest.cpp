// The menu's data rules: the shipped menu passes, and a menu missing its parts is refused with
// one line per broken rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TestFolder.h"

namespace {
Json* Child(Json& parent, const std::string& name) {
  for (Json& c : parent["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}
}  // namespace

TEST(MenuSceneRules, TheShippedMenuPassesAndAMenuMissingItsPartsIsRefusedRuleByRule) {
  Engine engine;
  Assets::SetRoot(SKIRMISH_ASSETS);
  EXPECT_EQ(SceneManager::CheckFile(Assets::Path("scenes/Main.json")), 0);

  Json scene = SceneLoader::ReadFile(Assets::Path("scenes/Main.json"));
  Json* root = nullptr;
  for (Json& o : scene["objects"])
    if (o.value("name", "") == "UI Root") root = &o;
  ASSERT_NE(root, nullptr);
  // No Store screen, no Companion mode button, a level screen that no longer refreshes, and a
  // battlefield offered that has neither a scene nor a page of levels.
  auto& kids = (*root)["children"];
  kids.erase(std::remove_if(kids.begin(), kids.end(), [](const Json& c) { return c.value("name", "") == "Store"; }), kids.end());
  Json* modes = Child(*root, "ModeSelection");
  ASSERT_NE(modes, nullptr);
  auto& modeKids = (*modes)["children"];
  modeKids.erase(std::remove_if(modeKids.begin(), modeKids.end(), [](const Json& c) { return c.value("name", "") == "btn_Companion"; }),
                 modeKids.end());
  Json* environments = Child(*root, "EnvironmentSelection");
  ASSERT_NE(environments, nullptr);
  Json extra = *Child(*environments, "btn_Environment1");
  extra["name"] = "btn_Environment7";
  for (Json& c : extra["components"])
    if (c.value("type", "") == "Button") c["onClick"][0]["argument"] = 7;
  (*environments)["children"].push_back(extra);
  Json* levels = Child(*root, "LevelSelection");
  ASSERT_NE(levels, nullptr);
  for (Json& c : (*levels)["components"])
    if (c.value("type", "") == "UIScreen") c.erase("OnShow");

  TestFolder folder("sk-menu-rules");
  const std::string path = folder.Write("MainMenu.json", scene.dump());
  testing::internal::CaptureStderr();
  const int broken = SceneManager::CheckFile(path);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(broken, 5);
  EXPECT_NE(printed.find("no Store screen"), std::string::npos) << printed;
  EXPECT_NE(printed.find("no button chooses mode 5"), std::string::npos) << printed;
  EXPECT_NE(printed.find("InitModeLevels"), std::string::npos) << printed;
  EXPECT_NE(printed.find("environment 7 has a button but no page"), std::string::npos) << printed;
  EXPECT_NE(printed.find("environment 7 has a button but no scene GamePlay7"), std::string::npos) << printed;
}
