// `skirmish prefs list|get|set`: reads and writes Prefs::Current() the way the game does, so a
// value set here is read back by the game with the same type.
#include "platform/prefs/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/prefs/Prefs.h"

namespace {

constexpr int kDone = 0;
constexpr int kMissing = 1;
constexpr int kUsage = 2;
constexpr int kStoreFailed = 3;

constexpr const char* kUsageText =
    "usage: skirmish [--data-dir DIR] prefs list\n"
    "       skirmish [--data-dir DIR] prefs get KEY\n"
    "       skirmish [--data-dir DIR] prefs set KEY int|float|string VALUE\n"
    "Keys may contain spaces; quote them (weapon keys end in one: \"M4 \").\n";

int Usage(std::ostream& err, const std::string& problem) {
  err << "prefs: " << problem << "\n" << kUsageText;
  return kUsage;
}

std::optional<PrefType> ParseType(const std::string& word) {
  if (word == "int") return PrefType::Int;
  if (word == "float") return PrefType::Float;
  if (word == "string") return PrefType::String;
  return std::nullopt;
}

/// The whole of `text` as an int, or an error message.
std::optional<int> ParseInt(const std::string& text, std::string& error) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range) {
    error = "\"" + text + "\" is outside the int range -2147483648 to 2147483647";
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != end || text.empty()) {
    error = "\"" + text + "\" is not an int (a whole number such as 500 or -1)";
    return std::nullopt;
  }
  return value;
}

std::optional<float> ParseFloat(const std::string& text, std::string& error) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range) {
    error = "\"" + text + "\" is outside the float range";
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) {
    error = "\"" + text + "\" is not a float (a finite number such as 3 or 0.75)";
    return std::nullopt;
  }
  return value;
}

int Set(Prefs& prefs, const std::string& key, PrefType type, const std::string& text, std::ostream& err) {
  std::string error;
  bool saved = false;
  switch (type) {
    case PrefType::Int: {
      auto value = ParseInt(text, error);
      if (!value) break;
      saved = prefs.SetInt(key, *value);
      break;
    }
    case PrefType::Float: {
      auto value = ParseFloat(text, error);
      if (!value) break;
      saved = prefs.SetFloat(key, *value);
      break;
    }
    case PrefType::String:
      saved = prefs.SetString(key, text);
      break;
  }
  if (!error.empty()) {
    err << "prefs set: " << error << "; nothing was stored.\n";
    return kUsage;
  }
  if (!saved) {
    err << "prefs set: \"" << key << "\" could not be saved to " << prefs.Path() << ".\n";
    return kStoreFailed;
  }
  return kDone;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args) { return RunPrefsCommand(args, std::cout, std::cerr); }

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> words = args;
  if (!words.empty() && words.front() == "prefs") words.erase(words.begin());
  if (words.empty()) return Usage(err, "missing list, get or set");

  const std::string& verb = words[0];
  const size_t expected = verb == "list" ? 1 : verb == "get" ? 2 : verb == "set" ? 4 : 0;
  if (expected == 0) return Usage(err, "unknown command \"" + verb + "\"");
  if (words.size() != expected) return Usage(err, "wrong number of arguments for " + verb);
  std::optional<PrefType> type;
  if (verb == "set" && !(type = ParseType(words[2])))
    return Usage(err, "unknown type \"" + words[2] + "\" (use int, float or string)");

  Prefs& prefs = Prefs::Current();
  if (prefs.Unsaved()) {
    err << "prefs: the preferences file " << prefs.Path() << " cannot be used; see the error above.\n";
    return kStoreFailed;
  }

  if (verb == "list") {
    for (const PrefEntry& entry : prefs.List())
      out << entry.key << '\t' << PrefTypeName(entry.type) << '\t' << entry.value << '\n';
    return kDone;
  }
  if (verb == "get") {
    std::optional<PrefEntry> entry = prefs.Find(words[1]);
    if (!entry) return kMissing;
    out << entry->value << '\n';
    return kDone;
  }
  return Set(prefs, words[1], *type, words[3], err);
}
