// The game's data rules for gameplay scenes, run by `skirmish --check-scenes` on every scene file:
// enemy totals against spawn slots, start points, weapon units, soldier templates, the roster.
#include <cstdio>

#include "game/gameplay/GamePlayController.h"
#include "kit/WeaponUnit.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace {
// The result is added to a running count, so one pass reports every broken rule and does not stop
// at the first.
int Broken(const std::string& file, const std::string& rule) { return SceneManager::RuleBroken(file, rule); }

// Reads the template's data without building it. Only the component list at the top level is
// searched, and a template that cannot be loaded counts as having no agent.
bool TemplateHasAgent(const std::string& name) {
  try {
    const Json& j = SceneLoader::Template(name);
    if (!j.contains("components")) return false;
    for (const Json& c : j["components"])
      if (c.value("type", "") == "AI") return true;
  } catch (const SceneError&) {
  }
  return false;
}

int CheckGameplayScene(const std::string& file, int sceneId) {
  Engine& engine = Engine::Get();
  GamePlayController* gc = nullptr;
  // Objects of all loaded scenes are searched, so the scene id picks out the controller that
  // belongs to the file under check.
  for (GamePlayController* c : engine.FindObjectsOfType<GamePlayController>(true))
    if (c->gameObject()->sceneId() == sceneId) gc = c;
  if (!gc) return 0;  // not a gameplay scene
  int broken = 0;
  const int levels = static_cast<int>(gc->levelEnemiesCount.size());
  const int s = static_cast<int>(gc->enemyAttributes.size());
  if (levels < 20) broken += Broken(file, "levelEnemiesCount has " + std::to_string(levels) + " levels; 20 are needed");
  for (int i = 0; i < levels; ++i) {
    int n = gc->levelEnemiesCount[i];
    std::string level = "level " + std::to_string(i + 1) + ": ";
    if (n < 1) broken += Broken(file, level + "a level needs at least one enemy");
    // The two spawn batches use each slot at most once apiece, so a level can hold at most 2 * S
    // enemies. With 10 slots, 20 enemies pass (10 left over) and 21 fail (11 left over).
    if (n > s && n - s > s)
      broken += Broken(file, level + std::to_string(n) + " enemies need more than the " + std::to_string(s) +
                                 " spawn slots twice (N - S <= S)");
    // Catches the case the rule above lets through: 2 enemies on 1 slot leave a remainder of 1,
    // which is not more than S.
    if (n > s && s < 2) broken += Broken(file, level + "a second batch needs at least 2 spawn slots (S >= 2)");
  }
  if (gc->startPoints.size() < 10)
    broken += Broken(file, "startPoints has " + std::to_string(gc->startPoints.size()) + "; at least ten are needed");
  // Empty entries still count towards the size tested above, so each is reported by its index.
  for (size_t i = 0; i < gc->startPoints.size(); ++i)
    if (!gc->startPoints[i]) broken += Broken(file, "startPoints/" + std::to_string(i) + " is empty");
  for (size_t i = 0; i < gc->enemyAttributes.size(); ++i)
    if (!gc->enemyAttributes[i].spawnPoint) broken += Broken(file, "enemyAttributes/" + std::to_string(i) + " has no spawnPoint");
  // Every weapon the player can select (GameWeapons 1..20) needs its unit at index value - 1.
  for (int w = 1; w <= 20; ++w) {
    // A list that is too short and an entry that is empty both end as null and give the same
    // message.
    WeaponUnit* unit = w - 1 < static_cast<int>(gc->weapons.size()) ? gc->weapons[w - 1].Get() : nullptr;
    if (!unit)
      broken += Broken(file, "weapons/" + std::to_string(w - 1) + ": no weapon unit for " + WeaponName(static_cast<GameWeapons>(w)));
    else if (static_cast<int>(unit->weaponKey) != w)
      broken += Broken(file, "weapons/" + std::to_string(w - 1) + ": the unit is weapon " +
                                 std::to_string(static_cast<int>(unit->weaponKey)) + ", not " + std::to_string(w));
  }
  if (gc->enemies.empty()) broken += Broken(file, "enemies lists no soldier template");
  for (auto& t : gc->enemies)
    if (!TemplateHasAgent(t.name)) broken += Broken(file, "enemy template \"" + t.name + "\" has no AI");
  // An empty companion list passes here; the match's own rule reports it.
  for (auto& t : gc->playerCompanions)
    if (!TemplateHasAgent(t.name)) broken += Broken(file, "companion template \"" + t.name + "\" has no AI");
  bool roster = false;
  // Only root objects are compared, so an "NPC Manager" nested under another object does not
  // satisfy the rule. The test goes by name alone.
  for (SceneObject* root : engine.RootObjects(sceneId))
    if (root->name == "NPC Manager") roster = true;
  if (!roster) broken += Broken(file, "no object named \"NPC Manager\" carries the soldiers' roster");
  return broken;
}
}  // namespace

// Takes effect through the SK_REGISTER line of the same name in RegisterGameplayLayer; a rule
// without such a line would not be added there.
SK_REGISTRATION(GameplaySceneRules) { SceneManager::AddDataRule("gameplay scene", CheckGameplayScene); }
