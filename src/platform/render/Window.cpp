// SDL2 window and GLES 3.0 context, event translation, fullscreen and pointer lock.
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"

namespace {
// The window the running engine draws into: the one opened while it runs.
struct EngineWindow {
  Window* window = nullptr;
};

Window*& EnginesWindow() { return Engine::Get().Service<EngineWindow>().window; }

// One window per process: SDL's video and GL state are the process's. A window of ours is open
// exactly while its GL context is current, which SDL itself can tell.
bool AWindowIsOpen() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentWindow() != nullptr; }

const char* NoDisplayAdvice =
    "Run with --headless for a run without a window, or set SDL_VIDEODRIVER=offscreen to draw "
    "without a display (screenshots).";

// Mesa's driver keeps allocations reachable only from its own globals. SDL unloads the driver
// when the context goes, after which the leak checker of sanitizer builds reports those blocks
// as lost. Keeping the driver module loaded until exit keeps them reachable; nothing else changes.
void PinGraphicsDriverModules() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::vector<std::string> pinned;
  while (std::getline(maps, line)) {
    auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.find("/dri/") == std::string::npos || path.find(".so") == std::string::npos) continue;
    bool seen = false;
    for (const auto& p : pinned) seen = seen || p == path;
    if (seen) continue;
    pinned.push_back(path);
    // RTLD_NOLOAD: only takes another reference to a module that is already loaded.
    dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

bool DriverDrawsNowhere(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                    std::strcmp(driver, "evdev") == 0);
}
}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  bool videoStarted = false;
  // Marks the end of the frame shown last; the next Present waits for it.
  GLsync frameDrawn = nullptr;
  bool routePointer = true;
  std::string error;
  std::unique_ptr<Renderer> renderer;
  struct Listener {
    int id;
    std::function<void(const WindowEvent&)> plain;
  };
  std::vector<Listener> listeners;
  int nextListener = 1;
  bool controllersStarted = false;
  std::vector<SDL_GameController*> controllers;

  void CloseControllers() {
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    controllers.clear();
  }
  /// Opens a newly plugged controller; its id, or −1 when SDL cannot open it.
  int OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return -1;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
      Log::Warning(std::string("A game controller was plugged in but could not be opened (SDL: ") + SDL_GetError() + ").");
      return -1;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* open : controllers)
      if (open == c) return id;  // SDL hands out the same one again for a device it already opened
    controllers.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
    return id;
  }
  /// Forgets an unplugged controller; false when it was not one of ours.
  bool CloseController(int id) {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
      SDL_GameControllerClose(*it);
      controllers.erase(it);
      return true;
    }
    return false;
  }

  glm::vec2 ToDrawable(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {x * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
            y * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1))};
  }

  void Send(const WindowEvent& e) {
    // Listeners may add or remove listeners; iterate over a copy.
    auto copy = listeners;
    for (auto& l : copy) {
      if (l.plain) l.plain(e);
    }
  }
};

