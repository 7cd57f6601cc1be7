// Where the player's saved data lives: $XDG_DATA_HOME/skirmish (or ~/.local/share/skirmish),
// unless the command line names another folder with --data-dir.
#pragma once

#include <string>

class DataFolder {
 public:
  /// The folder, created on first use. Never empty: falls back to ./skirmish-data when no home
  /// folder is known.
  static const std::string& Path();
  static void SetPath(const std::string& path);
  /// Path() + "/" + name.
  static std::string File(const std::string& name);
};
