// The maintenance command `skirmish prefs ...`: lets a player inspect or repair the saved
// preferences, and lets tests prepare a state. The app's command line reads the words; these run
// them on Prefs::Current(), the running engine's store, so they run inside an engine (the command
// line makes one for them) and the data folder (from --data-dir) must be set before.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/prefs/Prefs.h"

/// Exit codes of the command.
namespace PrefsExit {
constexpr int kDone = 0;
/// `get` of a key that is not stored.
constexpr int kMissing = 1;
/// A value that does not fit its type (nothing is stored then); the command line's own refusals
/// of words it cannot read share it.
constexpr int kUsage = 2;
/// The preferences file cannot be used or the value could not be saved.
constexpr int kStoreFailed = 3;
}  // namespace PrefsExit

/// `prefs list`: one line per key, KEY<TAB>type<TAB>value, sorted by key.
int PrefsList(std::ostream& out, std::ostream& err);
/// `prefs get KEY`: the value; nothing and kMissing when the key is not stored.
int PrefsGet(const std::string& key, std::ostream& out, std::ostream& err);
/// `prefs set KEY TYPE VALUE`: stores VALUE with that type after checking it fits.
int PrefsSet(const std::string& key, PrefType type, const std::string& value, std::ostream& err);

/// The type named "int", "float" or "string" (PrefTypeName's names), if it is one.
std::optional<PrefType> PrefTypeNamed(const std::string& name);
