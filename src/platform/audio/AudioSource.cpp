#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRoll.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(AudioSource, "AudioSource") {
  f.Field("clip", &AudioSource::clip);
  f.Field("volume", &AudioSource::volume);
  f.Field("pitch", &AudioSource::pitch);
  f.Field("spatialBlend", &AudioSource::spatialBlend);
  f.Field("minDistance", &AudioSource::minDistance);
  f.Field("maxDistance", &AudioSource::maxDistance);
  f.Field("rolloffMode", &AudioSource::rolloffMode);
  f.Field("loop", &AudioSource::loop);
  f.Field("playOnAwake", &AudioSource::playOnAwake);
  f.Field("mute", &AudioSource::mute);
}
SK_COMPONENT(AudioListener, "AudioListener") {}

namespace {
// The sound device is the process's (SDL_mixer has one): whoever opens it plugs it in here and
// unplugs it before closing it, whichever engines run meanwhile.
AudioOutput* g_output = nullptr;

// The listener's master volume, the running engine's: full in every new engine.
struct MasterVolume {
  float value = 1.0f;
};
}  // namespace

void AudioMixer::SetMasterVolume(float volume) { Engine::Get().Service<MasterVolume>().value = volume; }
float AudioMixer::masterVolume() { return Engine::Get().Service<MasterVolume>().value; }

void AudioSource::OnEnable() {
  // Like a screen that sounds as it appears: every time the object is shown.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
  if (!clip) return;
  Stop();
  playStart_ = Time::timeAsDouble();
  voice_ = AudioMixer::Get().Record(*this, *clip.clip, 1.0f, false);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioMixer::Get().Record(*this, *oneShot.clip, volumeScale, true);
}

void AudioSource::Stop() {
  if (voice_ && g_output) g_output->Stop(voice_);
  voice_ = 0;
  playStart_ = -1;
}

bool AudioSource::isPlaying() const {
  if (playStart_ < 0 || !clip) return false;
  if (loop) return true;
  // The clip plays for its length in game time (slowed or sped by pitch), with or without a
  // device: the device runs on real time, which a replay or a headless run does not have.
  float length = clip.length() / std::max(0.01f, std::abs(pitch));
  return Time::timeAsDouble() - playStart_ < length;
}

void AudioSource::SetClip(const std::string& clipName) { clip.clip = clipName.empty() ? nullptr : AudioClip::Get(clipName); }

AudioListener::AudioListener() { ComponentRoll<AudioListener>::Join(this); }
AudioListener::~AudioListener() { ComponentRoll<AudioListener>::Leave(this); }

AudioListener* AudioListener::Active() {
  return ComponentRoll<AudioListener>::First([](const AudioListener* l) { return l->isActiveAndEnabled(); });
}

AudioMixer::~AudioMixer() {
  if (!g_output) return;
  for (const Voice& v : voices_) g_output->Stop(v.id);
}

AudioMixer& AudioMixer::Get() { return Engine::Get().GetSystem<AudioMixer>(); }
void AudioMixer::SetOutput(AudioOutput* output) { g_output = output; }
AudioOutput* AudioMixer::Output() { return g_output; }

int AudioMixer::CountPlayed(const std::string& clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

void AudioMixer::Attenuate(const AudioSource& source, float& volume, float& pan) {
  Attenuate(source, AudioListener::Active(), volume, pan);
}

void AudioMixer::Attenuate(const AudioSource& source, const AudioListener* listener, float& volume, float& pan) {
  pan = 0;
  if (!listener) {
    volume = 0;
    return;
  }
  volume *= masterVolume();
  if (source.spatialBlend <= 0) return;
  Vec3 offset = source.transform()->position() - listener->transform()->position();
  float d = glm::length(offset);
  float minD = std::max(0.01f, source.minDistance), maxD = std::max(minD, source.maxDistance);
  float gain;
  if (source.rolloffMode == AudioRolloffMode::Linear)
    gain = 1.0f - std::clamp((d - minD) / (maxD - minD + 1e-6f), 0.0f, 1.0f);
  else
    gain = d <= minD ? 1.0f : (d >= maxD ? 0.0f : minD / d);
  if (d > 1e-4f) {
    Vec3 local = listener->transform()->InverseTransformDirection(offset / d);
    pan = std::clamp(local.x, -1.0f, 1.0f) * source.spatialBlend;
  }
  volume *= 1.0f + (gain - 1.0f) * std::clamp(source.spatialBlend, 0.0f, 1.0f);
}

float AudioMixer::VoiceVolume(const AudioSource& source, float volumeScale) {
  return source.mute ? 0.0f : source.volume * volumeScale;
}

int AudioMixer::Record(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
  const float volume = source.volume * volumeScale;
  PlayRecord r;
  r.time = Time::timeAsDouble();
  r.clip = clip.name;
  r.object = source.gameObject()->name;
  r.volume = volume;
  r.pitch = source.pitch;
  r.spatialBlend = source.spatialBlend;
  r.oneShot = oneShot;
  r.loop = source.loop && !oneShot;
  r.position = source.transform()->position();
  const AudioListener* listener = AudioListener::Active();
  r.heard = listener != nullptr;
  played_.push_back(r);
  if (played_.size() > 4096) played_.erase(played_.begin(), played_.begin() + 1024);  // long runs keep the recent past
  if (!g_output || !clip.found) return 0;
  // A muted source still plays, silently, so unmuting brings a loop back where it is.
  float v = VoiceVolume(source, volumeScale), pan = 0;
  Attenuate(source, listener, v, pan);
  int id = g_output->Play(clip, v, pan, source.pitch, r.loop);
  if (id) voices_.push_back({Ref<AudioSource>(const_cast<AudioSource*>(&source)), id, volumeScale});
  return id;
}

void AudioMixer::Step(float) {
  if (!g_output || voices_.empty()) return;
  const AudioListener* listener = AudioListener::Active();
  // Voices follow their sources and the listener; with no listener they all go silent and keep
  // playing, so a loop is heard again when a listener comes back. A voice whose source is gone
  // stops with it.
  for (auto it = voices_.begin(); it != voices_.end();) {
    AudioSource* s = it->source.Get();
    if (!s || !g_output->IsPlaying(it->id)) {
      if (!s) g_output->Stop(it->id);
      it = voices_.erase(it);
      continue;
    }
    float v = VoiceVolume(*s, it->volumeScale), pan = 0;
    Attenuate(*s, listener, v, pan);
    g_output->Place(it->id, v, pan);
    ++it;
  }
}
