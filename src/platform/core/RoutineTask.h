// Internal: the scheduler's record of one routine started by name. Not for game code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class Behaviour;

struct RoutineTask {
  enum class WaitKind { None, Time, Unscaled, Frame, Predicate };
  // What the scheduler reads of every routine every frame comes first, within one cache line.
  bool finished = false;
  bool stopped = false;
  bool running = false;
  bool ended = false;  // finished or stopped, and listed for its frame to be freed
  WaitKind kind = WaitKind::None;
  Ref<Behaviour> owner;
  int64_t waitFrame = 0;
  double until = 0;
  std::coroutine_handle<> leaf;
  std::string name;
  Routine root;
  std::function<bool()> predicate;
};

struct DelayedCall {
  Ref<Behaviour> owner;
  std::string name;
  double due = 0;
  int64_t addedFrame = 0;
  uint64_t sequence = 0;
  std::function<void()> call;
  bool cancelled = false;
};
