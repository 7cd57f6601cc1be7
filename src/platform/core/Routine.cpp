/*
 * Ties suspended coroutines to the engine's current RoutineTask. A wait stores the innermost
 * coroutine as the task's leaf, with what it waits for, and gives control back to whoever resumed
 * it. Awaiting a Routine instead switches straight into the child, which switches back to its
 * parent when it ends.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineTask.h"

namespace {
RoutineTask* CurrentTaskOrWarn(const char* what) {
  RoutineTask* task = Engine::Exists() ? Engine::Get().currentTask() : nullptr;
  if (!task) Log::Error(std::string(what) + " awaited outside a started routine; start it with StartRoutine.");
  return task;
}
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The handle owns the coroutine frame, so the old frame is destroyed before its handle is
    // overwritten and lost.
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  // With no parent to go back to, this is the outermost routine, so its end is the end of the
  // task.
  if (auto next = h.promise().continuation) return next;
  if (RoutineTask* task = Engine::Exists() ? Engine::Get().currentTask() : nullptr) task->finished = true;
  return std::noop_coroutine();
}

// The exception leaves through the resume call that was running the coroutine.
void Routine::promise_type::unhandled_exception() { throw; }

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
  handle_.promise().continuation = parent;
  return handle_;
}

void Wait::await_suspend(std::coroutine_handle<> h) const {
  if (RoutineTask* t = CurrentTaskOrWarn("Wait")) {
    Engine& e = Engine::Get();
    t->leaf = h;
    t->kind = RoutineTask::WaitKind::Time;
    t->until = e.time().time + seconds;
    // A wait of 0 seconds has already reached `until`, so it takes the frame number to tell this
    // frame from the next.
    t->waitFrame = e.time().frameCount;
  }
}

void WaitUnscaled::await_suspend(std::coroutine_handle<> h) const {
  if (RoutineTask* t = CurrentTaskOrWarn("WaitUnscaled")) {
    Engine& e = Engine::Get();
    t->leaf = h;
    t->kind = RoutineTask::WaitKind::Unscaled;
    t->until = e.time().unscaledTime + seconds;
    t->waitFrame = e.time().frameCount;
  }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  if (RoutineTask* t = CurrentTaskOrWarn("NextFrame")) {
    t->leaf = h;
    t->kind = RoutineTask::WaitKind::Frame;
    t->waitFrame = Engine::Get().time().frameCount;
  }
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
  if (RoutineTask* t = CurrentTaskOrWarn("WaitUntil")) {
    t->leaf = h;
    t->kind = RoutineTask::WaitKind::Predicate;
    // The task owns the predicate from here on; the awaiter's own is moved from.
    t->predicate = std::move(predicate);
    t->waitFrame = Engine::Get().time().frameCount;
  }
}
