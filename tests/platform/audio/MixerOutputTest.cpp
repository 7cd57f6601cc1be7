// The SDL2_mixer output on SDL's dummy and disk drivers: voices and their ids, channels, refused
// files, what reaches the device (disk captures it), and the mixer driving it from the scene.
#include "platform/audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "platform/audio/AudioFixture.h"
#include "platform/core/Log.h"

using audiotest::AudioTest;

namespace {
// Asks `done` every 5 ms until it holds or the sleeps add up to `ms`. The last call after the loop
// catches a condition that came true during the final sleep, and makes a wait of 0 ms a single
// check. Only the requested sleeps are counted, so the real wait can be longer than `ms`.
bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    SDL_Delay(5);
  }
  return done();
}

// Passes everything to the real output and remembers the voices, so a test can look at the
// channel SDL_mixer plays them on.
class SpyOutput : public AudioOutput {
 public:
  explicit SpyOutput(MixerOutput& real) : real(real) {}
  // `last` takes whatever the real output returned, a refusal's 0 included. The next Play
  // overwrites it, so a test that needs a voice later copies the id first.
  int Play(const AudioClip& clip, float volume, float pan, float pitch, bool loop) override {
    return last = real.Play(clip, volume, pan, pitch, loop);
  }
  void Stop(int voice) override { real.Stop(voice); }
  bool IsPlaying(int voice) const override { return real.IsPlaying(voice); }
  void Place(int voice, float volume, float pan) override { real.Place(voice, volume, pan); }
  /// The channel volume SDL_mixer mixes the voice at (0..128), -1 when it does not play.
  int Volume(int voice) const {
    // A negative channel must not reach Mix_Volume, where -1 stands for all channels and would
    // answer with their average. The -1 in the volume argument only queries and changes nothing.
    int channel = real.ChannelOf(voice);
    return channel < 0 ? -1 : Mix_Volume(channel, -1);
  }
  MixerOutput& real;
  int last = 0;
};

// A centred sound at full volume: equal power puts 0.71 of it on each side.
const int kCentredFull = static_cast<int>(std::lround(MIX_MAX_VOLUME * std::sqrt(0.5)));

class MixerTest : public AudioTest {
 protected:
  void SetUp() override {
    // The driver has to be named before Open, because SDL reads the variable when audio starts.
    // The final 1 overwrites a value the environment already had.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    out = MixerOutput::Open(&error);
    ASSERT_TRUE(out) << error;
  }
  void TearDown() override {
    // The mixer lets go of its output before the output is destroyed; in the other order it would
    // hold a pointer to a dead object.
    AudioMixer::SetOutput(nullptr);
    out.reset();
  }
  const AudioClip& Clip(const std::string& name) { return *AudioClip::Get(name); }
  std::unique_ptr<MixerOutput> out;
};
}  // namespace

TEST_F(AudioTest, OutputThatCannotOpenLeavesTheGameSilent) {
  LogCapture log;
  std::string error;
  // A driver name SDL does not know makes opening fail on every machine, whatever sound hardware
  // it has.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(MixerOutput::Open(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(log.Count("Sound is off"), 1);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto first = MixerOutput::Open();
  ASSERT_TRUE(first);
  // `first` is still alive here, and that is what causes the refusal. The log count below is a
  // running total: one line for the unknown driver, one for this second open.
  EXPECT_FALSE(MixerOutput::Open(&error)) << "SDL_mixer has one device; a second output is refused";
  EXPECT_EQ(log.Count("Sound is off"), 2);
  first.reset();
  EXPECT_TRUE(MixerOutput::Open()) << "once closed, the device opens again";
}

TEST_F(MixerTest, VoicePlaysUntilStoppedOrEnded) {
  int loop = out->Play(Clip("tone_long"), 1, 0, 1, true);
  ASSERT_GT(loop, 0);
  EXPECT_TRUE(out->IsPlaying(loop));
  out->Stop(loop);
  EXPECT_FALSE(out->IsPlaying(loop));

  int shot = out->Play(Clip("tone_short"), 1, 0, 1, false);
  ASSERT_GT(shot, 0);
  EXPECT_TRUE(out->IsPlaying(shot));
  // The 5000 ms only bound a failure; the wait returns as soon as the voice has ended.
  EXPECT_TRUE(WaitFor([&] { return !out->IsPlaying(shot); }, 5000)) << "a one-shot of 0.2 s ends on its own";
}

