/*
 * Draws both teams from pools of names, flags and portraits and hands them to GameConfiguration.
 * Init does it on screen, with one routine per team and a countdown that ends in OnStart;
 * AssignAtOnce does it in a single call without waiting. Both ways share the opponent pool, the
 * methods that make a member, and HandOver. The mark vectors keep a pool position from being drawn
 * twice, so they are reset before each new pair of teams.
 */
#include "game/tdm/TDMTeams.h"

#include <algorithm>

#include "game/foundation/GameConfiguration.h"
#include "game/ui/UILoading.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(TDMTeams, "TDMTeams") {
  f.Field("botsName", &TDMTeams::botsName);
  f.Field("countryFlags", &TDMTeams::countryFlags);
  f.Field("avatarIcons", &TDMTeams::avatarIcons);
  f.Field("playerTeam", &TDMTeams::playerTeam);
  f.Field("teamA", &TDMTeams::teamA);
  f.Field("teamB", &TDMTeams::teamB);
  f.Field("txt_Dtails", &TDMTeams::txt_Dtails);
  f.Field("timer", &TDMTeams::timer);
}
SK_REGISTRATION(TDMTeamsMethods) {
  SK_UI_METHOD(TDMTeams, Init);
  SK_UI_METHOD(TDMTeams, StopAssigning);
}

namespace {
using GC = GameConfiguration;

template <class T>
T AnyOf(const std::vector<T>& pool, const char* what) {
  // An empty pool has no valid position to draw, so the member gets a default value and the
  // assignment goes on.
  if (pool.empty()) {
    Log::Warning(std::string("TDMTeams: the ") + what + " pool is empty; the member gets none. Fill it in the \"TDMRoster\" template.");
    return T{};
  }
  // The upper bound is exclusive: a pool of four gives positions 0 to 3.
  return pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
}

/// A pool position not yet marked, marked now. Positions are drawn at random until a free one comes
/// up, as the roster always has; when every position is marked the marks start over first (with a
/// log line), so a pool too small for its team repeats names instead of drawing for ever.
std::string UniqueName(const std::vector<std::string>& pool, std::vector<int>& marks, const char* which) {
  if (pool.empty()) {
    Log::Warning(std::string("TDMTeams: the ") + which + " name pool is empty; the member has no name. Fill it in the \"TDMRoster\" template.");
    return {};
  }
  // Fits the marks to the pool before they are indexed by pool position; added positions start as
  // free.
  marks.resize(pool.size(), 0);
  if (std::all_of(marks.begin(), marks.end(), [](int m) { return m != 0; })) {
    Log::Warning(std::string("TDMTeams: every name of the ") + which + " pool (" + std::to_string(pool.size()) +
                 ") is in use; names repeat from here. The pool needs a name for every entry of its team.");
    std::fill(marks.begin(), marks.end(), 0);
  }
  const int size = static_cast<int>(pool.size());
  // With the marks 1, 0, 1 only a draw of position 1 ends the loop. The reset above guarantees
  // that at least one position is free.
  int index = Random::Range(0, size);
  while (marks[static_cast<size_t>(index)] != 0) index = Random::Range(0, size);
  marks[static_cast<size_t>(index)] = 1;
  return pool[static_cast<size_t>(index)];
}
}  // namespace

// ---------------------------------------------------------------- set-up

void TDMTeams::Start() { SetUp(); }

// Runs once, from whichever of Start, Init or AssignAtOnce comes first. The countdown later
// changes both the timer and the text, so a second capture would record used-up values as the
// scene's own.
void TDMTeams::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  sceneTimer_ = timer;
  if (Text* line = txt_Dtails.Get()) sceneDetails_ = line->text;
  checkForTeamA.assign(playerTeam.members.size(), 0);
}

void TDMTeams::CreateBotTeamStats() {
  TeamAttributes team;
  team.name = "OpenentTeam";
  // The upper bound is exclusive, so the pool holds at most 14 names. The lower bound is the one
  // RosterProblems holds team B's size against; change them together.
  team.members.resize(static_cast<size_t>(Random::Range(kSmallestOpponentPool, 15)));
  // Independent draws: the same bot name can stand at two positions of the pool.
  for (std::string& member : team.members) member = GetBotsName();
  availableOpenentTeam = std::move(team);
}

std::string TDMTeams::GetBotsName() { return AnyOf(botsName, "bot name"); }
SpriteRef TDMTeams::GetRandomAvatar() { return AnyOf(avatarIcons, "avatar"); }
SpriteRef TDMTeams::GetCountryFlag() { return AnyOf(countryFlags, "flag"); }

std::string TDMTeams::GetUniquePlayerTeamMemberName() { return UniqueName(playerTeam.members, checkForTeamA, "companion"); }

