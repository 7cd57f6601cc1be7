// skirmish: the command line, the headless runner and (when built) the window loop.
// Runs the fixed 60 Hz simulation; a headless run ends with one summary line on stdout.
#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppLayer.h"
#include "app/CommandLine.h"
#include "app/GameOptions.h"
#include "app/Options.h"
#include "app/Recording.h"
#include "app/SceneCheck.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/Navigation.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/services/Application.h"
#include "platform/scene/Digest.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"

namespace {
// A replay's own data folder goes on every way out: a return, an exit from a hook (a failing
// script), and the interrupt and terminate signals, which stop the run between two frames.
std::string& ReplayFolderToRemove() {
  static std::string path;
  return path;
}
volatile std::sig_atomic_t stopSignal = 0;

void RemoveReplayFolder() {
  std::string& path = ReplayFolderToRemove();
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  path.clear();
}

void OnStopSignal(int signal) { stopSignal = signal; }

/// Ends the process as the signal would have, once the replay's folder is gone.
[[noreturn]] void StopForSignal() {
  RemoveReplayFolder();
  const int signal = stopSignal;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

std::string DefaultAssets(const char* argv0) {
  // Next to the executable's source tree when run from a build folder; else ./assets.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (std::filesystem::is_regular_file(dir / "assets/scenes/build.json", ec)) return (dir / "assets").string();
  }
  (void)argv0;
  return "assets";
}

}  // namespace

