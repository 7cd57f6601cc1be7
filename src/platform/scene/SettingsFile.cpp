/*
 * Reads a JSON settings file in steps, from existence through text and parsing to the type of its
 * top value, and gives up with an empty result at the first step that fails.
 */
#include "platform/scene/SettingsFile.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"

std::optional<nlohmann::json> ReadSettingsFile(const std::string& file, SettingsFileUse use, const std::string& fallback) {
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as missing.
  const bool exists = std::filesystem::exists(file, ec);
  if (!exists) {
    if (use == SettingsFileUse::Required) Log::Warning(file + " cannot be read (there is no such file); " + fallback);
    return std::nullopt;
  }
  std::string text, why;
  if (!ReadTextFile(file, kMaxSettingsFileBytes, text, why)) {
    Log::Warning(file + " " + why + "; " + fallback);
    return std::nullopt;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Log::Warning(file + " is not valid JSON (" + e.what() + "); " + fallback);
    return std::nullopt;
  }
  if (!doc.is_object()) {
    Log::Warning(file + " must hold one JSON object; " + fallback);
    return std::nullopt;
  }
  return doc;
}
