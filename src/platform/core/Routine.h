// Routines: step-wise behaviour written as C++20 coroutines and resumed between frames.
//
//   Routine Behaviour::SpawnLevelEnemies() {
//     for (...) { ...; co_await Wait(0.25f); }
//   }
//   StartRoutine("SpawnLevelEnemies", SpawnLevelEnemies());
//
// A Routine starts when it is started by name on a behaviour (running at once up to its first
// wait) or when another routine awaits it (the caller resumes when it ends). Waits count game time,
// so at time scale 0 they stand still. A routine never resumes in the frame in which it started
// waiting. Across a co_await hold Refs, not raw pointers.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

struct RoutineTask;

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  bool IsValid() const { return static_cast<bool>(handle_); }
  bool IsDone() const { return !handle_ || handle_.done(); }

  // Awaiting a routine runs it as a child of the current one.
  bool await_ready() const noexcept { return IsDone(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class Engine;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

/// Waits `seconds` of game time (scaled; stands still at time scale 0).
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real (unscaled) time; keeps running while the game is paused.
struct WaitUnscaled {
  explicit WaitUnscaled(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the first frame (after this one) in which `predicate` holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};
