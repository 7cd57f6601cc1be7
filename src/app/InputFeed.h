// The one door through which a player's devices reach the game in a window: keys and pointer
// buttons for the raw input, presses and drags for the UI, and the screen's size. Everything that
// passes here between two frames is written to the session's recording (--record), so a replay
// can pass the same things at the same frames. The player's controls (InputState::Current) are
// not fed here: the window loop writes them to the recording as they stand before each frame.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace InputFeed {

void KeyDown(KeyCode key);
void KeyUp(KeyCode key);
void PointerMove(Vec2 screenPoint);
void PointerDown(PointerButton button);
void PointerUp(PointerButton button);
/// A press, drag or release on the UI; `pointer` 0 is the mouse, 1000 and up are fingers.
void UiDown(Vec2 screenPoint, int pointer);
void UiMove(Vec2 screenPoint, int pointer);
void UiUp(Vec2 screenPoint, int pointer);
void ScreenSize(Vec2 pixels);

}  // namespace InputFeed
