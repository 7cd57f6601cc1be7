// The menu's data rules, run by `skirmish --check-scenes` on every scene file: in a scene with a
// UIManager, the screens the menu navigates to, the popup, the environment buttons (each with a
// gameplay scene and a page of levels), the mode and level buttons and the level screen's
// refresh on show.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <typeindex>

#include "game/ui/LevelSelection.h"
#include "game/ui/UIManager.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneManager.h"

namespace {
int Broken(const std::string& file, const std::string& rule) { return SceneManager::RuleBroken(file, rule); }

template <class T>
std::vector<T*> InScene(int sceneId) {
  return SceneManager::ObjectsInScene<T>(sceneId);
}

/// The numbers that buttons of the scene pass to `component.method`.
std::vector<int> BoundArguments(int sceneId, const std::string& component, const std::string& method) {
  // A binding without a number is listed as -1, which is neither a mode nor a valid environment,
  // so for OnEnvironment it is reported below.
  std::vector<int> out;
  for (Button* b : InScene<Button>(sceneId))
    for (const UiCall& call : b->onClick.calls)
      if (call.component == component && call.method == method)
        out.push_back(call.argument.number ? static_cast<int>(*call.argument.number) : -1);
  return out;
}

// Returns the sum of what RuleBroken gives for each broken rule. Most failures do not end the
// check, so one run can list several problems of a scene.
int CheckMenuScene(const std::string& file, int sceneId) {
  const std::vector<UIManager*> managers = InScene<UIManager>(sceneId);
  if (managers.empty()) return 0;  // not a menu scene
  int broken = 0;
  if (managers.size() > 1) broken += Broken(file, "more than one UIManager; the menu has exactly one");
  // With several managers, the screens and popups of the first one are the ones examined.
  Transform* root = managers[0]->transform();

  // Counts the screens of each type among the root's direct children; a screen nested deeper
  // counts as absent.
  std::map<UIScreenType, int> screens;
  int popups = 0;
  for (Transform* child : root->children()) {
    if (UIScreen* s = child->gameObject()->GetComponent<UIScreen>()) ++screens[s->screenID];
    else if (child->gameObject()->GetComponent<UIPopup>()) ++popups;
  }
  for (UIScreenType needed : {UIScreenType::MainMenu, UIScreenType::Settings, UIScreenType::WeaponSelection,
                              UIScreenType::Store, UIScreenType::Loading, UIScreenType::EnvironmentSelection,
                              UIScreenType::ModeSelection, UIScreenType::LevelSelection, UIScreenType::TDMTeams})
    if (!screens.count(needed))
      broken += Broken(file, "the UI root has no " + UIScreenTypeName(needed) + " screen (a child with a UIScreen)");
  for (auto& [type, count] : screens)
    if (count > 1) broken += Broken(file, "the UI root has " + std::to_string(count) + " " + UIScreenTypeName(type) + " screens; the last would hide the others");
  if (popups == 0) broken += Broken(file, "the UI root has no child with a UIPopup");

  // Each of the modes 1 to 5 needs at least one button. Buttons for 1, 2, 3 and 5 alone give one
  // report, for mode 4; several buttons for the same mode are accepted.
  for (int mode = 1; mode <= 5; ++mode) {
    const std::vector<int> modes = BoundArguments(sceneId, "UIManager", "OnMode");
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
      broken += Broken(file, "no button chooses mode " + std::to_string(mode) + " (UIManager.OnMode with argument " + std::to_string(mode) + ")");
  }

  const std::vector<LevelSelection*> levelScreens = InScene<LevelSelection>(sceneId);
  // The check ends here because everything below reads the one LevelSelection.
  if (levelScreens.size() != 1) return broken + Broken(file, "the menu needs exactly one LevelSelection");
  LevelSelection* levels = levelScreens[0];
  UIScreen* levelScreen = levels->gameObject()->GetComponentInParent<UIScreen>(true);
  // Stays false when the LevelSelection has no UIScreen above it, so that case is reported as a
  // missing refresh too.
  bool refreshed = false;
  if (levelScreen)
    for (const UiCall& call : levelScreen->OnShow.calls) refreshed = refreshed || (call.component == "LevelSelection" && call.method == "InitModeLevels");
  if (!refreshed) broken += Broken(file, "the level screen's OnShow does not call LevelSelection.InitModeLevels, so its buttons never refresh");

  std::set<int> seen;
  for (int env : BoundArguments(sceneId, "UIManager", "OnEnvironment")) {
    // insert reports false for a number already in the set, so buttons for 0, 1 and 1 give one
    // report. The repeated number still goes through the tests below.
    if (!seen.insert(env).second) broken += Broken(file, "two buttons choose environment " + std::to_string(env));
    // The range tests come first so that -1 or a number past the end never indexes the vector.
    if (env < 0 || env >= static_cast<int>(levels->environments.size()) || !levels->environments[static_cast<size_t>(env)].pnlLevels)
      broken += Broken(file, "environment " + std::to_string(env) + " has a button but no page of levels in LevelSelection.environments");
    // The environment screen offers only battlefields that can be loaded.
    const std::string scene = "GamePlay" + std::to_string(env);
    // Passing an error code keeps is_regular_file from throwing; a path that cannot be examined
    // counts as no scene.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(SceneManager::Get().ScenePath(scene), ec))
      broken += Broken(file, "environment " + std::to_string(env) + " has a button but no scene " + scene + " (" +
                                 SceneManager::Get().ScenePath(scene) + ")");
  }
  for (size_t e = 0; e < levels->environments.size(); ++e) {
    const GameMode& page = levels->environments[e];
    // Made anew for each environment, since level numbers may repeat between pages but not within
    // one.
    std::set<int> indices;
    for (const Ref<ItemLevel>& ref : page.levels) {
      ItemLevel* item = ref.Get();
      // An empty reference is passed over and does not count towards the level numbers of the
      // page.
      if (!item) continue;
      const std::string where = "environment " + std::to_string(e) + ", item \"" + item->gameObject()->name + "\": ";
      // ItemLevel takes its three looks by position, children 0 to 2, so a missing child would
      // leave a look that never changes.
      if (item->transform()->childCount() < 3) broken += Broken(file, where + "needs three children (unlocked, locked, highlight looks)");
      if (!item->gameObject()->GetComponent<Button>()) broken += Broken(file, where + "needs a Button on its own object");
      // Levels 1, 2 and 2 give one report, for the second 2. A number below 1 is reported without
      // entering the set.
      if (item->levelIndex < 1 || !indices.insert(item->levelIndex).second)
        broken += Broken(file, where + "levelIndex " + std::to_string(item->levelIndex) + " is below 1 or used twice");
    }
    // Level 1 is the one that ItemLevel::GetLevelStatus unlocks by itself; a page without it would
    // show only locked levels when nothing is stored yet.
    if (!indices.count(1)) broken += Broken(file, "environment " + std::to_string(e) + " offers no level 1");
  }
  return broken;
}
}  // namespace

// The name here must match the SK_REGISTER entry in RegisterGameUiLayer.
SK_REGISTRATION(MenuSceneRules) { SceneManager::AddDataRule("menu scene", CheckMenuScene); }
