// A game controller plugged in while the window is open: it is picked up, its buttons and axes
// arrive as the window's controller events (axes scaled to −1..1), and unplugging it is reported.
// SDL's virtual controller stands in for a real one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Window.h"

namespace {
TEST(ControllerEventTest, APluggedInControllerReportsButtonsAxesAndRemoval) {
  // An offscreen window never has the focus, and SDL holds back controller input from a game that
  // is not in front.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Window window;
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.offscreen = true;
  if (!window.Open(o)) GTEST_SKIP() << "no window here: " << window.LastError();
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no controller support in this SDL";
  std::vector<WindowEvent> got;
  window.AddEventListener([&](const WindowEvent& e) {
    if (e.type >= WindowEvent::Type::ControllerAdded) got.push_back(e);
  });

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  window.PollEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, WindowEvent::Type::ControllerAdded);
  const int id = got[0].controller;

  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  got.clear();
  window.PollEvents();
  bool sawY = false, sawAxis = false;
  for (const WindowEvent& e : got) {
    EXPECT_EQ(e.controller, id);
    if (e.type == WindowEvent::Type::ControllerButtonDown && e.control == 3) sawY = true;  // Y
    if (e.type == WindowEvent::Type::ControllerAxis && e.control == 1) {                 // left y
      sawAxis = true;
      EXPECT_FLOAT_EQ(e.value, -1);
    }
  }
  EXPECT_TRUE(sawY);
  EXPECT_TRUE(sawAxis);

  got.clear();
  SDL_JoystickDetachVirtual(device);
  window.PollEvents();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().type, WindowEvent::Type::ControllerRemoved);
  EXPECT_EQ(got.back().controller, id);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}
}  // namespace
