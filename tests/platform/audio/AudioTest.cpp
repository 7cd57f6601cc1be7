// Sound sources headless: what played, for how long, heard or not, and distance attenuation.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"

namespace {
void WriteWav(const std::filesystem::path& path, float seconds) {
  const uint32_t rate = 8000, bytes = static_cast<uint32_t>(rate * seconds) * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    root = std::filesystem::temp_directory_path() / "skirmish-audio-test";
    std::filesystem::create_directories(root / "sounds");
    WriteWav(root / "sounds/voice_half.wav", 0.5f);
    Assets::SetRoot(root.string());
  }
  std::filesystem::path root;
  Engine engine;
};
}  // namespace

TEST_F(AudioTest, ClipPlaysForItsLengthAndIsRecorded) {
  auto* listener = engine.CreateObject("Camera")->AddComponent<AudioListener>();
  auto* source = engine.CreateObject("Radio")->AddComponent<AudioSource>();
  source->SetClip("voice_half");
  EXPECT_NEAR(source->clip.length(), 0.5f, 1e-3f);
  source->Play();
  engine.RunFrames(20);
  EXPECT_TRUE(source->isPlaying());
  engine.RunFrames(15);
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(AudioMixer::Get().CountPlayed("voice_half"), 1);
  EXPECT_TRUE(AudioMixer::Get().played()[0].heard);

  listener->SetEnabled(false);
  source->PlayOneShot(source->clip);
  EXPECT_FALSE(AudioMixer::Get().played().back().heard) << "no listener, nothing heard";
  EXPECT_FALSE(source->isPlaying()) << "one-shots do not count as the source playing";
}

TEST_F(AudioTest, MissingClipIsSilentWithZeroLength) {
  auto* source = engine.CreateObject("S")->AddComponent<AudioSource>();
  source->SetClip("no_such_sound");
  EXPECT_EQ(source->clip.length(), 0.0f);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PositionalSoundFadesWithDistanceAndPans) {
  engine.CreateObject("Ears")->AddComponent<AudioListener>();
  auto* source = engine.CreateObject("Gun")->AddComponent<AudioSource>();
  source->spatialBlend = 1;
  source->minDistance = 1;
  source->maxDistance = 50;
  float nearVolume = 1, farVolume = 1, beyond = 1, pan = 0;
  source->transform()->SetPosition({2, 0, 0});
  AudioMixer::Attenuate(*source, nearVolume, pan);
  EXPECT_GT(pan, 0.9f) << "a sound on the right pans right";
  source->transform()->SetPosition({0, 0, 20});
  AudioMixer::Attenuate(*source, farVolume, pan);
  source->transform()->SetPosition({0, 0, 80});
  AudioMixer::Attenuate(*source, beyond, pan);
  EXPECT_GT(nearVolume, farVolume);
  EXPECT_EQ(beyond, 0.0f);
}

TEST(AnimatorTest, ParametersAndTriggers) {
  Engine engine;
  auto* a = engine.CreateObject("Soldier")->AddComponent<Animator>();
  a->SetInteger("AnimState", 4);
  EXPECT_EQ(a->GetInteger("AnimState"), 4);
  EXPECT_EQ(a->GetInteger("Missing"), 0);
  a->SetTrigger("Shoot");
  EXPECT_TRUE(a->ConsumeTrigger("Shoot"));
  EXPECT_FALSE(a->IsTriggerSet("Shoot"));
  EXPECT_EQ(a->TriggerCount("Shoot"), 1);
}
