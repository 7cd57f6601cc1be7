// Shared entry point of every test executable: quiet log, GoogleTest's own runner.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  Log::SetPrintLevel(LogLevel::Error);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
