// Where the game's data files live (scenes, templates, sounds, pictures). Set by the app from
// --assets or the folder next to the executable; tests point it at the source tree.
#pragma once

#include <string>

class Assets {
 public:
  static const std::string& Root();
  /// Stores `root` made absolute (against the working folder of the moment), without a trailing "/".
  static void SetRoot(const std::string& root);
  /// Root() + "/" + relative.
  static std::string Path(const std::string& relative);
};
