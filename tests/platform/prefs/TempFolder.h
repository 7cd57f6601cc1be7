// A fresh folder under the system temp folder for one test, removed with everything in it after.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "skirmish-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (test) name += std::string("-") + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (path / name).string(); }

  std::filesystem::path path;
};
