// Keys the window keeps for whoever watches it rather than for the player: F9 writes every
// soldier's state to the log.
#include <gtest/gtest.h>

#include "app/WindowInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"

namespace {

TEST(WindowInputTest, F9WritesTheSoldiersDumpToTheLog) {
  Engine engine;
  Window window;  // never opened: the test hands it the events
  LogCapture log;
  WindowEvent press;
  press.type = WindowEvent::Type::KeyDown;
  press.key = "F8";
  FeedWindowEvent(press, window);
  EXPECT_FALSE(log.Contains("soldiers: "));
  press.key = "F9";
  FeedWindowEvent(press, window);
  press.repeat = true;  // a held key writes it once
  FeedWindowEvent(press, window);
  EXPECT_EQ(log.Count("soldiers: 0 at 0.00 s"), 1);
}

}  // namespace
