// Shared entry point of every test executable: quiet log, a data folder of its own (so no test
// writes into the player's saved data), GoogleTest's own runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  Log::SetPrintLevel(LogLevel::Error);
  auto data = std::filesystem::temp_directory_path() / ("skirmish-test-data-" + std::to_string(getpid()));
  DataFolder::SetPath(data.string());
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return result;
}
