// Sound cost per step in a fight: 32 positional sources restart their shots and footsteps every
// step while the listener turns, so every voice is played and placed anew (SDL's dummy device).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/MixerOutput.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
// range(0): 0 plays every voice at pitch 1; 1 varies the pitch like the soldiers' voice lines.
void Play32VoicesPerStep(benchmark::State& state) {
  Log::SetPrintLevel(LogLevel::Error);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Assets::SetRoot(SKIRMISH_ASSETS);
  auto out = MixerOutput::Open();
  if (!out) {
    state.SkipWithError("no audio device");
    return;
  }
  AudioMixer::SetOutput(out.get());
  {
    Engine engine;
    SceneObject* ears = engine.CreateObject("Ears");
    ears->AddComponent<AudioListener>();
    const char* clips[] = {"shot_rifle", "shot_npc", "footstep_1", "footstep_2"};
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 32; ++i) {
      SceneObject* o = engine.CreateObject("Soldier" + std::to_string(i));
      o->transform()->SetPosition({static_cast<float>(i % 8) * 3 - 12, 0, static_cast<float>(i / 8) * 4 + 2});
      auto* s = o->AddComponent<AudioSource>();
      s->SetClip(clips[i % 4]);
      s->spatialBlend = 1;
      s->maxDistance = 30;
      s->rolloffMode = AudioRolloffMode::Linear;
      sources.push_back(s);
    }
    int step = 0;
    for (auto _ : state) {
      ears->transform()->Rotate({0, 1, 0});
      for (size_t i = 0; i < sources.size(); ++i) {
        if (state.range(0)) sources[i]->pitch = 0.94f + 0.01f * static_cast<float>((step + i) % 7);
        sources[i]->Play();
      }
      engine.Step();
      ++step;
    }
    state.counters["channels"] = out->Channels();
  }
  AudioMixer::SetOutput(nullptr);
}
BENCHMARK(Play32VoicesPerStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
