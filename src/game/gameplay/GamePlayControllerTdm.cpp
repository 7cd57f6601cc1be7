// The Team Deathmatch match of a gameplay scene: the start countdown, both teams' spawners, the
// match clock, the kill entry points the soldiers' death routing calls, the player's death, fade
// and respawn, the kill feed and the end with its result screen. Runs on game time only; every
// random pick goes through the engine's one random source. Member ids index the roster's lists;
// an id outside them is refused with a log line and reaches no list.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/npc/AI.h"
#include "game/tdm/KillInfoItem.h"
#include "game/tdm/TDMCompleteScreen.h"
#include "game/tdm/TDMHud.h"
#include "game/tdm/TDMRosterWithoutMenu.h"
#include "game/tdm/UITDMMemberStats.h"
#include "kit/CameraRig.h"
#include "kit/LookController.h"
#include "kit/NpcGun.h"
#include "kit/PlayerBody.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Text.h"

namespace {
using GC = GameConfiguration;

/// A float as the countdown line shows it: whole seconds without a decimal point (5, not 5.0).
std::string FloatText(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
  return buffer;
}

/// "MM:SS" of the minutes and seconds components of a time span (125 s show 02:05; the minutes
/// component wraps at an hour, as a time span's does).
std::string ClockText(float seconds) {
  // Negative input is clamped to zero and fractions are dropped. 3725 s is 62 minutes and 5
  // seconds, which shows as 02:05 after the wrap.
  const long long whole = static_cast<long long>(std::floor(std::max(0.0f, seconds)));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
  return buffer;
}

// An object already queued for destruction counts as gone, so a soldier about to vanish is not
// handed out as a target.
bool Live(const Ref<Transform>& slot) { return slot && !slot->gameObject()->IsDestroyPending(); }

int Count(const std::shared_ptr<TDMMemberList>& team) { return team ? static_cast<int>(team->size()) : 0; }

// True only for an index inside the list whose record is not null; a missing list counts as empty.
bool InTeam(const std::shared_ptr<TDMMemberList>& team, int id) { return id >= 0 && id < Count(team) && (*team)[id]; }
}  // namespace

// ---------------------------------------------------------------- start

bool GamePlayController::AttachTDMHud() {
  // A second call keeps the HUD and does not reload the two times, which the routines count down
  // in place.
  if (tdmHud_) return true;
  SceneObject* hud = Instantiate(kTDMHudTemplate, Vec3{0.0f}, Math::Identity);
  TDMHud* data = hud ? hud->GetComponent<TDMHud>() : nullptr;
  if (!data) {
    Log::Error(std::string("The match has no HUD: the template \"") + kTDMHudTemplate +
               (hud ? "\" carries no TDMHud component." : "\" could not be made (see above)."));
    // tdmHud_ is still unset here, so a later call can try again from the start.
    if (hud) Destroy(hud);
    return false;
  }
  tdmHud_ = hud;
  scrnTDMStartDelay = data->scrnTDMStartDelay;
  txt_StartDelayTimer = data->txt_StartDelayTimer;
  txt_TimerTDM = data->txt_TimerTDM;
  txt_TeamAScoreTDM = data->txt_TeamAScoreTDM;
  txt_TeamBScoreTDM = data->txt_TeamBScoreTDM;
  pnl_KillInfoShowcase = data->pnl_KillInfoShowcase;
  itemKillInfo = data->itemKillInfo;
  screen_TDMCompleted = data->screen_TDMCompleted;
  // Both times are copied into the controller; the countdown and the clock change these copies and
  // leave the HUD component's values as they are.
  tdm_MatchTime = data->tdm_MatchTime;
  waitTime = data->waitTime;
  return true;
}

