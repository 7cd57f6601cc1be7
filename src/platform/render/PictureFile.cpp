// PNG input and output. stb is compiled here with static linkage so that another layer that
// also embeds stb cannot clash with these symbols.
#include "platform/render/PictureFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "platform/core/Log.h"

// The last argument asks stb for four channels, so grey or RGB files also arrive as RGBA;
// `channels` only receives the file's own count.
std::optional<Picture> PictureFile::Load(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    Log::Warning("Picture \"" + path + "\" could not be read (" + (why ? why : "unknown reason") +
                 "); it draws as a plain white rectangle.");
    return std::nullopt;
  }
  Picture p;
  p.width = w;
  p.height = h;
  p.name = path;
  // The cast comes first so the product is worked out in size_t, not int. A 3 x 2 picture copies
  // 24 bytes.
  p.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  // The pixels were copied above, so stb's own buffer has to be freed here.
  stbi_image_free(data);
  return p;
}

bool PictureFile::SavePng(const std::string& path, const Picture& picture) {
  // Checked before the pixel pointer is handed to stb, which cannot tell how long the buffer is.
  if (!picture.IsValid()) {
    Log::Error("Picture for \"" + path + "\" is empty; nothing written.");
    return false;
  }
  // The last argument is the byte length of a row: rows are packed, four bytes a pixel. stb
  // returns 0 on failure.
  if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                      picture.width * 4)) {
    Log::Error("Could not write \"" + path + "\": check that the folder exists and is writable.");
    return false;
  }
  return true;
}
