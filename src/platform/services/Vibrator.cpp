#include "platform/services/Vibrator.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace {
// The running engine's motor: a new engine starts with no hook and no calls.
struct VibratorState {
  Vibrator::RumbleHook hook;
  std::vector<Vibrator::Call> calls;
};

VibratorState& State() { return Engine::Get().Service<VibratorState>(); }

void Rumble(long milliseconds) {
  if (State().hook) State().hook(milliseconds);
}
}  // namespace

void Vibrator::Vibrate(long milliseconds) {
  milliseconds = std::max(0L, milliseconds);
  State().calls.push_back({Call::Kind::Pulse, milliseconds, {}, -1});
  Rumble(milliseconds);
}

void Vibrator::Vibrate(const std::vector<long>& pattern, int repeat) {
  State().calls.push_back({Call::Kind::Pattern, 0, pattern, repeat});
  // Odd entries are the "on" spans (the first entry is an initial pause).
  long on = 0;
  for (size_t i = 1; i < pattern.size(); i += 2) on += std::max(0L, pattern[i]);
  Rumble(on);
}

void Vibrator::Cancel() {
  State().calls.push_back({Call::Kind::Cancel, 0, {}, -1});
  Rumble(0);
}

void Vibrator::SetRumbleHook(RumbleHook hook) { State().hook = std::move(hook); }
const std::vector<Vibrator::Call>& Vibrator::Calls() { return State().calls; }
