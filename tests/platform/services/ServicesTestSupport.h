// A fresh data folder per test, removed afterwards. Every test that touches the data folder makes
// its own, so none writes into the player's real folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/DataFolder.h"
#include "support/TestFolder.h"

class TempDataFolder : public TestFolder {
 public:
  TempDataFolder() : TestFolder("sk-services") { DataFolder::SetPath(path.string()); }
};
