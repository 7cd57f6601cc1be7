#include "platform/input/TouchControls.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace {
// The running engine's settings: a new engine starts unlocked and visible, with no touch seen.
struct State {
  bool locked = false;
  bool visible = true;
  bool touchSeen = false;
  bool forced = false;
};
State& S() { return Engine::Get().Service<State>(); }
}  // namespace

// Under a full-screen ad the back key belongs to the ad.
bool TouchControls::BackKeyReleased() { return !Time::held() && Input::GetKeyUp(KeyCode::Escape); }
bool TouchControls::pointerLocked() { return S().locked; }
void TouchControls::SetPointerLock(bool locked) { S().locked = locked; }
bool TouchControls::pointerVisible() { return S().visible; }
void TouchControls::SetPointerVisible(bool visible) { S().visible = visible; }
void TouchControls::NoteTouch() { S().touchSeen = true; }
bool TouchControls::touchSeen() { return S().touchSeen; }
void TouchControls::SetForceShown(bool shown) { S().forced = shown; }
bool TouchControls::forceShown() { return S().forced; }
bool TouchControls::layerWanted() { return S().touchSeen || S().forced; }
