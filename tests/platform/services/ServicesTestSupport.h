// A fresh data folder per test, removed afterwards. Every test that touches the data folder makes
// its own, so none writes into the player's real folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/DataFolder.h"

class TempDataFolder {
 public:
  TempDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sk-services-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string();
    DataFolder::SetPath(path);
  }
  ~TempDataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name)) << text;
    return File(name);
  }

  std::string path;
};
