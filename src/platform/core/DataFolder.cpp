#include "platform/core/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace {
// Process-wide: chosen once from the command line (--data-dir) before any engine, and used by code
// that runs without one (the replay's prepared folder, the prefs command's store).
std::string& Current() {
  static std::string path;
  return path;
}

std::string DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/skirmish";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/skirmish";
  return "skirmish-data";
}
}  // namespace

const std::string& DataFolder::Path() {
  std::string& path = Current();
  if (path.empty()) {
    path = DefaultPath();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Warning("Cannot create the data folder " + path + ": " + ec.message());
  }
  return path;
}

void DataFolder::SetPath(const std::string& path) {
  Current() = path;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) Log::Warning("Cannot create the data folder " + path + ": " + ec.message());
}

std::string DataFolder::File(const std::string& name) { return Path() + "/" + name; }
