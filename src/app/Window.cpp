// The window loop: a fixed 60 Hz simulation with as many steps per drawn frame as real time asks
// (at most five, so a stall slows the game instead of freezing it), the scene and the UI drawn
// after the steps. Window events feed the raw input (keys, pointer), which the kit turns into the
// player's controls; mouse motion under pointer lock turns the view, the wheel switches weapons.
#include <chrono>
#include <cstdio>

#include "app/Options.h"
#include "app/Recording.h"
#include "app/WindowInput.h"
#include "kit/GamepadInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/core/Assets.h"


bool WindowAvailable() { return Window::DisplayAvailable(); }

int RunWindow(const Options& opt, Engine& engine, TapeStart* record) {
  Window window;
  WindowOptions wo;
  // The UI hears presses through InputFeed, so a recording has them too.
  wo.routePointerToUi = false;
  if (!window.Open(wo, Assets::Root())) {
    std::fprintf(stderr, "skirmish: %s\n", window.LastError().c_str());
    return 1;
  }
  window.AddEventListener([&](const WindowEvent& e) { FeedWindowEvent(e, window); });
  // Sound plays through the audio device; without one the game runs silent (the output says why).
  std::unique_ptr<MixerOutput> sound = MixerOutput::Open();
  AudioMixer::SetOutput(sound.get());
  struct Unplug {
    ~Unplug() { AudioMixer::SetOutput(nullptr); }
  } unplug;
  if (record) {
    glm::ivec2 size = window.DrawableSize();
    record->screen = {float(size.x), float(size.y)};
    std::string error;
    if (!Recording::Begin(opt.record, *record, error)) {
      std::fprintf(stderr, "skirmish: %s\n", error.c_str());
      return 2;
    }
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // The longest wait between two pictures (the first counted from the loop's start): the freeze a
  // player would see, printed when the run ends.
  auto shown = last;
  double longestFrame = 0;
  int64_t frames = 0, longestAt = 0;
  double owed = 0;
  const double step = engine.time().fixedStep;
  double limit = opt.seconds ? *opt.seconds : -1;
  while (window.PollEvents() && !engine.quitRequested()) {
    auto now = Clock::now();
    owed += std::chrono::duration<double>(now - last).count();
    last = now;
    if (owed > 5 * step) owed = 5 * step;
    // The game asks for the pointer (mouse look) or lets it go (menus, pause).
    // A full-screen ad hands the pointer back, so its close button can be reached.
    AdNetworkSystem* ads = engine.FindSystem<AdNetworkSystem>();
    bool adUp = ads && ads->network().CurrentOverlay().has_value();
    bool wantLock = Cursor::lockState() == CursorLockMode::Locked && !adUp;
    if (wantLock != window.IsPointerLocked()) window.SetPointerLocked(wantLock);
    while (owed >= step && !(limit >= 0 && engine.time().unscaledTime >= limit - step / 2)) {
      GamepadInput::BeforeEngineStep();  // the controller's look and changed controls for this step
      Recording::BeforeStep();
      engine.Step();
      Recording::AfterStep();
      owed -= step;
    }
    glm::ivec2 size = window.DrawableSize();
    DrawSceneFrame(window.renderer(), size.x, size.y);
    window.Present();
    const auto presented = Clock::now();
    const double frame = std::chrono::duration<double>(presented - shown).count();
    shown = presented;
    ++frames;
    if (frame > longestFrame) {
      longestFrame = frame;
      longestAt = frames;
    }
    if (limit >= 0 && engine.time().unscaledTime >= limit - step / 2) break;
  }
  Recording::End();
  const TextCounters& text = window.renderer().TextWork();
  std::printf("window frames=%lld longest_frame_ms=%.1f at_frame=%lld texts_rasterised=%lld text_atlas_emptied=%lld\n",
              static_cast<long long>(frames), longestFrame * 1000.0, static_cast<long long>(longestAt),
              static_cast<long long>(text.rasterised), static_cast<long long>(text.atlasEmptied));
  return 0;
}
