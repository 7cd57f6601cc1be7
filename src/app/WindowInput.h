// Turns the window's events into the player's input: keys and pointer buttons, mouse look under
// pointer lock, the wheel's weapon switch, presses and touches on the UI.
#pragma once

class Window;
struct WindowEvent;

void FeedWindowEvent(const WindowEvent& event, Window& window);
