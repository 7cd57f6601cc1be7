// The audio tests' engine fixture: an engine whose asset root holds a few generated sounds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "support/TestFolder.h"

namespace audiotest {

/// A 16-bit mono PCM file: silence, or a sine at `amplitude` (0..1 of full scale).
inline void WriteWav(const std::filesystem::path& path, float seconds, float amplitude = 0, uint32_t rate = 8000) {
  // One frame is one 16-bit sample, two bytes. Half a second at 8000 gives 4000 frames and 8000
  // bytes.
  const uint32_t frames = static_cast<uint32_t>(rate * seconds), bytes = frames * 2;
  std::ofstream out(path, std::ios::binary);
  // Numbers go out in the machine's own byte order. WAV wants the low byte first, so this relies
  // on a little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: the 44 byte header less 8 is 36, plus the
  // samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second: one channel of two bytes per sample.
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::vector<int16_t> samples(frames);
  for (uint32_t i = 0; i < frames; ++i)
    samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * 440.0 * i / rate)));
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    std::filesystem::create_directories(root / "sounds");
    WriteWav(root / "sounds/voice_half.wav", 0.5f);
    WriteWav(root / "sounds/tone_long.wav", 2.0f, 0.5f, 22050);
    WriteWav(root / "sounds/tone_short.wav", 0.2f, 0.5f, 22050);
    std::ofstream(root / "sounds/broken_riff.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    Assets::SetRoot(root.string());
  }
  // The order of these members matters: root is copied from folder, and the folder outlives the
  // engine because members are destroyed in reverse order.
  TestFolder folder{"sk-audio"};
  std::filesystem::path root = folder.path;
  Engine engine;
};

}  // namespace audiotest
