// A folder of one test's own: made fresh under the system temp folder (a unique name, so tests run
// side by side never meet) and removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class TestFolder {
 public:
  explicit TestFolder(const std::string& prefix = "sk-test") {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TestFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  /// path + "/" + name (the file need not exist).
  std::string File(const std::string& name) const { return (path / name).string(); }
  /// Writes `text` into `name` (folders on the way are made) and returns its path.
  std::string Write(const std::string& name, const std::string& text) const {
    std::error_code ec;
    std::filesystem::create_directories((path / name).parent_path(), ec);
    std::ofstream(path / name, std::ios::binary) << text;
    return File(name);
  }

  std::filesystem::path path;
};
