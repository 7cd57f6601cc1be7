// Turns strings into pictures with SDL2_ttf and the bundled font. The renderer keeps the
// resulting textures; this class only keeps the opened font sizes. Works without a GL context.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RenderTypes.h"
#include "platform/ui/Picture.h"

class TextRaster {
 public:
  /// The smallest and largest sizes [px] fonts are opened at; a size outside is made at the nearest.
  static constexpr int MinPixelSize = 4;
  static constexpr int MaxPixelSize = 400;

  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  /// Uses the TrueType file at `path`. Returns false, with a log line, when it cannot be opened;
  /// text then draws as nothing (the rest of the frame is unaffected).
  bool Open(const std::string& path);
  bool IsOpen() const;

  /// White text with coverage in alpha, `pixelSize` pixels high. `wrapWidth` > 0 breaks lines at
  /// words to fit that many pixels; newlines always break. Empty text gives nullopt.
  std::optional<Picture> Rasterize(std::string_view utf8, int pixelSize, int wrapWidth,
                                   TextAlign align, bool bold) const;
  /// Size in pixels the same call would produce (0 x 0 for empty text or no font).
  glm::ivec2 Measure(std::string_view utf8, int pixelSize, int wrapWidth, bool bold) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};
