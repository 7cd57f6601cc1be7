/*
 * Hands each device event first to the recording and then to its receiver: the raw input state,
 * the UI event system or the canvas. The kind of a taped event tells whether its number is a key,
 * a button or a pointer; events with only a position or size carry 0.
 */
#include "app/InputFeed.h"

#include "app/Recording.h"
#include "kit/TouchPad.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"

namespace InputFeed {

void KeyDown(KeyCode key) {
  Recording::Note(TapeEvent{TapeEvent::Kind::KeyDown, static_cast<int>(key)});
  Input::PressKey(key);
}
void KeyUp(KeyCode key) {
  Recording::Note(TapeEvent{TapeEvent::Kind::KeyUp, static_cast<int>(key)});
  Input::ReleaseKey(key);
}
void PointerMove(Vec2 p) {
  Recording::Note(TapeEvent{TapeEvent::Kind::PointerMove, 0, p});
  Input::MovePointer(p);
}
void PointerDown(PointerButton b) {
  Recording::Note(TapeEvent{TapeEvent::Kind::PointerDown, static_cast<int>(b)});
  Input::PressPointer(b);
}
void PointerUp(PointerButton b) {
  Recording::Note(TapeEvent{TapeEvent::Kind::PointerUp, static_cast<int>(b)});
  Input::ReleasePointer(b);
}
// Pointer 1000 wakes the touch controls and mouse pointer 0 does not; moves and releases never do.
void UiDown(Vec2 p, int pointer) {
  Recording::Note(TapeEvent{TapeEvent::Kind::UiDown, pointer, p});
  // A finger brings the touch controls up before its press is routed, so this very touch can use them.
  if (pointer >= 1000) TouchPad::NoteTouch();
  // With no engine there is no UI to receive the press, yet it has already been recorded.
  if (Engine::Exists()) UiEventSystem::Get().PointerDown(p, pointer);
}
void UiMove(Vec2 p, int pointer) {
  Recording::Note(TapeEvent{TapeEvent::Kind::UiMove, pointer, p});
  if (Engine::Exists()) UiEventSystem::Get().PointerMove(p, pointer);
}
void UiUp(Vec2 p, int pointer) {
  Recording::Note(TapeEvent{TapeEvent::Kind::UiUp, pointer, p});
  if (Engine::Exists()) UiEventSystem::Get().PointerUp(p, pointer);
}
void ScreenSize(Vec2 pixels) {
  Recording::Note(TapeEvent{TapeEvent::Kind::ScreenSize, 0, pixels});
  Canvas::SetScreenSize(pixels);
}

}  // namespace InputFeed