// A voice id must outlive its channel without being mistaken for the next sound there. Both loops
// use the same channel in turn, so an output that went by channel alone would let the old id reach
// the newer voice.
TEST_F(MixerTest, StaleVoiceCannotStopTheNewerSoundOnItsChannel) {
  int old = out->Play(Clip("tone_long"), 1, 0, 1, true);
  int channel = out->ChannelOf(old);
  out->Stop(old);
  int newer = out->Play(Clip("tone_long"), 1, 0, 1, true);
  ASSERT_EQ(out->ChannelOf(newer), channel) << "the freed channel is taken again";
  EXPECT_NE(newer, old);
  out->Stop(old);
  // Volume 0 makes a mix-up visible: had the old id reached the channel, the query below would
  // read 0 instead of 128 * 0.7071 = 90.5, rounded to 91.
  out->Place(old, 0, 0);
  EXPECT_TRUE(out->IsPlaying(newer));
  EXPECT_FALSE(out->IsPlaying(old));
  EXPECT_EQ(Mix_Volume(channel, -1), kCentredFull) << "placing the stale id left the newer sound alone";
}

TEST_F(MixerTest, BusyChannelsGrowInsteadOfDropping) {
  const int start = out->Channels();
  std::set<int> voices;
  // The `<=` starts one voice more than there are channels, and looping keeps each of them busy.
  // The set merges equal ids, so its size also shows that no id was given twice.
  for (int i = 0; i <= start; ++i) voices.insert(out->Play(Clip("tone_long"), 0, 0, 1, true));
  EXPECT_EQ(voices.size(), static_cast<size_t>(start + 1));
  EXPECT_FALSE(voices.count(0));
  EXPECT_GT(out->Channels(), start);
  for (int v : voices) EXPECT_TRUE(out->IsPlaying(v));
}

TEST_F(MixerTest, FileThatIsNoSoundIsRefusedOnceWithALogLine) {
  for (const char* name : {"broken_riff", "no_such_sound_file"}) {
    SCOPED_TRACE(name);
    const AudioClip& clip = Clip(name);
    // A fresh capture for each name, so the count below covers just the two plays of this file:
    // the first logs, the second is refused quietly.
    LogCapture log;
    EXPECT_EQ(out->Play(clip, 1, 0, 1, false), 0);
    EXPECT_EQ(out->Play(clip, 1, 0, 0.5f, true), 0) << "a pitched play is refused the same way";
    EXPECT_EQ(log.Count(clip.path), 1) << "one line per file, naming it";
  }
  EXPECT_GT(out->Play(Clip("tone_short"), 1, 0, 1, false), 0) << "other sounds still play";
}

TEST_F(MixerTest, EveryShippedSoundPlays) {
  Assets::SetRoot(SKIRMISH_ASSETS);
  LogCapture log;
  int count = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(SKIRMISH_ASSETS) / "sounds")) {
    if (file.path().extension() != ".wav") continue;
    SCOPED_TRACE(file.path().string());
    const AudioClip& clip = Clip(file.path().stem().string());
    // Volume 0 keeps the run silent, and a pitch other than 1 also takes each file through the
    // pitched way of playing.
    int voice = out->Play(clip, 0, 0, 0.95f, false);
    EXPECT_GT(voice, 0);
    out->Stop(voice);
    ++count;
  }
  // Without this, an empty sounds folder would pass, as the loop would check nothing.
  EXPECT_GT(count, 0);
  EXPECT_EQ(log.Count("cannot be played"), 0);
}

