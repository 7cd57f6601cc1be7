// Reading and writing pictures as PNG files (stb_image / stb_image_write kept in the .cpp).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Picture.h"

namespace PictureFile {
/// Loads a PNG (or any format stb_image reads) as RGBA. A missing or unreadable file gives
/// nullopt and one log line naming the file and the reason.
std::optional<Picture> Load(const std::string& path);
/// Writes `picture` as a PNG. Returns false, with a log line, when the picture is empty or the
/// file cannot be written.
bool SavePng(const std::string& path, const Picture& picture);
}  // namespace PictureFile
