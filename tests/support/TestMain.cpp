// Shared entry point of every test executable: the registration of the layers it links, quiet log,
// a data folder and a HOME of its own made fresh (so no test reads or writes the player's saved
// data, and tests run side by side never meet), GoogleTest's own runner.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "support/TestFolder.h"

/// Made by the build for each test executable (cmake/Skirmish.cmake): registers the layers it links.
void RegisterLinkedLayers();

int main(int argc, char** argv) {
  RegisterLinkedLayers();
  Log::SetPrintLevel(LogLevel::Error);
  TestFolder home("sk-test-home");
  setenv("HOME", home.path.c_str(), 1);
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  DataFolder::SetPath(home.File("data/skirmish"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
