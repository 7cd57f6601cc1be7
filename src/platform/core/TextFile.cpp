/*
 * Checks the path with stat before opening it, so that only a regular file within the limit is
 * opened, then reads it in binary pieces. The size is tested again after reading, because the one
 * from stat may be outdated. The text in out counts only when the result is true.
 */
#include "platform/core/TextFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

bool ReadTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "is a folder, not a file";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "is not a plain file (a device, a pipe or a socket)";
    return false;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  // Read in pieces up to the limit: a file that grows meanwhile is still cut off there.
  out.clear();
  char piece[65536];
  // Reading may overshoot by up to one piece, and that overshoot reveals a file over the limit.
  while (in && out.size() <= maxBytes) {
    in.read(piece, sizeof piece);
    out.append(piece, static_cast<size_t>(in.gcount()));
  }
  if (out.size() > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  // Reaching the end sets only the eof and fail bits, so bad means a real read error.
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  return true;
}
