// The Team Deathmatch match's data rules for gameplay scenes, run by `skirmish --check-scenes`:
// the match's HUD template names every part the controller uses, there is a start point for every
// team A slot and a spawn point for every slot of either team, and every companion template has
// the name label (flag and name) the match shows over it.
#include <algorithm>

#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "game/tdm/TDMHud.h"
#include "game/tdm/TDMRosterWithoutMenu.h"
#include "game/tdm/TDMTeams.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

namespace {
int Broken(const std::string& file, const std::string& rule) { return SceneManager::RuleBroken(file, rule); }

/// Builds `name` under an inactive holder (so nothing of it wakes), hands its root to `check`, and
/// removes it. A template that cannot be built is one broken rule.
template <class Check>
int WithTemplate(const std::string& file, const std::string& name, Check check) {
  Engine& engine = Engine::Get();
  SceneObject* holder = engine.CreateObject("TDMMatchRules");
  holder->SetActive(false);
  int broken = 0;
  try {
    SceneObject* made = SceneLoader::BuildTemplate(name, Vec3{0.0f}, Math::Identity, holder->transform());
    broken = check(made);
  } catch (const SceneError& e) {
    broken = Broken(file, "template \"" + name + "\" cannot be built: " + std::string(e.what()));
  }
  engine.Destroy(holder);
  return broken;
}

int CheckHud(const std::string& file) {
  return WithTemplate(file, kTDMHudTemplate, [&](SceneObject* root) {
    TDMHud* hud = root ? root->GetComponent<TDMHud>() : nullptr;
    if (!hud) return Broken(file, std::string("template \"") + kTDMHudTemplate + "\" has no TDMHud on its root");
    int broken = 0;
    auto need = [&](bool set, const char* field) {
      if (!set) broken += Broken(file, std::string(kTDMHudTemplate) + ": TDMHud." + field + " names nothing");
    };
    need(bool(hud->scrnTDMStartDelay), "scrnTDMStartDelay");
    need(bool(hud->txt_StartDelayTimer), "txt_StartDelayTimer");
    need(hud->txt_TimerTDM && hud->txt_TimerTDM->transform()->parent(), "txt_TimerTDM (with a clock panel as its parent)");
    need(bool(hud->txt_TeamAScoreTDM), "txt_TeamAScoreTDM");
    need(bool(hud->txt_TeamBScoreTDM), "txt_TeamBScoreTDM");
    need(bool(hud->pnl_KillInfoShowcase), "pnl_KillInfoShowcase");
    need(bool(hud->itemKillInfo), "itemKillInfo");
    need(hud->screen_TDMCompleted && hud->screen_TDMCompleted->item_MemberStats, "screen_TDMCompleted (with its row template)");
    if (hud->tdm_MatchTime < 0 || hud->waitTime < 0)
      broken += Broken(file, std::string(kTDMHudTemplate) + ": tdm_MatchTime and waitTime must not be negative");
    return broken;
  });
}

/// The number of team B entries the roster template fills (0 when it cannot be read: the roster's
/// own rule says why).
int TeamBEntries() {
  int entries = 0;
  Engine& engine = Engine::Get();
  SceneObject* holder = engine.CreateObject("TDMMatchRules");
  holder->SetActive(false);
  try {
    SceneObject* made = SceneLoader::BuildTemplate(kTDMRosterTemplate, Vec3{0.0f}, Math::Identity, holder->transform());
    if (TDMTeams* teams = made ? made->GetComponentInChildren<TDMTeams>(true) : nullptr)
      entries = static_cast<int>(teams->teamB.size());
  } catch (const SceneError&) {
  }
  engine.Destroy(holder);
  return entries;
}

int CheckLabel(const std::string& file, const std::string& templ) {
  return WithTemplate(file, templ, [&](SceneObject* root) {
    AI* ai = root ? root->GetComponent<AI>() : nullptr;
    if (!ai) return 0;  // the gameplay rules report a template without an agent
    const PlayerCampanionAttributes& label = ai->campanionAttributes;
    const bool ok = label.canvas && label.flag && label.flag->GetComponent<Image>() && label.name &&
                    label.name->GetComponent<Text>();
    return ok ? 0
              : Broken(file, "companion template \"" + templ +
                                 "\" has no name label: AI.campanionAttributes needs canvas, flag (an Image) and name (a Text)");
  });
}

int CheckMatch(const std::string& file, int sceneId) {
  std::vector<GamePlayController*> controllers = SceneManager::ObjectsInScene<GamePlayController>(sceneId);
  if (controllers.empty()) return 0;  // not a gameplay scene
  GamePlayController* gc = controllers.front();
  int broken = CheckHud(file);
  const int teamA = TDMTeams::kTeamAEntries;
  const int teamB = std::max(TeamBEntries(), 1);
  const int starts = static_cast<int>(gc->startPoints.size());
  const int spawns = static_cast<int>(gc->enemyAttributes.size());
  if (starts < teamA)
    broken += Broken(file, "startPoints has " + std::to_string(starts) + "; the match's " + std::to_string(teamA) +
                               " team A slots need one each");
  if (spawns < std::max(teamA - 1, teamB))
    broken += Broken(file, "enemyAttributes has " + std::to_string(spawns) + " spawn points; the match's " +
                               std::to_string(teamB) + " team B slots and " + std::to_string(teamA - 1) +
                               " companions need one each");
  if (gc->playerCompanions.empty()) broken += Broken(file, "playerCompanions lists no companion template for the match");
  for (const TemplateRef& t : gc->playerCompanions) broken += CheckLabel(file, t.name);
  return broken;
}

}  // namespace

SK_REGISTRATION(TDMMatchRules) { SceneManager::AddDataRule("team deathmatch match", CheckMatch); }
