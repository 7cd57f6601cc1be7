/*
 * Answers time queries from the TimeState of the running engine, looked up anew on each call, so
 * nothing is cached here. Without an engine the getters fall back to a resting clock: zero times,
 * scale 1 and a fixed step of 1/60 s.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace {
const TimeState* State() { return Engine::Exists() ? &Engine::Get().time() : nullptr; }
}  // namespace

float Time::time() { return State() ? static_cast<float>(State()->time) : 0.0f; }
double Time::timeAsDouble() { return State() ? State()->time : 0.0; }
float Time::unscaledTime() { return State() ? static_cast<float>(State()->unscaledTime) : 0.0f; }
float Time::deltaTime() { return State() ? State()->deltaTime : 0.0f; }
float Time::unscaledDeltaTime() { return State() ? State()->unscaledDeltaTime : 0.0f; }
float Time::smoothDeltaTime() { return State() ? State()->smoothDeltaTime : 0.0f; }
// Uses the effective scale: a fixedStep of 0.02 at scale 0.5 gives 0.01, and 0 while held.
float Time::fixedDeltaTime() { return State() ? State()->fixedStep * timeScale() : 1.0f / 60.0f; }
float Time::timeScale() { return State() ? (State()->held ? 0.0f : State()->timeScale) : 1.0f; }
bool Time::held() { return State() && State()->held; }
void Time::SetTimeScale(float scale) {
  if (Engine::Exists()) Engine::Get().time().timeScale = scale < 0 ? 0 : scale;
}
int64_t Time::frameCount() { return State() ? State()->frameCount : 0; }
// Subtracts as doubles before narrowing, which keeps precision in long runs.
float Time::timeSinceLevelLoad() { return State() ? static_cast<float>(State()->time - State()->sceneLoadTime) : 0.0f; }
