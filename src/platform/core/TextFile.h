// Reading a whole file that a player or a tool names (a script, a tape): only a plain file, and
// only up to a size, so a folder, a device or an endless stream is refused instead of read forever.
#pragma once

#include <cstddef>
#include <string>

/// Reads `path` into `out`. False, with `error` (what is wrong, without the path), when it is a
/// folder, not a plain file, larger than `maxBytes` or cannot be read.
bool ReadTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);