Window::Window() : impl(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

Window* Window::Current() { return Engine::Exists() ? EnginesWindow() : nullptr; }

bool Window::Open(const WindowOptions& options, const std::string& assetsFolder) {
  Impl& w = *impl;
  if (w.window) return true;
  if (AWindowIsOpen()) {
    w.error = "A window is already open; Skirmish draws into one window per process.";
    return false;
  }
  w.error.clear();
  if (options.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    w.error = std::string("No display could be opened (SDL: ") + SDL_GetError() + "). " + NoDisplayAdvice;
    return false;
  }
  w.videoStarted = true;
  // Controllers are a bonus: without the subsystem the game still plays by keyboard, mouse and touch.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    w.controllersStarted = true;
  } else {
    Log::Warning(std::string("Game controllers are not available (SDL: ") + SDL_GetError() + ").");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool askedForIt = asked && driver && std::strcmp(asked, driver) == 0;
  if (!options.offscreen && options.requireDisplay && DriverDrawsNowhere(driver) && !askedForIt) {
    w.error = std::string("No display found (SDL fell back to its \"") + driver + "\" video driver). " + NoDisplayAdvice;
    Close();
    return false;
  }
  w.offscreen = DriverDrawsNowhere(driver);

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = std::max(1, options.width), height = std::max(1, options.height);
  w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, flags);
  if (!w.window) {
    w.error = std::string("The window could not be created (SDL: ") + SDL_GetError() + "). " + NoDisplayAdvice;
    Close();
    return false;
  }
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    w.error = std::string("No OpenGL ES 3.0 context could be made (SDL: ") + SDL_GetError() +
              "). Install Mesa's drivers (libgles2, libegl-mesa0, libgl1-mesa-dri) or update the GPU driver.";
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(w.window, w.context);
  if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
    w.error = "The graphics driver gave a context older than OpenGL ES 3.0 (" +
              std::to_string(epoxy_gl_version()) + "); Skirmish needs ES 3.0.";
    Close();
    return false;
  }
  PinGraphicsDriverModules();
  if (options.vsync && !w.offscreen) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  w.renderer = std::make_unique<Renderer>();
  std::string why;
  if (!w.renderer->Init(&why)) {
    w.error = "The renderer could not start: " + why;
    Close();
    return false;
  }
  if (!assetsFolder.empty()) {
    w.renderer->SetFont(assetsFolder + "/fonts/DejaVuSans.ttf");
    w.renderer->SetPictureFolder(assetsFolder);
  }
  if (options.warmUp) w.renderer->WarmUp();
  w.routePointer = options.routePointerToUi;
  glm::ivec2 size = DrawableSize();
  Canvas::SetScreenSize({float(size.x), float(size.y)});
  if (Engine::Exists()) EnginesWindow() = this;
  Log::Info(std::string("Window open: ") + driver + " video, " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

void Window::Close() {
  Impl& w = *impl;
  if (w.context && w.window) SDL_GL_MakeCurrent(w.window, w.context);
  if (w.frameDrawn) glDeleteSync(w.frameDrawn);
  w.frameDrawn = nullptr;
  w.renderer.reset();  // its GL objects go while the context is still there
  if (w.context) SDL_GL_DeleteContext(w.context);
  w.context = nullptr;
  if (w.window) SDL_DestroyWindow(w.window);
  w.window = nullptr;
  w.CloseControllers();
  if (w.controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  w.controllersStarted = false;
  if (w.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  w.videoStarted = false;
  if (Engine::Exists() && EnginesWindow() == this) EnginesWindow() = nullptr;
}

bool Window::IsOpen() const { return impl->window != nullptr; }
const std::string& Window::LastError() const { return impl->error; }

Renderer& Window::renderer() {
  // Callers only reach the renderer of an open window; a closed one still hands out a valid
  // (not ready) renderer so a stray call does nothing instead of crashing.
  if (!impl->renderer) impl->renderer = std::make_unique<Renderer>();
  return *impl->renderer;
}

glm::ivec2 Window::DrawableSize() const {
  if (!impl->window) return {0, 0};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl->window, &w, &h);
  return {w, h};
}

bool Window::PollEvents() {
  Impl& w = *impl;
  if (!w.window) return false;
  bool keepOpen = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    WindowEvent e;
    bool send = true;
    switch (ev.type) {
      case SDL_QUIT:
        e.type = WindowEvent::Type::Quit;
        keepOpen = false;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          e.type = WindowEvent::Type::Resized;
          e.size = DrawableSize();
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          e.type = WindowEvent::Type::FocusLost;
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          e.type = WindowEvent::Type::FocusGained;
        } else if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
          e.type = WindowEvent::Type::Quit;
          keepOpen = false;
        } else {
          send = false;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e.type = ev.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        e.scancode = ev.key.keysym.scancode;
        e.key = SDL_GetScancodeName(ev.key.keysym.scancode);
        e.repeat = ev.key.repeat != 0;
        if (ev.type == SDL_KEYDOWN && !e.repeat &&
            (ev.key.keysym.scancode == SDL_SCANCODE_F11 ||
             (ev.key.keysym.scancode == SDL_SCANCODE_RETURN && (ev.key.keysym.mod & KMOD_ALT)))) {
          ToggleFullscreen();
        }
        break;
      case SDL_TEXTINPUT:
        e.type = WindowEvent::Type::TextInput;
        e.text = ev.text.text;
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) { send = false; break; }  // touch comes as touch
        e.type = WindowEvent::Type::MouseMove;
        e.position = w.ToDrawable(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        e.delta = w.ToDrawable(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) { send = false; break; }
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::MouseDown : WindowEvent::Type::MouseUp;
        e.button = ev.button.button;
        e.position = w.ToDrawable(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        break;
      case SDL_MOUSEWHEEL:
        e.type = WindowEvent::Type::MouseWheel;
        e.delta = {ev.wheel.preciseX, ev.wheel.preciseY};
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        e.type = ev.type == SDL_FINGERDOWN ? WindowEvent::Type::TouchDown
                 : ev.type == SDL_FINGERUP ? WindowEvent::Type::TouchUp
                                           : WindowEvent::Type::TouchMove;
        glm::vec2 size = DrawableSize();
        e.position = {ev.tfinger.x * size.x, ev.tfinger.y * size.y};
        e.delta = {ev.tfinger.dx * size.x, ev.tfinger.dy * size.y};
        e.finger = static_cast<int64_t>(ev.tfinger.fingerId);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        e.type = WindowEvent::Type::ControllerAdded;
        e.controller = w.OpenController(ev.cdevice.which);
        send = e.controller >= 0;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        e.type = WindowEvent::Type::ControllerRemoved;
        e.controller = ev.cdevice.which;
        send = w.CloseController(e.controller);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::Type::ControllerButtonDown
                                                     : WindowEvent::Type::ControllerButtonUp;
        e.controller = ev.cbutton.which;
        e.control = ev.cbutton.button;
        break;
      case SDL_CONTROLLERAXISMOTION:
        e.type = WindowEvent::Type::ControllerAxis;
        e.controller = ev.caxis.which;
        e.control = ev.caxis.axis;
        e.value = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
        break;
      default:
        send = false;
    }
    if (send) {
      w.Send(e);
      RoutePointer(e);
    }
  }
  return keepOpen;
}

void Window::RoutePointer(const WindowEvent& e) {
  using T = WindowEvent::Type;
  if (e.type == T::Resized) Canvas::SetScreenSize({float(e.size.x), float(e.size.y)});
  if (!impl->routePointer || !Engine::Exists()) return;
  UiEventSystem& ui = UiEventSystem::Get();
  // Under pointer lock the mouse aims; the cursor is hidden and has no place on the screen.
  const bool mouse = !IsPointerLocked();
  const int finger = static_cast<int>(e.finger % 1000) + 1000;
  switch (e.type) {
    case T::MouseDown: if (mouse && e.button == 1) ui.PointerDown(e.position, 0); break;
    case T::MouseMove: if (mouse) ui.PointerMove(e.position, 0); break;
    case T::MouseUp: if (e.button == 1) ui.PointerUp(e.position, 0); break;
    case T::TouchDown: ui.PointerDown(e.position, finger); break;
    case T::TouchMove: ui.PointerMove(e.position, finger); break;
    case T::TouchUp: ui.PointerUp(e.position, finger); break;
    default: break;
  }
}

bool Window::DisplayAvailable() {
  if (AWindowIsOpen()) return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool real = !DriverDrawsNowhere(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

void Window::Present() {
  Impl& w = *impl;
  if (!w.window) return;
  SDL_GL_SwapWindow(w.window);
  // Without a display (or with vsync refused) the swap returns at once and the driver takes frames
  // faster than it draws them; every frame waiting holds its commands and buffers, so a long run
  // in a window grew by gigabytes. Waiting here until the frame before this one is drawn keeps at
  // most one frame queued, and the game still prepares the next frame while this one is drawn.
  GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (w.frameDrawn) {
    // A driver that never signals would freeze the game; after a second it goes on unpaced.
    glClientWaitSync(w.frameDrawn, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    glDeleteSync(w.frameDrawn);
  }
  w.frameDrawn = drawn;
}

int Window::AddEventListener(std::function<void(const WindowEvent&)> listener) {
  int id = impl->nextListener++;
  impl->listeners.push_back({id, std::move(listener)});
  return id;
}

void Window::RemoveEventListener(int id) {
  auto& l = impl->listeners;
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->id == id) {
      l.erase(it);
      return;
    }
  }
}

void Window::SetFullscreen(bool fullscreen) {
  if (!impl->window) return;
  SDL_SetWindowFullscreen(impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullscreen() const {
  return impl->window && (SDL_GetWindowFlags(impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

void Window::SetPointerLocked(bool locked) {
  if (impl->window) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

bool Window::IsPointerLocked() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }
