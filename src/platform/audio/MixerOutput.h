// The window build's sound: plays the mixer's voices through SDL2_mixer on the audio device.
// Main thread only; SDL_mixer mixes on its own thread and never calls back into the engine.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"

class MixerOutput : public AudioOutput {
 public:
  /// Opens the audio device (44.1 kHz stereo, 64 channels to start with). On failure (no audio
  /// device, a second output while one is open) writes one warning line, fills `error` when given
  /// and returns nullptr: the game then runs silent with no output set.
  static std::unique_ptr<MixerOutput> Open(std::string* error = nullptr);
  /// Stops every voice, frees the loaded sounds and closes the device. Unset it with
  /// `AudioMixer::SetOutput(nullptr)` first.
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  /// Loads the clip's file on its first play and keeps it until close. A pitch other than 1 plays
  /// a copy resampled to the pitch rounded to 0.05 (clamped to 0.25..4), made once per clip and
  /// pitch. Returns 0 when the file cannot be read as a sound (logged once per file). When every
  /// channel is busy more are allocated; nothing is dropped.
  int Play(const AudioClip& clip, float volume, float pan, float pitch, bool loop) override;
  /// A voice that already ended, or an id never given, is ignored: ids are never reused, so a
  /// stale id cannot stop the sound that now plays on its channel.
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  /// `volume` 0..1, `pan` -1 (left) .. 1 (right), equal power (a centred sound plays at 0.71 on
  /// both sides).
  void Place(int voice, float volume, float pan) override;

  /// Channels allocated now (grows when all are busy).
  int Channels() const;
  /// The channel a live voice plays on, -1 when it is not live. For diagnostics and tests.
  int ChannelOf(int voice) const;
  /// Sample rate the device was opened with.
  int Frequency() const;

 private:
  struct State;
  explicit MixerOutput(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};