// The order matters: the HUD supplies the texts and times, the roster sizes the slots, and only
// then may the countdown run. Either early return leaves tdmPhase_ untouched, so no routine
// starts.
void GamePlayController::InitTDM() {
  if (!AttachTDMHud()) return;
  InitTeamsData();
  // WaitBeforeStartTDM writes ref_TeamA[0] without a check of its own, so team A must have at
  // least one entry from here on.
  if (Count(teamAData) == 0) {
    Log::Error("The match has no team A (not even the player); no match is played. Start it from the menu's TDM screen.");
    return;
  }
  teamAScore = teamBScore = 0;
  ShowScore(txt_TeamAScoreTDM, 0);
  ShowScore(txt_TeamBScoreTDM, 0);
  tdmPhase_ = TDMPhase::countdown;
  StartRoutine("WaitBeforeStartTDM", WaitBeforeStartTDM());
}

void GamePlayController::InitTeamsData() {
  // A match started straight in this scene (a run with --mode 4, a test) draws the roster the
  // menu would have drawn.
  if (!GC::teamAData.Value() || GC::teamAData->empty()) {
    Log::Info("No roster was handed over; drawing the one the menu's TDM screen would draw.");
    HandOverTDMRosterWithoutMenu();
  }
  // The lists are shared with GameConfiguration, not copied, so kills and deaths counted during
  // the match land in the same records. A missing list becomes an empty one, which lets the loop
  // below dereference both.
  teamAData = GC::teamAData.Value() ? GC::teamAData.Value() : std::make_shared<TDMMemberList>();
  teamBData = GC::teamBData.Value() ? GC::teamBData.Value() : std::make_shared<TDMMemberList>();
  // The records outlive the scene: a match started again (the pause screen's restart) would
  // otherwise begin with the last match's kills and pay them a second time.
  for (const auto* team : {&teamAData, &teamBData})
    for (const auto& member : **team)
      if (member) member->kills = member->deaths = 0;
  // One empty slot per member, with the same index as the roster. A slot stays empty until its
  // member has a body in the scene.
  ref_TeamA.assign(teamAData->size(), Ref<Transform>());
  ref_TeamB.assign(teamBData->size(), Ref<Transform>());
}

// Moves the player to a random start point, counts down on screen, then starts the spawning and
// the clock side by side.
Routine GamePlayController::WaitBeforeStartTDM() {
  ShowObject(scrnTDMStartDelay, true);
  if (!startPoints.empty() && player)
    if (Transform* start = startPoints[Random::Range(0, static_cast<int>(startPoints.size()))].Get())
      player->transform()->SetPosition(start->position());
  if (player) ref_TeamA[0] = player->transform();
  Invoke("Delay", 2.0f, [this] { Delay(); });
  while (waitTime >= 0) {
    if (Text* t = txt_StartDelayTimer.Get()) t->text = "Starting Team Death Match in " + FloatText(waitTime) + " seconds.";
    waitTime -= 1;
    co_await Wait(1.0f);
  }
  ShowObject(scrnTDMStartDelay, false);
  // The phase is set before the routines start, because SpawnTeamB moves it on to running only
  // from spawning. The clock starts here as well, so the time spent placing the teams is part of
  // the match time.
  tdmPhase_ = TDMPhase::spawning;
  StartRoutine("SpawnTeamA", SpawnTeamA());
  StartRoutine("TDMTimer", TDMTimer());
}

// ---------------------------------------------------------------- spawning

SceneObject* GamePlayController::MakeTDMBot(const TemplateRef& templ, Vec3 at, int id, const TDMMemberList& team) {
  // Shared by first placement and replacement. It returns null when no usable soldier results, and
  // the caller then leaves the member's slot as it was. The caller must have checked that id names
  // a non-null record, since the name is read from it.
  SceneObject* bot = Instantiate(templ, at, Math::Identity);
  if (!bot) return nullptr;
  if (!bot->GetComponent<AI>()) {
    Log::Error("Soldier template \"" + templ.name + "\" has no AI; member \"" + team[id]->name +
               "\" stays out of the match. Give the template an AI component (the scene checker says so too).");
    Destroy(bot);
    return nullptr;
  }
  // The gun carries its owner's roster index, the same numbering that the kill entry points
  // expect.
  if (NpcGun* gun = bot->GetComponentInChildren<NpcGun>(true)) gun->id = id;
  bot->name = team[id]->name;
  return bot;
}

// Places one member every half second and starts team B only when team A is done. With 5 members
// that is 0.5 + 5 * 0.5 = 3 s before SpawnTeamB starts.
Routine GamePlayController::SpawnTeamA() {
  co_await Wait(0.5f);
  for (int i = 0; i < Count(teamAData); ++i) {
    if (i == 0) {
      // Index 0 is the player, who is already in the scene: the slot is only pointed at the body
      // and no bot is made.
      if (player) ref_TeamA[0] = player->transform();
      Invoke("Delay", 2.0f, [this] { Delay(); });
    } else if (!playerCompanions.empty() && !enemyAttributes.empty() && (*teamAData)[i]) {
      // Companions get no target yet, as team B has no bodies at this point; SpawnTeamB hands the
      // targets out at its end.
      const TemplateRef& templ = playerCompanions[Random::Range(0, static_cast<int>(playerCompanions.size()))];
      const EnemyAttributes& slot = enemyAttributes[Random::Range(0, static_cast<int>(enemyAttributes.size()))];
      Vec3 at = slot.spawnPoint ? slot.spawnPoint->position() : Vec3{0.0f};
      if (SceneObject* bot = MakeTDMBot(templ, at, i, *teamAData)) ref_TeamA[i] = bot->transform();
    }
    co_await Wait(0.5f);
  }
  StartRoutine("SpawnTeamB", SpawnTeamB());
}

// Each opponent can be given a target as soon as it is made, because team A's slots were filled
// before.
Routine GamePlayController::SpawnTeamB() {
  co_await Wait(0.5f);
  for (int i = 0; i < Count(teamBData); ++i) {
    SpawnTDMEnemy(i);
    co_await Wait(0.5f);
  }
  AssignCampanionTarget();
  // The condition keeps a phase already moved on by the end of the match from being set back to
  // running.
  if (tdmPhase_ == TDMPhase::spawning) tdmPhase_ = TDMPhase::running;
}

// Serves both the first placement and the return of a fallen opponent under the same id. Every
// refusal leaves ref_TeamB[id] unchanged.
void GamePlayController::SpawnTDMEnemy(int id) {
  if (!InTeam(teamBData, id)) {
    Log::Error("SpawnTDMEnemy: " + std::to_string(id) + " is no team B member (0.." + std::to_string(Count(teamBData) - 1) + ").");
    return;
  }
  // Once the clock has run out team B stays down: a bot made now would play on past the end.
  if (tdmPhase_ == TDMPhase::completing || tdmPhase_ == TDMPhase::resultShown) return;
  if (enemies.empty() || enemyAttributes.empty()) {
    Log::Error("SpawnTDMEnemy: the scene lists no opponent template or no spawn point; team B member " +
               std::to_string(id) + " stays out of the match.");
    return;
  }
  TemplateRef templ = GetRandomEnemy();
  const EnemyAttributes& slot = enemyAttributes[Random::Range(0, static_cast<int>(enemyAttributes.size()))];
  Vec3 at = slot.spawnPoint ? slot.spawnPoint->position() : Vec3{0.0f};
  SceneObject* bot = MakeTDMBot(templ, at, id, *teamBData);
  if (!bot) return;
  AI* ai = bot->GetComponent<AI>();
  ai->SetMyReady();
  // Replaces the fallen body's reference, so target draws from now on find the new one.
  ref_TeamB[id] = bot->transform();
  ai->AssignTarget(GetMyTarget("E"));
}

