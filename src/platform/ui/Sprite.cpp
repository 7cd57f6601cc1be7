/*
 * Resolves sprite names to files and reads each picture's size from its header, without decoding
 * pixels. Lookups go through a cache owned by the running engine, which keeps failures as well as
 * successes. A bad name or file therefore still yields a sprite, with `found` false, and is logged
 * when first looked up. Scene fields naming a picture end in the same lookup.
 */
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <fstream>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
// The pictures the running engine looked up, by file: each is checked (and a missing one logged)
// once per engine.
struct SpriteFiles {
  std::map<std::string, std::shared_ptr<const Sprite>> byFile;
};

// Width and height from a PNG's IHDR chunk; false when the file is not a PNG.
bool PngSize(const std::string& path, int& w, int& h, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  // Holds the 8-byte signature, the chunk's 4-byte length and 4-byte type, then width at offset 16
  // and height at 20, both big-endian.
  unsigned char head[24];
  if (!in || !in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (head[i] != signature[i]) return false;
  auto be32 = [&](int at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) | uint32_t(head[at + 3]);
  };
  uint32_t pw = be32(16), ph = be32(20);
  // Accepts sides of 1 to 32768, which also keeps the casts to int in range.
  if (pw == 0 || ph == 0 || pw > 1u << 15 || ph > 1u << 15) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}
}  // namespace

// "flag_03" becomes "ui/flag_03.png" and "ads/banner" becomes "ads/banner.png". Only a lower-case
// ".png" counts as an extension, so "a.jpg" becomes "ui/a.jpg.png".
std::string Sprite::PathOf(const std::string& name) {
  bool hasFolder = name.find('/') != std::string::npos;
  bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  std::string relative = hasFolder ? name : "ui/" + name;
  if (!hasExtension) relative += ".png";
  return Assets::Path(relative);
}

std::shared_ptr<const Sprite> Sprite::Get(const std::string& name) {
  auto& cache = Engine::Get().Service<SpriteFiles>().byFile;
  const bool unsafe = name.empty() || name.find("..") != std::string::npos || name[0] == '/';
  const std::string path = unsafe ? std::string() : PathOf(name);
  // Keyed by file, so "flag_03" and "ui/flag_03.png" share one sprite, which keeps the name it was
  // first asked for. A rejected name has no path; the leading byte keeps its key apart from the
  // file paths.
  const std::string key = path.empty() ? "\x01" + name : path;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->path = path;
  bool exists = false;
  if (!unsafe) s->found = PngSize(path, s->width, s->height, exists);
  // Must come before the test of `exists`, which is still false for a rejected name because no
  // file was tried.
  if (unsafe) {
    Log::Warning("Sprite name \"" + name + "\" is not a name under assets/ (no \"..\", no leading \"/\"); it draws as a plain rectangle.");
  } else if (!exists) {
    Log::Warning("Sprite \"" + name + "\" has no file " + path + "; it draws as a plain rectangle.");
  } else if (!s->found) {
    Log::Warning("Sprite \"" + name + "\": " + path + " is not a PNG picture; it draws as a plain rectangle.");
  }
  // Failures are stored too, so a file added later is not noticed while this engine keeps its
  // cache.
  cache[key] = s;
  return s;
}

// Null clears the field and a value of another type fails the load, but a name without a picture
// only logs a warning.
void FieldTraits<SpriteRef>::Read(SpriteRef& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail(at, "expected the name of a picture, or null, found " + std::string(j.type_name()));
  v = Sprite::Get(j.get<std::string>());
}
