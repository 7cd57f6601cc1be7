// The team-assignment screen of a Team Deathmatch: team A (the player and four companions) and
// team B (the opponents) fill up one member at a time as if players were joining, each with a
// name, a flag and a portrait drawn from the pools set with the scene; when team A is full a short
// countdown runs, and then both member lists go to the match and the loading screen starts.
// One per menu scene. The pools live in the "TDMRoster" template, which the gameplay scene also
// reads to build the same roster when a match is started without the menu (TDMRosterWithoutMenu.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/GameData.h"
#include "game/tdm/MemberItem.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

class TDMTeams : public Behaviour {
 public:
  /// The opponent pool holds this many names at least (a random size from this up to 14), so a
  /// team B of up to this many entries always finds names of its own.
  static constexpr int kSmallestOpponentPool = 10;
  /// Team A: the player and four companions.
  static constexpr int kTeamAEntries = 5;

  // --- scene data ---
  /// Pool of bot names for the opponent team.
  std::vector<std::string> botsName;
  std::vector<SpriteRef> countryFlags;
  std::vector<SpriteRef> avatarIcons;
  /// The player's team; `members` is the pool of companion names.
  TeamAttributes playerTeam;
  /// Entry widgets of team A in display order: the player, then four companions.
  std::vector<Ref<MemberItem>> teamA;
  /// Entry widgets of team B in display order.
  std::vector<Ref<MemberItem>> teamB;
  /// The countdown line.
  Ref<Text> txt_Dtails;
  /// Countdown length in seconds; counts down while the countdown runs.
  int timer = 0;

  // --- working state ---
  /// Built on the first Init: name "OpenentTeam", 10 to 14 names drawn from `botsName`.
  TeamAttributes availableOpenentTeam;
  /// One mark per pool position; 1 = already used.
  std::vector<int> checkForTeamA;
  std::vector<int> checkForTeamB;
  /// The teams as assigned, in order; handed to the match by reference. A new pair is made by
  /// every Init, so a list that was handed over is never written again.
  std::shared_ptr<TDMMemberList> teamAData = std::make_shared<TDMMemberList>();
  std::shared_ptr<TDMMemberList> teamBData = std::make_shared<TDMMemberList>();

  void Start() override;

  /// Builds `availableOpenentTeam`.
  void CreateBotTeamStats();
  /// From the mode screen's TDM button: fills both teams afresh. A second entry to the screen
  /// starts over (new lists, all marks cleared, entries hidden, the countdown at its scene length)
  /// instead of appending a second set of members.
  void Init();
  Routine AssigningTeamA();
  Routine AssigningTeamB();
  Routine StartTimer();
  std::string GetBotsName();
  SpriteRef GetRandomAvatar();
  SpriteRef GetCountryFlag();
  std::string GetUniquePlayerTeamMemberName();
  std::string GetUniqueOpenentTeamMemberName();
  /// Hands the teams over (isTDM, teamAData, teamBData of GameConfiguration) and starts loading
  /// the match. Team B members not yet assigned stay out of the match.
  void OnStart();
  /// The screen was left (its hide event): the assignment and the countdown stop, so a player who
  /// goes back is not carried into a match from another screen.
  void StopAssigning();

  /// Fills both teams at once, without the screen's waits and without touching its widgets: the
  /// player and one companion per team A entry, one opponent per team B entry; then hands them
  /// over as OnStart does, without loading a scene. For a match started without the menu.
  /// False, after a log line, when the pools cannot fill the teams (see RosterProblems).
  bool AssignAtOnce();

  /// What keeps the pools and entries from filling the teams the match expects, one line each;
  /// empty when nothing does. The scene checker and AssignAtOnce both use it.
  std::vector<std::string> RosterProblems() const;

 private:
  void SetUp();
  void StartOver();
  std::shared_ptr<TDMMemberStats> NewTeamAMember(size_t i);
  std::shared_ptr<TDMMemberStats> NewTeamBMember();
  void HandOver();
  void ShowCountdown();

  bool setUp_ = false;
  int sceneTimer_ = 0;
  std::string sceneDetails_;
};