// The marks stand for positions, not names: if the pool holds the same name twice, two opponents
// can still share it.
std::string TDMTeams::GetUniqueOpenentTeamMemberName() {
  return UniqueName(availableOpenentTeam.members, checkForTeamB, "opponent");
}

// ---------------------------------------------------------------- assignment

void TDMTeams::Init() {
  SetUp();
  // The opponent pool is drawn when the screen is first filled, not when the menu starts, so a
  // menu that never opens this screen takes nothing from the random source.
  if (availableOpenentTeam.members.empty()) CreateBotTeamStats();
  // Problems are only logged here and the screen fills as well as it can; AssignAtOnce refuses to
  // go on instead.
  for (const std::string& problem : RosterProblems()) Log::Warning("TDMTeams on \"" + gameObject()->name + "\": " + problem);
  StartOver();
  StartRoutine("AssigningTeamA", AssigningTeamA());
  StartRoutine("AssigningTeamB", AssigningTeamB());
}

// Routines stop first, so that an earlier run cannot add members to the new lists. The lists are
// replaced and not cleared, because GameConfiguration may still hold the old ones from a
// hand-over.
void TDMTeams::StartOver() {
  StopAllRoutines();
  teamAData = std::make_shared<TDMMemberList>();
  teamBData = std::make_shared<TDMMemberList>();
  checkForTeamA.assign(playerTeam.members.size(), 0);
  checkForTeamB.assign(availableOpenentTeam.members.size(), 0);
  timer = sceneTimer_;
  if (Text* line = txt_Dtails.Get()) line->text = sceneDetails_;
  // Entries stay hidden until Show fills them, so nothing of an earlier assignment remains
  // visible.
  for (const auto* entries : {&teamA, &teamB})
    for (const Ref<MemberItem>& entry : *entries)
      if (MemberItem* item = entry.Get()) item->gameObject()->SetActive(false);
}

std::shared_ptr<TDMMemberStats> TDMTeams::NewTeamAMember(size_t i) {
  auto member = std::make_shared<TDMMemberStats>();
  member->flag = GetCountryFlag();
  // Position 0 is the player, whose stored name uses no pool position. Five entries therefore need
  // four companion names.
  member->name = i == 0 ? GC::GetStringGameKeyValue(GC::gamePlayerNameKey) : GetUniquePlayerTeamMemberName();
  member->avatar = GetRandomAvatar();
  return member;
}

std::shared_ptr<TDMMemberStats> TDMTeams::NewTeamBMember() {
  auto member = std::make_shared<TDMMemberStats>();
  member->flag = GetCountryFlag();
  member->name = GetUniqueOpenentTeamMemberName();
  member->avatar = GetRandomAvatar();
  return member;
}

namespace {
// Fills the entry before switching it on, so it does not appear with its former content.
void Show(const Ref<MemberItem>& entry, const TDMMemberStats& member) {
  if (MemberItem* item = entry.Get()) {
    item->Init(member);
    item->gameObject()->SetActive(true);
  }
}
}  // namespace

Routine TDMTeams::AssigningTeamA() {
  co_await Wait(1.0f);
  for (size_t i = 0; i < teamA.size();) {
    std::shared_ptr<TDMMemberStats> member = NewTeamAMember(i);
    teamAData->push_back(member);
    Show(teamA[i], *member);
    i += 1;
    // Here i already counts the filled entries, so the countdown starts as the last expected
    // member appears. With fewer entries than kTeamAEntries it never starts.
    if (i >= kTeamAEntries) StartRoutine("StartTimer", StartTimer());
    co_await Wait(Random::Range(0.5f, 2.0f));
  }
}

// Runs beside team A's routine and the countdown, which does not wait for it. Longer waits or more
// entries here need a timer long enough for the team to fill, since OnStart stops this routine.
Routine TDMTeams::AssigningTeamB() {
  co_await Wait(Random::Range(0.8f, 3.0f));
  for (const Ref<MemberItem>& entry : teamB) {
    std::shared_ptr<TDMMemberStats> member = NewTeamBMember();
    teamBData->push_back(member);
    Show(entry, *member);
    co_await Wait(Random::Range(1.0f, 2.0f));
  }
}

void TDMTeams::ShowCountdown() {
  if (Text* line = txt_Dtails.Get()) line->text = "Match Starts in " + std::to_string(timer) + " sec...";
}

Routine TDMTeams::StartTimer() {
  ShowCountdown();
  co_await Wait(1.0f);
  // A timer of 3 shows 3, 2, 1 and 0 with a second after each, so OnStart comes four seconds after
  // the countdown began.
  while (timer > 0) {
    timer -= 1;
    ShowCountdown();
    co_await Wait(1.0f);
  }
  OnStart();
}

// Stops the countdown along with the assigning, so OnStart is not reached and the partly filled
// lists are not handed over.
void TDMTeams::StopAssigning() { StopAllRoutines(); }

// ---------------------------------------------------------------- hand-over

