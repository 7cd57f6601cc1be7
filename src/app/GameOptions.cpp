// Command-line options that set up a game as the menus would (--level, --mode, --weapon, and the
// environment of --scene GamePlayE), play it without a person (--autopilot, --script), and report
// a mission's outcome at the end of a headless run.
#include "app/GameOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Options.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/SoldierDump.h"
#include "kit/Autopilot.h"
#include "kit/PlayerBody.h"
#include "kit/ScriptRunner.h"
#include "kit/TouchPad.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneManager.h"

namespace {
using GC = GameConfiguration;

/// What Engine::FindObjectOfType<T>() gives, remembered in `kept` between frames: a gameplay
/// scene has one controller and one player, and finding them again by walking every object at the
/// end of every frame cost a few percent of a headless run. Found afresh once the kept one is
/// gone, on its way out or switched off, as the walk would then pass it by.
template <class T>
T* FindKept(Ref<T>& kept) {
  if (T* t = kept.Get(); t && !t->IsDestroyPending() && !t->gameObject()->IsDestroyPending() &&
                         t->gameObject()->ActiveInHierarchy())
    return t;
  T* found = Engine::Get().FindObjectOfType<T>();
  kept = found;
  return found;
}

/// Puts the autopilot on the player of every gameplay scene that loads, and ends an autopilot run
/// a little after the mission's end screen (or a match's result screen) shows.
class AutopilotSystem : public EngineSystem {
 public:
  Autopilot::Mode mode = Autopilot::Mode::Fight;
  void SceneLoaded(int) override {
    ended_ = -1;
    if (PlayerBody* body = Engine::Get().FindObjectOfType<PlayerBody>()) {
      auto* pilot = body->gameObject()->AddComponent<Autopilot>();
      pilot->mode = mode;
    }
  }
  void EndFrame() override {
    GamePlayController* gc = FindKept(controller_);
    if (!gc) return;
    const bool ended = (gc->scrnLevelEnd && gc->scrnLevelEnd->activeSelf()) || gc->TDMResultShown();
    if (!ended) return;
    double now = Engine::Get().time().unscaledTime;
    if (ended_ < 0) ended_ = now;
    // Let the reward count up before the run ends.
    if (now - ended_ > 6.0) Engine::Get().Quit();
  }

 private:
  double ended_ = -1;
  Ref<GamePlayController> controller_;
};

/// Watches a campaign mission's pace for the run's report: the game second at which the mission
/// ended, and the longest stretch of game seconds in which nobody was killed and the player took no
/// damage (a mission that stalls shows up as a long one), and the longest without a kill (a player
/// stuck while worn down). Counts nothing once the mission is over.
class MissionPace : public EngineSystem {
 public:
  double endedAt = -1;
  double longestQuiet = 0;
  double longestWithoutKill = 0;
  void SceneLoaded(int) override {
    endedAt = -1;
    longestQuiet = 0;
    longestWithoutKill = 0;
    lastEvent_ = 0;
    lastKill_ = 0;
    kills_ = 0;
    health_ = -1;
  }
  void EndFrame() override {
    GamePlayController* gc = FindKept(controller_);
    if (!gc || endedAt >= 0) return;
    const double now = Time::timeSinceLevelLoad();
    PlayerBody* body = FindKept(player_);
    const float health = body ? body->hitPoints : -1;
    if (gc->totalEnemiesKilledCount != kills_) lastKill_ = now;
    if (gc->totalEnemiesKilledCount != kills_ || (health_ >= 0 && health < health_)) lastEvent_ = now;
    kills_ = gc->totalEnemiesKilledCount;
    health_ = health;
    longestQuiet = std::max(longestQuiet, now - lastEvent_);
    longestWithoutKill = std::max(longestWithoutKill, now - lastKill_);
    if (gc->missionOutcome != MissionState::none) endedAt = now;
  }

 private:
  double lastEvent_ = 0;
  double lastKill_ = 0;
  int kills_ = 0;
  float health_ = -1;
  Ref<GamePlayController> controller_;
  Ref<PlayerBody> player_;
};

/// Shows the debug panels (objects tagged "DebugPanel", shipped inactive: the menu's ads test
/// panel) of every scene that loads. Players never pass the option, so they never see them.
class DebugPanelSystem : public EngineSystem {
 public:
  void SceneLoaded(int sceneId) override {
    Engine& engine = Engine::Get();
    for (auto& o : engine.objects())
      if (o->sceneId() == sceneId && o->tag == "DebugPanel" && !o->IsDestroyPending()) o->SetActive(true);
  }
};

/// The outcome and pace of the mission the run played, if it played one; for a match, its heading,
/// the scores, the player's kills and deaths, the gold the result screen paid and the refills.
void ReportMission() {
  GamePlayController* gc = Engine::Get().FindObjectOfType<GamePlayController>(true);
  if (!gc) return;
  if (gc->teamAData) {
    const TDMMemberStats* me = gc->teamAData->empty() ? nullptr : gc->teamAData->front().get();
    std::printf("match=\"%s\" ended=%d teamA=%d teamB=%d kills=%d deaths=%d gold=%d refills=%d coins=%d\n",
                gc->GetTDMMatchStatusString().c_str(), gc->TDMResultShown() ? 1 : 0, gc->teamAScore, gc->teamBScore,
                me ? me->kills : 0, me ? me->deaths : 0, gc->tdmGoldPaid, gc->tdmRefills,
                GC::GetGameIntegerGameValue(GC::gameGoldKey));
    return;
  }
  const char* outcome = gc->missionOutcome == MissionState::completed ? "completed"
                        : gc->missionOutcome == MissionState::failed  ? "failed"
                                                                       : "running";
  std::printf("mission=%s level=%d kills=%d/%d reward=%d coins=%d\n", outcome, gc->levelPlayed,
              gc->totalEnemiesKilledCount, gc->totalLevelEnemies, gc->levelReward,
              GC::GetGameIntegerGameValue(GC::gameGoldKey));
  if (MissionPace* pace = Engine::Get().FindSystem<MissionPace>())
    std::printf("pace end=%.2f quiet=%.2f nokill=%.2f\n", pace->endedAt, pace->longestQuiet, pace->longestWithoutKill);
}

}  // namespace