TEST_F(MixerTest, WithoutAListenerEveryVoiceIsSilentAndLoopsComeBack) {
  SpyOutput spy(*out);
  AudioMixer::SetOutput(&spy);
  auto* ears = engine.CreateObject("MenuMusic")->AddComponent<AudioListener>();
  // Switched off before Play, so the loop's very first volume is already worked out without a
  // listener.
  ears->SetEnabled(false);
  auto* music = ears->gameObject()->AddComponent<AudioSource>();
  music->loop = true;
  music->SetClip("tone_long");
  music->Play();
  // Copied now, because the click's one-shot below replaces `spy.last`.
  const int voice = spy.last;
  ASSERT_GT(voice, 0);
  EXPECT_EQ(spy.Volume(voice), 0) << "with no listener the loop starts silent";
  auto* click = engine.CreateObject("Click")->AddComponent<AudioSource>();
  click->SetClip("tone_short");
  click->PlayOneShot(click->clip);
  EXPECT_EQ(spy.Volume(spy.last), 0);

  ears->SetEnabled(true);
  // The voice keeps its old volume until a frame runs; the mixer then places it anew. The loop was
  // never restarted, so the same id is heard again.
  engine.RunFrames(1);
  EXPECT_EQ(spy.Volume(voice), kCentredFull) << "the listener is back: the loop is heard";

  struct Case {
    const char* what;
    std::function<void()> set, unset;
    int volume;
  } cases[] = {
      {"master volume at half", [] { AudioMixer::SetMasterVolume(0.5f); }, [] { AudioMixer::SetMasterVolume(1); },
       static_cast<int>(std::lround(kCentredFull * 0.5))},
      {"stored music 0 turns the source down", [&] { music->volume = 0; }, [&] { music->volume = 1; }, 0},
      {"muted", [&] { music->mute = true; }, [&] { music->mute = false; }, 0},
      {"listener switched off", [&] { ears->SetEnabled(false); }, [&] { ears->SetEnabled(true); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is set, given one frame, undone and given another, so the next case starts from
    // full volume again.
    c.set();
    engine.RunFrames(1);
    // The tolerance covers rounding twice: half of the rounded 91 is 45.5 and becomes 46, while
    // half of the exact 90.5 is 45.25 and would become 45.
    EXPECT_NEAR(spy.Volume(voice), c.volume, 1);
    EXPECT_TRUE(music->isPlaying());
    c.unset();
    engine.RunFrames(1);
    EXPECT_EQ(spy.Volume(voice), kCentredFull) << "and back";
  }
}

TEST_F(MixerTest, IsPlayingFollowsGameTimeNotTheDevice) {
  SpyOutput spy(*out);
  AudioMixer::SetOutput(&spy);
  engine.CreateObject("Ears")->AddComponent<AudioListener>();
  auto* radio = engine.CreateObject("Radio")->AddComponent<AudioSource>();
  radio->SetClip("voice_half");
  radio->Play();
  // Goes past the source straight to the output, so the source is not told that its voice has
  // ended.
  out->Stop(spy.last);  // the device is done at once
  engine.RunFrames(20);
  EXPECT_TRUE(radio->isPlaying()) << "0.33 s into a 0.5 s clip, whatever the device says";
  // 20 + 15 frames at 60 a second are 0.58 s, past the clip's 0.5 s.
  engine.RunFrames(15);
  EXPECT_FALSE(radio->isPlaying());

  radio->SetClip("tone_long");
  radio->Play();
  engine.RunFrames(130);
  EXPECT_FALSE(radio->isPlaying()) << "2.17 s of game time passed in far less real time";
}

TEST_F(MixerTest, VoicesStopWithTheirSource) {
  SpyOutput spy(*out);
  AudioMixer::SetOutput(&spy);
  engine.CreateObject("Ears")->AddComponent<AudioListener>();
  SceneObject* soldier = engine.CreateObject("Soldier");
  auto* voice = soldier->AddComponent<AudioSource>();
  voice->SetClip("tone_long");
  voice->loop = true;
  voice->Play();
  // Both ids are kept, since the one-shot gets a voice of its own beside the loop and overwrites
  // `spy.last`.
  const int loop = spy.last;
  voice->PlayOneShot(voice->clip);
  const int shot = spy.last;
  ASSERT_TRUE(out->IsPlaying(loop) && out->IsPlaying(shot));
  engine.Destroy(soldier);
  engine.RunFrames(2);
  EXPECT_FALSE(out->IsPlaying(loop));
  EXPECT_FALSE(out->IsPlaying(shot)) << "a one-shot does not outlive its source";
}

namespace {
// The disk driver writes what the device would have played to a file, in real time.
class DiskTest : public AudioTest {
 protected:
  void Open() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (root / "device.raw").c_str(), 1);
    out = MixerOutput::Open();
    ASSERT_TRUE(out);
    int frequency, channels;
    Uint16 format;
    Mix_QuerySpec(&frequency, &format, &channels);
    // GTEST_SKIP returns from this helper only, so each test asks IsSkipped() right after Open.
    // Close reads pairs of 16-bit samples and would misread another format.
    if (channels != 2 || format != AUDIO_S16SYS) GTEST_SKIP() << "the disk device is not 16-bit stereo";
  }
  /// Closes the device and returns the stereo frames it played.
  std::vector<std::pair<int16_t, int16_t>> Close() {
    // The output is closed first, so that the file is complete when it is read.
    out.reset();
    std::ifstream in(root / "device.raw", std::ios::binary);
    std::vector<std::pair<int16_t, int16_t>> frames;
    int16_t lr[2];
    while (in.read(reinterpret_cast<char*>(lr), sizeof lr)) frames.emplace_back(lr[0], lr[1]);
    return frames;
  }
  // The environment outlives the test, so later tests get the dummy driver back instead of writing
  // to a file.
  void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  std::unique_ptr<MixerOutput> out;
};
}  // namespace

