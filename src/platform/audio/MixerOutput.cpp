// SDL2_mixer behind the mixer's output: one SDL channel per voice, sounds loaded once per file.
// Registers no SDL_mixer callback, so the audio thread never reaches game code; the voices'
// bookkeeping lives on the main thread and only asks SDL_mixer whether a channel still plays.
#include "platform/audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace {
constexpr int kStartChannels = 64;
// Far past anything a scene plays at once; reaching it means sounds are started and never end.
constexpr int kMaxChannels = 4096;
// Pitches are cached in steps of 0.05: step 20 is the clip itself.
constexpr int kPitchSteps = 20;
constexpr int kMinPitchStep = 5, kMaxPitchStep = 80;

// SDL_mixer has one device per process: whether it is open is the process's, not an engine's.
bool g_open = false;
// Process-wide, so a voice id of a closed output never matches a voice of the next one.
int g_nextVoice = 1;

int PitchStep(float pitch) {
  float p = std::abs(pitch);
  if (!(p > 0)) p = 0;
  return std::clamp(static_cast<int>(std::lround(p * kPitchSteps)), kMinPitchStep, kMaxPitchStep);
}

// A copy of a 16-bit chunk played `step / 20` times as fast, by linear interpolation.
Mix_Chunk* Resample(const Mix_Chunk& src, int channels, int step) {
  const int frameBytes = 2 * channels;
  const Uint32 frames = src.alen / frameBytes;
  if (frames == 0) return nullptr;
  const double rate = static_cast<double>(step) / kPitchSteps;
  const Uint32 outFrames = std::max<Uint32>(1, static_cast<Uint32>(frames / rate));
  auto* out = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  auto* buf = static_cast<Sint16*>(SDL_malloc(static_cast<size_t>(outFrames) * frameBytes));
  if (!out || !buf) {
    SDL_free(out);
    SDL_free(buf);
    return nullptr;
  }
  const auto* in = reinterpret_cast<const Sint16*>(src.abuf);
  for (Uint32 i = 0; i < outFrames; ++i) {
    double pos = i * rate;
    Uint32 a = std::min(static_cast<Uint32>(pos), frames - 1);
    Uint32 b = std::min(a + 1, frames - 1);
    double t = pos - a;
    for (int c = 0; c < channels; ++c) {
      double v = in[a * channels + c] * (1.0 - t) + in[b * channels + c] * t;
      buf[i * channels + c] = static_cast<Sint16>(std::lround(v));
    }
  }
  // Marked as allocated so Mix_FreeChunk frees the samples with the chunk.
  out->allocated = 1;
  out->abuf = reinterpret_cast<Uint8*>(buf);
  out->alen = outFrames * frameBytes;
  out->volume = src.volume;
  return out;
}
}  // namespace

struct MixerOutput::State {
  int frequency = 0;
  int deviceChannels = 0;
  Uint16 format = 0;
  // By file path; nullptr remembers a file that could not be loaded, so it is logged once.
  std::unordered_map<std::string, Mix_Chunk*> chunks;
  std::map<std::pair<std::string, int>, Mix_Chunk*> pitched;
  bool pitchWarned = false;

  struct Channel {
    int voice = 0;  // the last voice started here (may have ended)
    int volume = -1, left = -1, right = -1;  // what SDL_mixer was last told
  };
  std::vector<Channel> channels;
  std::unordered_map<int, int> channelOf;  // live voice id -> channel

  Mix_Chunk* Chunk(const AudioClip& clip, float pitch);
  int FreeChannel();
  void Apply(int channel, float volume, float pan);
};

std::unique_ptr<MixerOutput> MixerOutput::Open(std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<MixerOutput> {
    Log::Warning("Sound is off: " + why + ". The game runs silent; check SDL_AUDIODRIVER and the audio device.");
    if (error) *error = why;
    return nullptr;
  };
  if (g_open) return fail("an audio output is already open");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio driver (") + SDL_GetError() + ")");
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string why = std::string("the audio device does not open (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  auto state = std::make_unique<State>();
  Mix_QuerySpec(&state->frequency, &state->format, &state->deviceChannels);
  state->channels.resize(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)));
  g_open = true;
  Log::Info("Sound on " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ": " +
            std::to_string(state->frequency) + " Hz, " + std::to_string(state->deviceChannels) + " channels.");
  return std::unique_ptr<MixerOutput>(new MixerOutput(std::move(state)));
}

MixerOutput::MixerOutput(std::unique_ptr<State> state) : s_(std::move(state)) {}

MixerOutput::~MixerOutput() {
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : s_->chunks)
    if (chunk) Mix_FreeChunk(chunk);
  for (auto& [key, chunk] : s_->pitched)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

