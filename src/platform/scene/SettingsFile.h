// The one way a settings file of JSON is read (the app's names, the ad network's timings, its
// creatives): one object at the top, a warning that names the file and says what the game does
// instead, and never an exception out of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

/// Whether a missing file is worth a warning: a shipped file is expected, a player's override is not.
enum class SettingsFileUse { Required, Optional };

/// Largest settings file read; anything bigger is not a settings file.
constexpr size_t kMaxSettingsFileBytes = size_t(1) << 20;

/// The file's top object. Nothing when it is missing (a warning only when `use` is Required), not a
/// plain file, too large, not JSON or not one object; each warning reads `FILE <problem>; FALLBACK`,
/// where `fallback` says what is used instead ("using the built-in names").
std::optional<nlohmann::json> ReadSettingsFile(const std::string& file, SettingsFileUse use, const std::string& fallback);