std::vector<CLI::Option*> AddGameOptions(CLI::App& app, GameOptions& out) {
  // Ranges are what the menus could ever store, so a run never starts from a selection no player can make.
  std::vector<CLI::Option*> added = {
      AddWholeOption(app, "level", out.level, 1, 20, "store this level as the chosen one before the scene starts"),
      AddWholeOption(app, "mode", out.mode, 1, 5, "store this game mode (1 Sniper, 2 Assault, 3 Galting, 4 TDM, 5 Companion)"),
      AddWholeOption(app, "weapon", out.weapon, 1, 20, "store this weapon number as the selected weapon"),
      app.add_flag("--autopilot", out.autopilot, "play as the player (--autopilot=idle: stand still)"),
      app.add_option("--script", out.script, "play a timed list of presses and inputs (see src/kit/ScriptRunner.h)")
          ->type_name("FILE"),
      app.add_flag("--touch", out.touch, "show the on-screen touch controls from the start, on any device"),
      app.add_flag("--debug-panels", out.debugPanels, "show the scenes' debug panels (the menu's ads test panel)"),
      app.add_flag("--dump-soldiers", out.dumpSoldiers, "print every soldier's state at the end of the run (F9 in a window logs it)"),
  };
  for (CLI::Option* o : added) o->group("Game");
  return added;
}

void StartGameOptions(const Options& opt) {
  Engine& engine = Engine::Get();
  // A script that cannot be played is refused before anything is stored.
  std::optional<std::pair<std::vector<ScriptAction>, std::string>> script;
  if (!opt.game.script.empty() || !opt.scriptText.empty()) {
    std::string error;
    const bool given = !opt.scriptText.empty();
    const std::string name = given ? opt.scriptName : opt.game.script;
    auto actions = given ? ScriptRunner::Parse(opt.scriptText, name, error) : ScriptRunner::Load(name, error);
    if (!actions) {
      std::fprintf(stderr, "skirmish: %s\n", error.c_str());
      std::exit(2);
    }
    script.emplace(std::move(*actions), name);
  }
  engine.GetSystem<MissionPace>();
  TouchPad::ForceShow(opt.game.touch);
  if (opt.game.debugPanels) engine.GetSystem<DebugPanelSystem>();
  // The store object seeds the first-run values when it wakes; a run that starts straight in a
  // gameplay scene seeds them here, so the stored selection below is not overwritten later.
  if (!opt.scene.empty() && GC::GetGameIntegerGameValue("Default") == 0) {
    SceneObject* o = engine.CreateObject("GameConfiguration", 0);
    o->AddComponent<GameConfiguration>();
  }
  // So does the ads manager, which also sends the analytics events.
  if (!opt.scene.empty() && !AdsManager::Instance()) engine.CreateObject("AdsManager", 0)->AddComponent<AdsManager>();
  if (opt.game.level) GC::SetintegerGameValue(GC::gameSelectedLevelKey, *opt.game.level);
  if (opt.game.mode) GC::SetintegerGameValue(GC::gameModeKey, *opt.game.mode);
  if (opt.game.weapon) GC::SetintegerGameValue(GC::gameSelectedWeapon, *opt.game.weapon);
  if (opt.scene.rfind("GamePlay", 0) == 0) {
    if (auto env = ParseWhole<int>(std::string_view(opt.scene).substr(8)))
      GC::SetintegerGameValue(GC::gameSelectedEnvironment, *env);
    GC::isTDM = GC::GetGameIntegerGameValue(GC::gameModeKey) == 4;
  }
  if (!GC::SelectionSaved()) {
    std::fprintf(stderr, "skirmish: the chosen game could not be saved (see the log above); not starting it\n");
    std::exit(1);
  }
  if (!opt.game.autopilot.empty()) {
    auto& pilot = engine.GetSystem<AutopilotSystem>();
    pilot.mode = opt.game.autopilot == "idle" ? Autopilot::Mode::Idle : Autopilot::Mode::Fight;
  }
  if (script) engine.GetSystem<ScriptRunner>().Run(std::move(script->first), script->second);
}

void ReportGameRun(const Options& opt) {
  if (ScriptRunner* s = Engine::Get().FindSystem<ScriptRunner>(); s && s->failed()) {
    std::fprintf(stderr, "skirmish: %s\n", s->error().c_str());
    std::exit(3);
  }
  ReportMission();
  // After the mission's report: every soldier's state, to see why a mission has not ended.
  if (opt.game.dumpSoldiers) std::fputs(DumpSoldiers().c_str(), stdout);
}
