// Sound sources headless: what played, for how long, heard or not, and distance attenuation.
#include <gtest/gtest.h>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSource.h"

using audiotest::AudioTest;

// Plays generated sounds without a sound device and checks what the mixer recorded, how long a
// source counts as playing and which listener hears it. Frames drive the clock, so a half second
// clip is still playing after 20 frames and over after 35. Other tests call the attenuation
// directly with sources at chosen distances, and switch listeners on and off to see which one is
// active.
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

// A sound missing under one engine is looked for again by the next, which may have it.
TEST(AudioClipTest, EachEngineLooksForItsSoundsAgain) {
  TestFolder folder("sk-audio-again");
  Assets::SetRoot(folder.path.string());
  {
    // The inner scope ends this engine before the file is written, so its failed lookup must not
    // carry over to the next one.
    Engine first;
    EXPECT_FALSE(AudioClip::Get("beep")->found);
  }
  std::filesystem::create_directories(folder.path / "sounds");
  audiotest::WriteWav(folder.path / "sounds/beep.wav", 0.25f);
  Engine second;
  EXPECT_TRUE(AudioClip::Get("beep")->found);
  EXPECT_NEAR(AudioClip::Get("beep")->length, 0.25f, 1e-3f);
}

TEST_F(AudioTest, PositionalSoundFadesWithDistanceAndPans) {
  engine.CreateObject("Ears")->AddComponent<AudioListener>();
  auto* source = engine.CreateObject("Gun")->AddComponent<AudioSource>();
  source->spatialBlend = 1;
  source->minDistance = 1;
  source->maxDistance = 50;
  // The volumes start at 1, so the zero expected for the farthest source has to come from
  // Attenuate.
  float nearVolume = 1, farVolume = 1, beyond = 1, pan = 0;
  source->transform()->SetPosition({2, 0, 0});
  AudioMixer::Attenuate(*source, nearVolume, pan);
  EXPECT_GT(pan, 0.9f) << "a sound on the right pans right";
  source->transform()->SetPosition({0, 0, 20});
  AudioMixer::Attenuate(*source, farVolume, pan);
  // 80 lies past the maxDistance of 50, where the sound is gone entirely and not just faint.
  source->transform()->SetPosition({0, 0, 80});
  AudioMixer::Attenuate(*source, beyond, pan);
  EXPECT_GT(nearVolume, farVolume);
  EXPECT_EQ(beyond, 0.0f);
}

// The listener is kept by the engine rather than found by a walk of the scene; the one that hears
// must still be the one a walk would find first.
TEST_F(AudioTest, ListenerThatHearsIsTheFirstLiveOneInTheScene) {
  EXPECT_EQ(AudioListener::Active(), nullptr);
  // Between the Begin and End calls the objects are still being set up, yet a listener must
  // already be found.
  engine.BeginConstruction();
  SceneObject* camera = engine.CreateObject("Camera");
  auto* first = camera->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Active(), first) << "heard while its batch is still being built";
  engine.EndConstruction();
  auto* second = engine.CreateObject("MenuMusic")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Active(), first);

  first->SetEnabled(false);
  EXPECT_EQ(AudioListener::Active(), second);
  first->SetEnabled(true);
  EXPECT_EQ(AudioListener::Active(), first) << "the scene's order, not the order of switching on";
  camera->SetActive(false);
  EXPECT_EQ(AudioListener::Active(), second) << "an object switched off does not hear";
  camera->SetActive(true);

  engine.Destroy(first);
  // Checked before a frame runs, so a listener marked for destruction stops counting at once.
  EXPECT_EQ(AudioListener::Active(), second) << "a listener on its way out no longer hears";
  engine.RunFrames(1);
  engine.Destroy(second->gameObject());
  engine.RunFrames(1);
  EXPECT_EQ(AudioListener::Active(), nullptr);
  // Only the camera's listener was destroyed, not the camera, so the object can take a new one.
  auto* late = camera->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Active(), late);
}