Mix_Chunk* MixerOutput::State::Chunk(const AudioClip& clip, float pitch) {
  auto it = chunks.find(clip.path);
  if (it == chunks.end()) {
    Mix_Chunk* chunk = clip.path.empty() ? nullptr : Mix_LoadWAV(clip.path.c_str());
    if (!chunk)
      Log::Warning("Sound \"" + clip.name + "\" cannot be played from " + (clip.path.empty() ? "(no file)" : clip.path) +
                   " (" + (clip.path.empty() ? "no path" : Mix_GetError()) + "); it plays silently. Store it as a PCM WAV file.");
    it = chunks.emplace(clip.path, chunk).first;
  }
  Mix_Chunk* base = it->second;
  int step = PitchStep(pitch);
  if (!base || step == kPitchSteps) return base;
  if (format != AUDIO_S16SYS) {
    if (!pitchWarned) Log::Warning("The audio device does not take 16-bit samples; sounds play without pitch changes.");
    pitchWarned = true;
    return base;
  }
  auto key = std::make_pair(clip.path, step);
  auto p = pitched.find(key);
  if (p == pitched.end()) p = pitched.emplace(key, Resample(*base, deviceChannels, step)).first;
  return p->second ? p->second : base;
}

int MixerOutput::State::FreeChannel() {
  const int n = static_cast<int>(channels.size());
  for (int c = 0; c < n; ++c)
    if (!Mix_Playing(c)) return c;
  if (n >= kMaxChannels) {
    Log::Warning("All " + std::to_string(n) + " sound channels are busy; a sound is dropped. Are looping sounds never stopped?");
    return -1;
  }
  int grown = Mix_AllocateChannels(std::min(kMaxChannels, n * 2));
  if (grown <= n) return -1;
  channels.resize(static_cast<size_t>(grown));
  return n;
}

void MixerOutput::State::Apply(int channel, float volume, float pan) {
  if (!(volume > 0)) volume = 0;
  volume = std::min(volume, 1.0f);
  if (!(pan >= -1)) pan = pan > 1 ? 1 : -1;  // NaN and below -1 go left
  pan = std::min(pan, 1.0f);
  // Equal power: the sum of the squared sides stays 1 wherever the sound sits.
  const float angle = (pan + 1.0f) * std::numbers::pi_v<float> * 0.25f;
  const float l = std::cos(angle), r = std::sin(angle);
  int vol, left, right;
  if (std::abs(l - r) < 1e-3f) {
    // Centred: the same loudness through the channel volume, with no panning effect to run.
    vol = static_cast<int>(std::lround(volume * l * MIX_MAX_VOLUME));
    left = right = 255;
  } else {
    vol = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
    left = static_cast<int>(std::lround(l * 255));
    right = static_cast<int>(std::lround(r * 255));
  }
  Channel& ch = channels[static_cast<size_t>(channel)];
  if (vol != ch.volume) Mix_Volume(channel, vol);
  if (left != ch.left || right != ch.right) Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
  ch.volume = vol;
  ch.left = left;
  ch.right = right;
}

int MixerOutput::Play(const AudioClip& clip, float volume, float pan, float pitch, bool loop) {
  Mix_Chunk* chunk = s_->Chunk(clip, pitch);
  if (!chunk) return 0;
  int channel = s_->FreeChannel();
  if (channel < 0) return 0;
  State::Channel& ch = s_->channels[static_cast<size_t>(channel)];
  s_->channelOf.erase(ch.voice);
  // SDL_mixer drops a channel's panning when its sound ends, so nothing cached holds any more.
  // Volume and pan go in before the start so the first mixed buffer is already in place.
  ch.volume = ch.left = ch.right = -1;
  s_->Apply(channel, volume, pan);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::Warning("Sound \"" + clip.name + "\" does not start: " + Mix_GetError());
    ch.voice = 0;
    return 0;
  }
  int voice = g_nextVoice++;
  if (g_nextVoice <= 0) g_nextVoice = 1;
  ch.voice = voice;
  s_->channelOf[voice] = channel;
  return voice;
}

void MixerOutput::Stop(int voice) {
  auto it = s_->channelOf.find(voice);
  if (it == s_->channelOf.end()) return;
  Mix_HaltChannel(it->second);
  s_->channels[static_cast<size_t>(it->second)].voice = 0;
  s_->channelOf.erase(it);
}

bool MixerOutput::IsPlaying(int voice) const {
  auto it = s_->channelOf.find(voice);
  return it != s_->channelOf.end() && Mix_Playing(it->second);
}

void MixerOutput::Place(int voice, float volume, float pan) {
  auto it = s_->channelOf.find(voice);
  if (it == s_->channelOf.end() || !Mix_Playing(it->second)) return;
  s_->Apply(it->second, volume, pan);
}

int MixerOutput::Channels() const { return static_cast<int>(s_->channels.size()); }

int MixerOutput::ChannelOf(int voice) const {
  auto it = s_->channelOf.find(voice);
  return it != s_->channelOf.end() && Mix_Playing(it->second) ? it->second : -1;
}

int MixerOutput::Frequency() const { return s_->frequency; }
