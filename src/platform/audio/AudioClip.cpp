/*
 * Finds sounds by name, measures their length from the WAV header without decoding samples, and
 * keeps one shared clip per file for each engine. Scene fields reach the same cache through their
 * reader. A missing file still gives a clip, so callers need no special case.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
// The clips the running engine looked up, by file: a new engine looks again, under the asset
// root of its time.
struct ClipFiles {
  std::map<std::string, std::shared_ptr<const AudioClip>> byFile;
};

// Length of a RIFF/WAVE file from its fmt and data chunks; 0 when it is not one we can read.
float WavLength(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  if (!in) return 0;
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 0;
  uint32_t byteRate = 0, dataSize = 0;
  char header[8];
  while (in.read(header, 8)) {
    uint32_t size;
    std::memcpy(&size, header + 4, 4);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      char fmt[16];
      // The byte rate sits 8 bytes into this block, so a shorter one cannot be used.
      if (size < 16 || !in.read(fmt, 16)) return 0;
      std::memcpy(&byteRate, fmt + 8, 4);
      // Chunks are padded to an even size: after 16 of 17 bytes, 2 more are skipped.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(header, "data", 4) == 0) {
      dataSize = size;
      break;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  // 176400 data bytes at 88200 per second last 2 s. Without an earlier fmt chunk the rate is 0,
  // and so is the length.
  return byteRate ? static_cast<float>(dataSize) / static_cast<float>(byteRate) : 0.0f;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Get(const std::string& name) {
  auto& cache = Engine::Get().Service<ClipFiles>().byFile;
  const bool unsafe = name.find("..") != std::string::npos;
  const std::string path = unsafe ? std::string() : Assets::Path("sounds/" + name + ".wav");
  // The prefix keeps names that get no path apart from entries keyed by path.
  const std::string key = unsafe ? "\x01" + name : path;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->path = path;
  if (!unsafe) clip->length = WavLength(clip->path, clip->found);
  if (!clip->found) Log::Warning("Sound \"" + name + "\" has no file " + clip->path + "; it plays silently.");
  // Clips without a file are kept too, so the warning is not repeated at each lookup.
  cache[key] = clip;
  return clip;
}

const std::string& AudioClipRef::name() const {
  static const std::string empty;
  return clip ? clip->name : empty;
}

void FieldTraits<AudioClipRef>::Read(AudioClipRef& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_null()) {
    v.clip.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail(at, "expected the name of a sound under assets/sounds, or null");
  v.clip = AudioClip::Get(j.get<std::string>());
}