int RunApp(int argc, char** argv) {
  RegisterLayers();
  Options opt;
  if (std::optional<int> done = ReadCommandLine(std::vector<std::string>(argv, argv + argc), opt, std::cout, std::cerr))
    return *done;
  std::string error;
  Assets::SetRoot(opt.assets.empty() ? DefaultAssets(argv[0]) : opt.assets);

  // A replay starts from what the recorded session started from: its seed, scene, game options,
  // store values and settings files, in a data folder of its own (never the player's).
  std::optional<Tape> tape;
  std::string replayFolder;
  if (!opt.replay.empty()) {
    if (!opt.record.empty()) {
      std::fprintf(stderr, "skirmish: --record and --replay cannot be used together\n");
      return 2;
    }
    tape = Recording::Load(opt.replay, error);
    if (!tape) {
      std::fprintf(stderr, "skirmish: cannot replay %s\n", error.c_str());
      return 2;
    }
    if (!tape->complete)
      std::fprintf(stderr, "skirmish: %s has no end line (the session was cut short); replaying its %lld frames\n",
                   opt.replay.c_str(), static_cast<long long>(tape->frames));
    opt.headless = true;
    opt.seed = tape->start.seed;
    opt.scene = tape->start.scene;
    opt.scriptText = tape->start.script;
    opt.scriptName = opt.replay + ":script";
    // The tape's game options pass the checks the command line would have made.
    if (!ReadCarriedOptions(tape->start.options, opt, error)) {
      std::fprintf(stderr, "skirmish: cannot replay %s: %s\n", opt.replay.c_str(), error.c_str());
      return 2;
    }
    std::error_code ec;
    if (!opt.dataDir.empty()) {
      if (std::filesystem::exists(opt.dataDir, ec) && !std::filesystem::is_empty(opt.dataDir, ec)) {
        std::fprintf(stderr, "skirmish: a replay needs an empty --data-dir; %s holds data already\n", opt.dataDir.c_str());
        return 2;
      }
      replayFolder = opt.dataDir;
    } else {
      std::signal(SIGINT, OnStopSignal);
      std::signal(SIGTERM, OnStopSignal);
      ReplayFolderToRemove();  // made before the exit handler is registered, so it outlives it
      std::atexit(RemoveReplayFolder);
      std::string pattern = (std::filesystem::temp_directory_path(ec) / "skirmish-replay-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "skirmish: cannot make a data folder for the replay in %s\n", pattern.c_str());
        return 2;
      }
      replayFolder = pattern;
      opt.dataDir = pattern;
      ReplayFolderToRemove() = pattern;
    }
    if (!Recording::PrepareDataFolder(tape->start, replayFolder, error)) {
      std::fprintf(stderr, "skirmish: cannot replay: %s\n", error.c_str());
      return 2;
    }
  }
  if (!opt.record.empty() && (opt.headless || !opt.screenshot.empty())) {
    std::fprintf(stderr, "skirmish: --record writes what a player does in a window; a headless run has nothing to record\n");
    return 2;
  }
  if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);
  if (opt.verbose) Log::SetPrintLevel(LogLevel::Debug);

  if (opt.command) {
    // A command (prefs list/get/set) works on the store as the game would, so it runs in an
    // engine of its own that holds it.
    Engine engine;
    return opt.command();
  }
  if (opt.checkScenes) return CheckScenes();
  // Refused before the game options are stored: a run that cannot start changes nothing.
  std::error_code ec0;
  if (!opt.scene.empty() && !std::filesystem::is_regular_file(SceneManager::ScenePath(opt.scene), ec0)) {
    std::fprintf(stderr, "skirmish: there is no scene \"%s\" (looked for %s)\nRun skirmish --help for the options.\n",
                 opt.scene.c_str(), SceneManager::ScenePath(opt.scene).c_str());
    return 2;
  }

  // The engine comes first: the random source, the screen size, the store and the services set up
  // below are its own.
  Engine engine;
  uint64_t seed = opt.seed ? *opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::Seed(seed);

  // A picture needs no window: it is drawn offscreen after a headless run.
  if (!opt.screenshot.empty()) opt.headless = true;
  const ScreenSize shot = opt.screenshotSize.value_or(ScreenSize{});
  // The run's presses and popups then land where the picture shows them.
  if (opt.screenshotSize) Canvas::SetScreenSize({static_cast<float>(shot.width), static_cast<float>(shot.height)});
  if (!opt.headless && !WindowAvailable()) {
    std::fprintf(stderr,
                 "skirmish: no window can be opened here (no display, or this build has no renderer).\n"
                 "  Run without a window:     ./play --headless --seconds 30\n"
                 "  Take a picture offscreen: SDL_VIDEODRIVER=offscreen ./play --screenshot shot.png --seconds 5\n");
    return 1;
  }

  // In a window the player closes full-screen ads; a replay of a window session does the same.
  if (!opt.headless || tape) AdNetworkSystem::SetOverlayPlay(LocalAdNetwork::OverlayPlay::Manual);

  TapeStart recordStart;
  if (!opt.record.empty()) recordStart = Recording::Snapshot(seed, opt.scene, opt.carried);

  Application::LoadConfig(Assets::Path("config/app.json"), DataFolder::File("config.json"));
  // Headless runs record the addresses they would open; only a player's window opens a browser.
  Application::UseDesktopOpener(!opt.headless);

  // Navigation from the start, so each scene's mesh is baked while it loads, not in the middle of
  // play when the first soldier asks for it.
  engine.GetSystem<Navigation>();
  ConnectBridges(engine);
  SceneManager& scenes = SceneManager::Get();
  if ((tape || !opt.record.empty()) && !opt.scene.empty() && scenes.BuildIndexOf(opt.scene) < 0) {
    std::fprintf(stderr, "skirmish: a recording names its scene from assets/scenes/build.json; \"%s\" is not there\n",
                 opt.scene.c_str());
    return 2;
  }
  bool loadFailed = false;
  scenes.onLoadError = [&](const SceneError& e) {
    std::fprintf(stderr, "skirmish: scene refused: %s\n", e.what());
    loadFailed = true;
  };
  if (const auto& e = scenes.buildListError()) {
    std::fprintf(stderr, "skirmish: scene refused: %s\n", e->what());
    return 2;
  }
  StartGameOptions(opt);
  bool loaded = opt.scene.empty() ? scenes.LoadScene(0) : scenes.LoadScene(opt.scene);
  if (!loaded || loadFailed) {
    if (!loadFailed) std::fprintf(stderr, "skirmish: no scene to start (see the log above)\n");
    return 2;
  }

  int exitCode = 0;
  if (opt.headless) {
    // A played mission takes minutes; an idle look at a scene a minute.
    float seconds = opt.seconds.value_or(!opt.game.autopilot.empty() || !opt.game.script.empty() ? 900.0f : 60.0f);
    int frames = static_cast<int>(seconds / engine.time().fixedStep + 0.5f);
    std::optional<Recording::Player> player;
    if (tape) {
      player.emplace(*tape);
      frames = static_cast<int>(tape->frames);
      Canvas::SetScreenSize(tape->start.screen);
    }
    int stepped = 0;
    while (stepped < frames && !engine.quitRequested() && !loadFailed && !stopSignal) {
      if (player) player->BeforeStep();
      engine.Step();
      ++stepped;
    }
    if (stopSignal) StopForSignal();
    ReportGameRun(opt);
    // The live object count shows from outside whether a long run keeps growing.
    std::printf("scene=%s seconds=%.2f frames=%d seed=%llu objects=%zu\n", scenes.ActiveSceneName().c_str(),
                static_cast<double>(engine.time().unscaledTime), stepped, static_cast<unsigned long long>(seed),
                engine.objects().size());
  } else {
    exitCode = RunWindow(opt, engine, opt.record.empty() ? nullptr : &recordStart);
    // A scripted or autopiloted window run reports as a headless one does.
    if (exitCode == 0) ReportGameRun(opt);
  }
  if (!opt.screenshot.empty()) {
    if (RenderScreenshot(opt.screenshot, shot.width, shot.height))
      std::printf("screenshot=%s\n", opt.screenshot.c_str());
    else {
      std::fprintf(stderr, "skirmish: could not take the picture %s (see the log above)\n", opt.screenshot.c_str());
      exitCode = 4;
    }
  }
  if (opt.digest) std::printf("digest=%s\n", SceneDigest().c_str());
  RemoveReplayFolder();
  if (loadFailed) return 2;
  return exitCode;
}