TEST_F(DiskTest, PlaceSendsASoundToOneSideAndVolumeZeroIsSilent) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    Open();
    if (IsSkipped()) return;
    const AudioClip& tone = *AudioClip::Get("tone_long");
    // Starts silent and centred; only the Place that follows makes it loud and moves it, so the
    // capture shows Place's work and not Play's.
    int loud = out->Play(tone, 0, 0, 1, true);
    out->Place(loud, 1, side);
    // The silent voice sits on the side where nothing may be heard, so a leak from it would be
    // counted in `other`.
    int quiet = out->Play(tone, 0, -side, 1, true);
    out->Place(quiet, 0, -side);
    SDL_Delay(300);
    int heard = 0, other = 0;
    for (auto [l, r] : Close()) {
      // For side -1 the left sample counts as heard and the right as other; for side 1 they swap.
      heard += (side < 0 ? l : r) != 0;
      other += (side < 0 ? r : l) != 0;
    }
    EXPECT_GT(heard, 2000) << "the loud voice on its side";
    EXPECT_EQ(other, 0) << "nothing on the other side: the voice at volume 0 is silent";
  }
}

TEST_F(DiskTest, PitchChangesHowLongAOneShotSounds) {
  // tone_short lasts 0.2 s; a pitch plays it at its rounded step of 0.05.
  for (auto [pitch, rounded] : {std::pair{1.0f, 1.0f}, {2.0f, 2.0f}, {0.5f, 0.5f}, {0.94f, 0.95f}}) {
    SCOPED_TRACE(pitch);
    Open();
    if (IsSkipped()) return;
    // Read before Close, which destroys the output.
    const int frequency = out->Frequency();
    int voice = out->Play(*AudioClip::Get("tone_short"), 1, 0, pitch, false);
    ASSERT_GT(voice, 0);
    ASSERT_TRUE(WaitFor([&] { return !out->IsPlaying(voice); }, 5000));
    SDL_Delay(60);  // the last buffer reaches the file
    auto frames = Close();
    // The span runs from the first to the last sample that is not 0, so zero crossings inside the
    // tone do not shorten it. With no sound at all it comes to 1 frame and the check fails.
    long first = -1, last = -1;
    for (size_t i = 0; i < frames.size(); ++i)
      if (frames[i].first != 0) {
        if (first < 0) first = static_cast<long>(i);
        last = static_cast<long>(i);
      }
    // At 44100 Hz, for example, pitch 2 gives 0.2 * 44100 / 2 = 4410 frames, with a tolerance of
    // 98.
    const double expected = 0.2 * frequency / rounded;
    EXPECT_NEAR(last - first + 1, expected, expected * 0.02 + 10);
  }
}
