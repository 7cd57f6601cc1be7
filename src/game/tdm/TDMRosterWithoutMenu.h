// The roster of a match started straight in a gameplay scene (`--scene GamePlay0 --mode 4`, tests,
// benchmarks): the teams the menu's team-assignment screen would have handed over, drawn from the
// same pools. Both scenes read the pools from one template, so the menu and a match started on its
// own never disagree about names, flags, portraits or the number of opponents.
#pragma once

/// The template of the menu's roster panel, whose TDMTeams carries the pools and the entries.
inline constexpr const char* kTDMRosterTemplate = "TDMRoster";

/// Draws the player first (with the stored player name), a companion for each further team A
/// entry and an opponent for each team B entry of the "TDMRoster" template, at once and through
/// the one random source, and hands them over as the menu does (GameConfiguration::isTDM,
/// teamAData, teamBData). Nothing of the template stays in the scene. False, after a log line,
/// when the template cannot be made or its pools cannot fill the teams; nothing is handed over then.
bool HandOverTDMRosterWithoutMenu();
