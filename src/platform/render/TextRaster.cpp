// SDL2_ttf fonts opened per pixel size and style, and strings rendered to RGBA pictures.
#include "platform/render/TextRaster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/core/Log.h"

// Holds one open font per pair of clamped pixel size and boldness, opened on first use and kept
// until another file is opened or the object is destroyed. The map is mutable because the const
// Measure and Rasterize fill it through FontFor.
struct TextRaster::Impl {
  std::string path;
  bool ttfStarted = false;
  bool fileOk = false;
  mutable std::map<std::pair<int, bool>, TTF_Font*> fonts;

  TTF_Font* FontFor(int pixelSize, bool bold) const {
    if (!fileOk) return nullptr;
    // Clamping comes before the key is built, so sizes 1 and 4 share one entry instead of opening
    // the same font twice.
    pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
      Log::Error("Font \"" + path + "\" could not be opened at size " + std::to_string(pixelSize) +
                 ": " + TTF_GetError());
      return nullptr;
    }
    // The style stays on the font handle, so bold is part of the key and the regular font of that
    // size is left unchanged. A failed open is not stored, so the next call tries again.
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts[key] = f;
    return f;
  }

  ~Impl() {
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    if (ttfStarted) TTF_Quit();
  }
};

TextRaster::TextRaster() : impl(std::make_unique<Impl>()) {}
TextRaster::~TextRaster() = default;

bool TextRaster::Open(const std::string& path) {
  if (!impl->ttfStarted) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError() + "; text will not be drawn.");
      return false;
    }
    impl->ttfStarted = true;
  }
  // The keys do not contain the path, so fonts of the previous file would otherwise still be
  // returned for the new one.
  for (auto& [k, f] : impl->fonts) TTF_CloseFont(f);
  impl->fonts.clear();
  impl->path = path;
  // FontFor returns null while this is false, so it is set before the trial open at size 24 and
  // taken back if that fails.
  impl->fileOk = true;
  if (!impl->FontFor(24, false)) {
    impl->fileOk = false;
    Log::Error("Text will not be drawn: put DejaVuSans.ttf under assets/fonts (or pass the right --assets folder).");
    return false;
  }
  return true;
}

bool TextRaster::IsOpen() const { return impl->fileOk; }

glm::ivec2 TextRaster::Measure(std::string_view utf8, int pixelSize, int wrapWidth, bool bold) const {
  if (utf8.empty()) return {0, 0};
  // Wrapped sizes depend on where lines break, which only rendering tells; short strings are
  // cheap to render, and callers measure rarely.
  bool multiLine = wrapWidth > 0 || utf8.find('\n') != std::string_view::npos;
  TTF_Font* f = impl->FontFor(pixelSize, bold);
  if (!f) return {0, 0};
  std::string s(utf8);
  if (!multiLine) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {0, 0};
    return {w, h};
  }
  auto p = Rasterize(utf8, pixelSize, wrapWidth, TextAlign::UpperLeft, bold);
  return p ? glm::ivec2(p->width, p->height) : glm::ivec2(0, 0);
}

std::optional<Picture> TextRaster::Rasterize(std::string_view utf8, int pixelSize, int wrapWidth,
                                             TextAlign align, bool bold) const {
  if (utf8.empty()) return std::nullopt;
  TTF_Font* f = impl->FontFor(pixelSize, bold);
  if (!f) return std::nullopt;
  // A string_view need not end in a zero byte, which the C calls below rely on.
  std::string s(utf8);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  bool multiLine = wrapWidth > 0 || s.find('\n') != std::string::npos;
  if (multiLine) {
    int wrapped = TTF_WRAPPED_ALIGN_LEFT;
    // The remainder picks the column: 5 % 3 = 2 aligns right, 4 % 3 = 1 centres.
    int column = static_cast<int>(align) % 3;
    if (column == 1) wrapped = TTF_WRAPPED_ALIGN_CENTER;
    if (column == 2) wrapped = TTF_WRAPPED_ALIGN_RIGHT;
    // The alignment is stored in the shared cached font, so it is set again before each wrapped
    // render.
    TTF_SetFontWrappedAlign(f, wrapped);
    surface = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
  } else {
    surface = TTF_RenderUTF8_Blended(f, s.c_str(), white);
  }
  if (!surface) {
    // Happens for strings of nothing but line breaks, or text wider than the texture limit.
    return std::nullopt;
  }
  // RGBA32 means bytes in the order R, G, B, A on either endianness, matching the renderer's
  // GL_RGBA upload.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return std::nullopt;
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.name = "text";
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed width * 4, while the picture's rows are
  // packed without gaps.
  for (int y = 0; y < p.height; ++y) {
    std::memcpy(&p.rgba[static_cast<size_t>(y) * p.width * 4],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(p.width) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return p;
}
