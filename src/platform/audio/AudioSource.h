// Sound sources and the listener. Every play goes to the mixer: headless it only records what
// played and when (tests read that); in a window the real output plays it, positioned relative to
// the active listener.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1;
  float pitch = 1;
  /// 0 plays flat (menus, the player's own weapon), 1 fully positional.
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
  void Stop();
  /// The main clip is playing (one-shots do not count). Reckoned on game time from the clip's
  /// length, never asked of the sound device, so a window run, a headless run and a replay take
  /// the same decisions.
  bool isPlaying() const;
  void SetClip(const std::string& clipName);

 private:
  double playStart_ = -1;
  int voice_ = 0;
};

/// The ears of the scene; only an enabled listener on an active object hears anything.
class AudioListener : public Behaviour {
 public:
  AudioListener();
  ~AudioListener() override;
  /// The listener that hears, or nullptr. Asked by every sound played, so it is found among the
  /// engine's listeners, not by walking the scene.
  static AudioListener* Active();
};

struct PlayRecord {
  double time = 0;  // game time
  std::string clip;
  std::string object;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  bool oneShot = false;
  bool loop = false;
  Vec3 position{0, 0, 0};
  bool heard = true;  // an active listener existed
};

/// Where real output plugs in (the window build sets one); headless there is none.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts a voice already at its volume (0..1) and pan (-1..1). Returns its id (0: not played).
  /// Ids are never reused, so stopping a stale id is harmless.
  virtual int Play(const AudioClip& clip, float volume, float pan, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  /// Whether the device still plays it. Real time, not game time: the mixer uses it only to
  /// forget ended voices, never to answer the game.
  virtual bool IsPlaying(int voice) const = 0;
  /// Per step: volume and stereo position of a playing voice, from the listener's point of view.
  virtual void Place(int voice, float volume, float pan) = 0;
};

class AudioMixer : public EngineSystem {
 public:
  /// Stops the voices this engine started (its sources are gone by now).
  ~AudioMixer() override;
  static AudioMixer& Get();
  int Order() const override { return 90; }
  void Step(float dt) override;

  const std::vector<PlayRecord>& played() const { return played_; }
  int CountPlayed(const std::string& clip) const;
  void ClearRecord() { played_.clear(); }

  /// Process-wide real output (nullptr headless). Not owned.
  static void SetOutput(AudioOutput* output);
  static AudioOutput* Output();
  /// Master volume of the listener (0..1), the running engine's; 1 in a new engine.
  static void SetMasterVolume(float volume);
  static float masterVolume();

  /// Records a play of `clip` by `source` at the source's volume times `volumeScale`, and starts it
  /// on the output when one is set. Returns the output's voice id (0 when none).
  int Record(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
  /// Volume after distance attenuation, and pan -1..1, of a source for the active listener.
  static void Attenuate(const AudioSource& source, float& volume, float& pan);
  /// The same for a listener already looked up (nullptr: none hears), so a step looks once.
  static void Attenuate(const AudioSource& source, const AudioListener* listener, float& volume, float& pan);

 private:
  std::vector<PlayRecord> played_;
  // A voice follows its source's volume and mute every step (the music switch turns a playing
  // loop down); a one-shot keeps its scale on top.
  struct Voice {
    Ref<AudioSource> source;
    int id;
    float volumeScale;
  };
  static float VoiceVolume(const AudioSource& source, float volumeScale);
  std::vector<Voice> voices_;
};
