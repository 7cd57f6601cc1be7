// The game's own options (--level, --mode, --weapon, --autopilot, --script, --touch,
// --debug-panels, --dump-soldiers): what they set up before the first scene, and the report at the
// end of a run.
#pragma once

#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI
struct GameOptions;
struct Options;

/// Registers the game's options into `out`, in the help's "Game" group, and returns them: a
/// recording carries every one.
std::vector<CLI::Option*> AddGameOptions(CLI::App& app, GameOptions& out);

/// Before the first scene loads: stores the chosen level, mode and weapon as the menus would, and
/// puts the autopilot, the script, the touch controls and the debug panels in place. Ends the
/// process (exit 2) on a script that cannot be played and (exit 1) on a choice the store could not
/// save, before anything runs.
void StartGameOptions(const Options& opt);

/// After the run: ends the process (exit 3) when the script stopped on an action it could not
/// carry out; prints a mission's outcome and pace when the run played one, then every soldier's
/// state when --dump-soldiers asks for it.
void ReportGameRun(const Options& opt);
