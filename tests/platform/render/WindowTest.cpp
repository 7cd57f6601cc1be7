// The window under SDL's offscreen driver: mouse presses reach the UI's buttons, closing ends the
// loop, and a game started with no display says how to run instead.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  SDL_PushEvent(&e);
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.offscreen = true;
    if (!window.Open(o, SKIRMISH_ASSETS)) GTEST_SKIP() << "no GL context: " << window.LastError();
  }
  Engine engine;
  Window window;
};

TEST_F(WindowTest, MousePressOnAButtonPressesIt) {
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* o = engine.CreateObject("btn_Play");
  o->transform()->SetParent(canvas->transform(), false);
  o->AddComponent<RectTransform>()->sizeDelta = {200, 100};
  o->AddComponent<Image>();
  int presses = 0;
  o->AddComponent<Button>()->onClick.AddListener([&] { ++presses; });
  std::vector<WindowEvent::Type> seen;
  window.AddEventListener([&](const WindowEvent& e) { seen.push_back(e.type); });

  // The window is 640 x 360: the reference canvas is scaled by one half, the button's centre is
  // the window's centre.
  PushMouse(SDL_MOUSEBUTTONDOWN, 320, 180);
  PushMouse(SDL_MOUSEBUTTONUP, 330, 185);
  EXPECT_TRUE(window.PollEvents());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(seen, (std::vector<WindowEvent::Type>{WindowEvent::Type::MouseDown, WindowEvent::Type::MouseUp}));

  PushMouse(SDL_MOUSEBUTTONDOWN, 20, 20);  // beside the button
  PushMouse(SDL_MOUSEBUTTONUP, 20, 20);
  window.PollEvents();
  EXPECT_EQ(presses, 1);

  FrameStats s = DrawSceneFrame(window.renderer(), 640, 360);
  EXPECT_GE(s.drawCalls, 1);
  window.Present();

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window.PollEvents());
}

// Without a display nothing holds the game back at the swap; unless Present waits, frames pile up
// in the driver and a long run's memory grows with them.
TEST_F(WindowTest, PresentReturnsOnlyOnceTheFrameBeforeIsDrawn) {
  Renderer& r = window.renderer();
  // Layers of see-through spheres over the whole view: far more work for the driver than for the
  // game, so the driver lags behind unless Present waits for it.
  auto heavyFrame = [&] {
    r.BeginFrame(640, 360);
    for (int i = 0; i < 400; ++i)
      r.DrawPrimitive(PrimitiveKind::Sphere, glm::scale(glm::translate(glm::mat4(1), {0, 0, 30 + 0.1f * i}), glm::vec3(60)),
                      {1, 0.5f, 0.2f, 0.1f});
    r.EndFrame();
  };
  auto emptyFrame = [&] {
    r.BeginFrame(640, 360);
    r.EndFrame();
  };
  for (int frame = 0; frame < 5; ++frame) {
    heavyFrame();
    GLsync drawnFirst = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    window.Present();
    emptyFrame();
    window.Present();
    GLint status = GL_UNSIGNALED;
    glGetSynciv(drawnFirst, GL_SYNC_STATUS, 1, nullptr, &status);
    glDeleteSync(drawnFirst);
    EXPECT_EQ(status, GL_SIGNALED) << "frame " << frame << " was still queued two presents later";
  }
}

TEST(WindowNoDisplayTest, RefusesWithAdviceWhenNothingCanBeShown) {
  const char* set = std::getenv("SDL_VIDEODRIVER");
  std::string saved = set ? set : "";
  unsetenv("SDL_VIDEODRIVER");
  if (Window::DisplayAvailable()) {
    if (set) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    GTEST_SKIP() << "this machine has a display";
  }
  Window w;
  EXPECT_FALSE(w.Open(WindowOptions{}));
  EXPECT_NE(w.LastError().find("--headless"), std::string::npos) << w.LastError();
  EXPECT_NE(w.LastError().find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << w.LastError();
  EXPECT_FALSE(w.IsOpen());
  if (set) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
}
}  // namespace