// Brings a fallen companion back under its own id, at one of the player's start points and not at
// a spawn slot as in SpawnTeamA. Id 0 is refused because the player returns through ReSpawnPlayer.
void GamePlayController::SpawnTDMCampanian(int id) {
  if (id <= 0 || !InTeam(teamAData, id)) {
    Log::Error("SpawnTDMCampanian: " + std::to_string(id) + " is no companion of team A (1.." +
               std::to_string(Count(teamAData) - 1) + ").");
    return;
  }
  if (playerCompanions.empty() || startPoints.empty()) {
    Log::Error("SpawnTDMCampanian: the scene lists no companion template or no start point; companion " +
               std::to_string(id) + " stays out of the match.");
    return;
  }
  const TemplateRef& templ = playerCompanions[Random::Range(0, static_cast<int>(playerCompanions.size()))];
  Transform* start = startPoints[Random::Range(0, static_cast<int>(startPoints.size()))].Get();
  SceneObject* bot = MakeTDMBot(templ, start ? start->position() : Vec3{0.0f}, id, *teamAData);
  if (!bot) return;
  ref_TeamA[id] = bot->transform();
  bot->GetComponent<AI>()->AssignTarget(GetMyTarget("C"));
}

// The letter names the side that asks, not the side searched: "E" draws from team A and "C" from
// team B. Another string, or a side with no live member, gives null.
Transform* GamePlayController::GetMyTarget(const std::string& str) {
  std::vector<Ref<Transform>>* slots = str == "E" ? &ref_TeamA : str == "C" ? &ref_TeamB : nullptr;
  if (!slots) return nullptr;
  // Drawing until a live slot comes up would never end on a side without one.
  bool any = false;
  for (const Ref<Transform>& slot : *slots) any = any || Live(slot);
  if (!any) return nullptr;
  // At least one slot is live, so the loop ends. Redrawing over dead slots gives every live one
  // the same chance.
  for (;;) {
    const Ref<Transform>& slot = (*slots)[Random::Range(0, static_cast<int>(slots->size()))];
    if (Live(slot)) return slot.Get();
  }
}

void GamePlayController::AssignCampanionTarget() {
  // Each companion gets its own draw, so several may share a target. A slot whose object has no AI
  // is passed over.
  for (const Ref<Transform>& slot : ref_TeamA)
    if (Live(slot))
      if (AI* ai = slot->gameObject()->GetComponent<AI>()) ai->AssignTarget(GetMyTarget("C"));
}

std::shared_ptr<TDMMemberStats> GamePlayController::GetBotStats(int i) {
  // Gives null for an id outside the team, so callers must check the result.
  return InTeam(teamAData, i) ? (*teamAData)[i] : nullptr;
}

// ---------------------------------------------------------------- kills and deaths

void GamePlayController::ShowScore(const Ref<Text>& text, int score) {
  if (Text* t = text.Get()) t->text = std::to_string(score);
}

// The body of a team B death: score, feed entry and tallies, then a replacement under the same id.
// Both ids are checked before anything changes, so a refused kill leaves no partial count.
void GamePlayController::TDMEnemyKilledByA(int killerID, int killedID) {
  if (!InTeam(teamAData, killerID) || !InTeam(teamBData, killedID)) {
    Log::Error("TDMEnemyKilledByA: killer " + std::to_string(killerID) + " of team A (" + std::to_string(Count(teamAData)) +
               " members) or victim " + std::to_string(killedID) + " of team B (" + std::to_string(Count(teamBData)) +
               " members) is no member; the kill is not counted.");
    return;
  }
  ++teamAScore;
  ShowScore(txt_TeamAScoreTDM, teamAScore);
  ++countForDeathSounds;
  InitNewKillEntryByTeamA(killerID, killedID);
  SpawnTDMEnemy(killedID);
  // Every third counted kill plays the sound: the counter goes 1, 2, 3, passes the test at 3 and
  // starts again from 0.
  if (countForDeathSounds > 2) {
    Invoke("PlaySoundOnEnemyDeath", 0.5f, [this] { PlaySoundOnEnemyDeath(); });
    countForDeathSounds = 0;
  }
}

// Victim 0 is refused here because the player's death is counted by PlayerKilledInTDM, which makes
// no replacement bot.
void GamePlayController::TDMCampanionKilledByB(int killerID, int killedID) {
  if (!InTeam(teamBData, killerID) || killedID <= 0 || !InTeam(teamAData, killedID)) {
    Log::Error("TDMCampanionKilledByB: killer " + std::to_string(killerID) + " of team B (" + std::to_string(Count(teamBData)) +
               " members) or companion " + std::to_string(killedID) + " of team A (" + std::to_string(Count(teamAData)) +
               " members) is no member; the kill is not counted.");
    return;
  }
  ++teamBScore;
  ShowScore(txt_TeamBScoreTDM, teamBScore);
  InitNewKillEntryByTeamB(killerID, killedID);
  SpawnTDMCampanian(killedID);
}

void GamePlayController::PlayerKilledInTDM() {
  // Both lists must have entries: the killer is drawn from team B and the victim is team A's entry
  // 0.
  if (Count(teamBData) == 0 || Count(teamAData) == 0) {
    Log::Error("PlayerKilledInTDM: the match has no team B to credit the kill to; it is not counted.");
    return;
  }
  ++teamBScore;
  ShowScore(txt_TeamBScoreTDM, teamBScore);
  // The death hook names no killer: a random opponent is credited.
  InitNewKillEntryByTeamB(Random::Range(0, Count(teamBData)), 0);
}

// Indexes both lists without a check; the caller has to validate the ids first.
void GamePlayController::InitNewKillEntryByTeamA(int killerID, int killedID) {
  AddKillEntry(*(*teamAData)[killerID], *(*teamBData)[killedID]);
}

// Mirror of the team A version: the killer's id indexes team B and the victim's id team A, and it
// checks neither.
void GamePlayController::InitNewKillEntryByTeamB(int killerID, int killedID) {
  AddKillEntry(*(*teamBData)[killerID], *(*teamAData)[killedID]);
}

void GamePlayController::AddKillEntry(TDMMemberStats& killer, TDMMemberStats& killed) {
  if (KillInfoItem* item = itemKillInfo.Get())
    if (SceneObject* entry = Instantiate(item->gameObject(), pnl_KillInfoShowcase.Get())) {
      // The newest kill goes to the top of the feed.
      entry->transform()->SetAsFirstSibling();
      if (KillInfoItem* made = entry->GetComponent<KillInfoItem>()) made->Init(killer, killed);
    }
  // The tallies stand outside the feed block, so a kill counts even when no entry could be made.
  // They rise after Init, which therefore receives the records as they were before this kill.
  ++killer.kills;
  ++killed.deaths;
}

// ---------------------------------------------------------------- the player

void GamePlayController::PlayerDied() {
  // Outside a match a death fails the mission. In a match it is scored at once, and the respawn
  // waits for the end of the fade, when FadeOutEnded calls ReSpawnPlayer.
  if (!GC::isTDM) {
    OnGameFail();
    return;
  }
  PlayerKilledInTDM();
  if (PlayerBody* body = fps.Get()) body->FadeOut(2.0f);
}

void GamePlayController::FadeOutEnded() {
  // Only a match fades the player out; a campaign mission has no respawn.
  if (GC::isTDM) ReSpawnPlayer();
}

void GamePlayController::AmmoRefilled() {
  ShowInfo();
  // Refills are counted from the start countdown on; before it the phase is still none.
  if (tdmPhase_ != TDMPhase::none) ++tdmRefills;
}

// Restores the player in place: the same body is healed, moved and re-enabled, so ref_TeamA[0]
// stays valid and needs no update.
void GamePlayController::ReSpawnPlayer() {
  PlayerBody* body = fps.Get();
  if (!body) return;
  body->FadeIn(2.0f);
  body->invulnerable = true;
  body->hitPoints = 100;
  if (!startPoints.empty() && player)
    if (Transform* start = startPoints[Random::Range(0, static_cast<int>(startPoints.size()))].Get())
      player->transform()->SetPosition(start->position());
  if (CameraRig* rig = body->cameraRig())
    if (LookController* look = LookController::On(rig->gameObject())) look->SetEnabled(true);
  if (player)
    if (Rigidbody* rb = player->GetComponent<Rigidbody>()) rb->freezeRotation = true;
  if (WeaponRack* rack = body->weaponRack()) {
    // The selected weapon's value is shifted by 2 to reach its place in weaponOrder, so value 1
    // uses index 3. The range test below guards against a value that falls outside the rack.
    const int slot = GC::GetGameIntegerGameValue(GC::gameSelectedWeapon) + 2;
    if (slot >= 0 && slot < static_cast<int>(rack->weaponOrder.size()))
      if (WeaponUnit* unit = rack->weaponOrder[slot].Get()) unit->haveWeapon = true;
    // Runs after haveWeapon is set, so the selected weapon is already marked as owned when the
    // rack initialises.
    rack->InitWeapon();
  }
  // Falls due after 2 s, the same length as the fade-in started above.
  Invoke("Delay", 2.0f, [this] { Delay(); });
}

// ---------------------------------------------------------------- clock and end

Routine GamePlayController::TDMTimer() {
  if (Text* t = txt_TimerTDM.Get())
    if (Transform* panel = t->transform()->parent()) panel->gameObject()->SetActive(true);
  // Zero is shown for a full second too: a match time of 120 runs from 02:00 to 00:00 and ends
  // after 121 s, with the field at -1.
  while (tdm_MatchTime >= 0) {
    if (Text* t = txt_TimerTDM.Get()) t->text = ClockText(tdm_MatchTime);
    tdm_MatchTime -= 1;
    co_await Wait(1.0f);
  }
  StartRoutine("TDMCompleted", TDMCompleted());
}

Routine GamePlayController::TDMCompleted() {
  // Must come before the opponents are switched off: from here on SpawnTDMEnemy refuses to make
  // replacements.
  tdmPhase_ = TDMPhase::completing;
  // A team still spawning when the clock runs out stops there.
  StopRoutine("SpawnTeamA");
  // Both names are stopped because either routine may be the one in progress; stopping SpawnTeamA
  // early also means it never gets to start SpawnTeamB.
  StopRoutine("SpawnTeamB");
  for (const Ref<Transform>& slot : ref_TeamB)
    if (Live(slot)) slot->gameObject()->SetActive(false);
  co_await Wait(1.0f);
  if (TDMCompleteScreen* screen = screen_TDMCompleted.Get()) {
    // InitScreen does the paying, so the amount is measured as the change in the stored gold: 500
    // before and 650 after give 150.
    const int before = GC::GetGameIntegerGameValue(GC::gameGoldKey);
    screen->InitScreen(teamAData, teamBData, GetTDMMatchStatusString(), teamAScore, teamBScore);
    tdmGoldPaid = GC::GetGameIntegerGameValue(GC::gameGoldKey) - before;
  } else {
    Log::Error("The match has no result screen (screen_TDMCompleted); nothing is paid.");
  }
  co_await Wait(1.0f);
  // The screen is filled first and shown a second later. The phase reaches resultShown even
  // without a screen.
  if (TDMCompleteScreen* screen = screen_TDMCompleted.Get()) screen->gameObject()->SetActive(true);
  tdmPhase_ = TDMPhase::resultShown;
}

std::string GamePlayController::GetTDMMatchStatusString() const {
  // Worded from team A's side, which is the player's.
  if (teamAScore == teamBScore) return "Match Drawn";
  return teamAScore > teamBScore ? "Victory" : "Defeated";
}
