// The maintenance command `skirmish prefs ...`: lets a player inspect or repair the saved
// preferences, and lets tests prepare a state. Works on Prefs::Current(), so the data folder
// (from --data-dir) must be set before it runs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

/// `args` are the command words, starting with "prefs" (a leading "prefs" may also be left off):
///   prefs list                              one line per key: KEY<TAB>type<TAB>value, sorted by key
///   prefs get KEY                           the value; nothing and exit code 1 when the key is missing
///   prefs set KEY int|float|string VALUE    stores VALUE with that type after checking it
/// Exit codes: 0 done, 1 key missing (get), 2 usage error or a value that does not fit its type
/// (nothing is stored then), 3 the preferences file cannot be used or the value could not be saved.
int RunPrefsCommand(const std::vector<std::string>& args);
/// The same, printing to `out` and `err` instead of stdout and stderr.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
