// `skirmish prefs list|get|set`: reads and writes Prefs::Current() the way the game does, so a
// value set here is read back by the game with the same type.
#include "platform/prefs/PrefsCommand.h"

#include <ostream>

#include "platform/core/NumberText.h"

namespace {
/// The store, or nothing (and the reason on `err`) when its file cannot be used.
Prefs* UsableStore(std::ostream& err) {
  Prefs& prefs = Prefs::Current();
  if (!prefs.Unsaved()) return &prefs;
  err << "prefs: the preferences file " << prefs.Path() << " cannot be used; see the error above.\n";
  return nullptr;
}
}  // namespace

std::optional<PrefType> PrefTypeNamed(const std::string& name) {
  for (PrefType t : {PrefType::Int, PrefType::Float, PrefType::String})
    if (name == PrefTypeName(t)) return t;
  return std::nullopt;
}

int PrefsList(std::ostream& out, std::ostream& err) {
  Prefs* prefs = UsableStore(err);
  if (!prefs) return PrefsExit::kStoreFailed;
  for (const PrefEntry& entry : prefs->List())
    out << entry.key << '\t' << PrefTypeName(entry.type) << '\t' << entry.value << '\n';
  return PrefsExit::kDone;
}

int PrefsGet(const std::string& key, std::ostream& out, std::ostream& err) {
  Prefs* prefs = UsableStore(err);
  if (!prefs) return PrefsExit::kStoreFailed;
  std::optional<PrefEntry> entry = prefs->Find(key);
  if (!entry) return PrefsExit::kMissing;
  out << entry->value << '\n';
  return PrefsExit::kDone;
}

int PrefsSet(const std::string& key, PrefType type, const std::string& text, std::ostream& err) {
  Prefs* prefs = UsableStore(err);
  if (!prefs) return PrefsExit::kStoreFailed;
  std::string error;
  bool saved = false;
  switch (type) {
    case PrefType::Int:
      if (auto value = ParseWhole<int>(text, "an int", &error)) saved = prefs->SetInt(key, *value);
      break;
    case PrefType::Float:
      if (auto value = ParseNumber<float>(text, "a float", &error)) saved = prefs->SetFloat(key, *value);
      break;
    case PrefType::String:
      saved = prefs->SetString(key, text);
      break;
  }
  if (!error.empty()) {
    err << "prefs set: " << error << "; nothing was stored.\n";
    return PrefsExit::kUsage;
  }
  if (!saved) {
    err << "prefs set: \"" << key << "\" could not be saved to " << prefs->Path() << ".\n";
    return PrefsExit::kStoreFailed;
  }
  return PrefsExit::kDone;
}
