// The device's vibration motor. Every call is recorded (tests and headless runs read the record);
// on the desktop the window layer sets a rumble hook that drives a connected gamepad. The record
// and the hook are the running engine's.
#pragma once

#include <functional>
#include <vector>

class Vibrator {
 public:
  /// What a call asked for: a pulse of `milliseconds`, a pattern (off/on durations, repeat index or
  /// -1 for once), or a cancel.
  struct Call {
    enum class Kind { Pulse, Pattern, Cancel } kind = Kind::Pulse;
    long milliseconds = 0;
    std::vector<long> pattern;
    int repeat = -1;
  };
  /// Receives the pulse length in milliseconds; 0 means stop. Patterns reach it as their
  /// total "on" time, which is all a gamepad rumble can show.
  using RumbleHook = std::function<void(long milliseconds)>;

  /// The length of the "short pulse" that callers get when they name no duration.
  static constexpr long kShortPulseMs = 40;

  static void Vibrate() { Vibrate(kShortPulseMs); }
  /// A negative duration is treated as 0 (no pulse), as the phone's motor would.
  static void Vibrate(long milliseconds);
  static void Vibrate(const std::vector<long>& pattern, int repeat);
  static void Cancel();
  static bool HasVibrator() { return true; }

  static void SetRumbleHook(RumbleHook hook);
  static const std::vector<Call>& Calls();
};
