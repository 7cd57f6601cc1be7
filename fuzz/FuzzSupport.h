// Shared by the fuzz targets: a temporary folder of the target's own for the files an input is
// written into, removed when the process ends, and a quiet log.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace fuzz {

/// A folder made once per process under the temp folder and removed at exit.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path path = [] {
    Log::SetPrintLevel(LogLevel::Error);
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "sk-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  // Registered once `path` exists, so the removal runs before `path` itself is destroyed.
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(Scratch(), e);
    });
    return true;
  }();
  (void)removedAtExit;
  return path;
}

inline std::string Write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file.string();
}

}  // namespace fuzz