void TDMTeams::HandOver() {
  GC::isTDM = true;
  // Shares the lists, not copies of them. A later StartOver gives this component new lists and
  // leaves the ones handed over as they are.
  GC::teamAData = teamAData;
  GC::teamBData = teamBData;
}

void TDMTeams::OnStart() {
  // Team B's routine may still be waiting; stopping it keeps the lists from growing after the
  // hand-over.
  StopAllRoutines();
  HandOver();
  if (!GC::SelectionSaved()) return;  // the stored mode is older than this match; do not start on it
  if (UIManager* ui = UIManager::Instance()) ui->GoToScreen(UIScreenType::Loading);
  if (UILoading* loading = Engine::Get().FindObjectOfType<UILoading>()) loading->Init();
}

bool TDMTeams::AssignAtOnce() {
  // Checked before anything changes, so a false result leaves GameConfiguration and this
  // component's lists as they were.
  const std::vector<std::string> problems = RosterProblems();
  if (!problems.empty()) {
    for (const std::string& problem : problems) Log::Error("TDMTeams on \"" + gameObject()->name + "\": " + problem);
    return false;
  }
  // Needed here because Start does not run for a panel built under an inactive holder.
  SetUp();
  if (availableOpenentTeam.members.empty()) CreateBotTeamStats();
  StopAllRoutines();
  teamAData = std::make_shared<TDMMemberList>();
  teamBData = std::make_shared<TDMMemberList>();
  checkForTeamA.assign(playerTeam.members.size(), 0);
  checkForTeamB.assign(availableOpenentTeam.members.size(), 0);
  // Draws the whole of team A before team B. On screen the two routines interleave, so the same
  // random sequence gives other teams there.
  for (size_t i = 0; i < teamA.size(); ++i) teamAData->push_back(NewTeamAMember(i));
  for (size_t i = 0; i < teamB.size(); ++i) teamBData->push_back(NewTeamBMember());
  HandOver();
  return true;
}

// ---------------------------------------------------------------- data rules

std::vector<std::string> TDMTeams::RosterProblems() const {
  // Gathers every problem instead of stopping at the first; an empty result means that the roster
  // can be filled.
  std::vector<std::string> out;
  if (botsName.empty()) out.push_back("botsName is empty; the opponents need a pool of names");
  if (countryFlags.empty()) out.push_back("countryFlags is empty; every member needs a flag");
  if (avatarIcons.empty()) out.push_back("avatarIcons is empty; every member needs a portrait");
  for (const auto* pool : {&countryFlags, &avatarIcons})
    for (const SpriteRef& picture : *pool)
      if (!picture || !picture->found)
        out.push_back("the picture \"" + (picture ? picture->name : std::string("null")) + "\" of " +
                      (pool == &countryFlags ? "countryFlags" : "avatarIcons") + " has no file under assets/ui");
  if (teamA.size() != static_cast<size_t>(kTeamAEntries))
    out.push_back("teamA has " + std::to_string(teamA.size()) + " entries; team A is the player and four companions (" +
                  std::to_string(kTeamAEntries) + ")");
  // Without the test for empty, 0 - 1 would wrap round to a huge unsigned number.
  const size_t companions = teamA.empty() ? 0 : teamA.size() - 1;
  // Asks for at least kTeamAEntries - 1 names, even if the scene has fewer entries: three entries
  // mean two companions, but four names are still required.
  if (playerTeam.members.size() < std::max<size_t>(companions, kTeamAEntries - 1))
    out.push_back("playerTeam.members has " + std::to_string(playerTeam.members.size()) + " names; the companions need " +
                  std::to_string(std::max<size_t>(companions, kTeamAEntries - 1)) + " different ones");
  if (teamB.empty()) out.push_back("teamB has no entries; the match needs opponents");
  // Measured against the smallest pool that can be drawn, not the current one, so the result does
  // not depend on luck.
  if (teamB.size() > static_cast<size_t>(kSmallestOpponentPool))
    out.push_back("teamB has " + std::to_string(teamB.size()) + " entries; the opponent pool can be as small as " +
                  std::to_string(kSmallestOpponentPool) + " names, so at most " + std::to_string(kSmallestOpponentPool) +
                  " opponents have names of their own");
  for (const auto* entries : {&teamA, &teamB})
    for (size_t i = 0; i < entries->size(); ++i)
      if (!(*entries)[i]) out.push_back(std::string(entries == &teamA ? "teamA" : "teamB") + " entry " + std::to_string(i) + " names no MemberItem");
  if (!txt_Dtails) out.push_back("txt_Dtails names no Text; the countdown has nowhere to show");
  // Zero is allowed: the countdown then shows 0 for a second and the match starts.
  if (timer < 0) out.push_back("timer is " + std::to_string(timer) + "; the countdown needs 0 seconds or more");
  return out;
}
