// The game's vibration helper: short pulses on menu actions, through the device's vibrator
// service (recorded headless, a gamepad rumble on a desktop).
#pragma once

#include <vector>

class Vibration {
 public:
  /// A short pulse of the service's default length.
  static void Vibrate();
  static void Vibrate(long milliseconds);
  /// Off/on durations in milliseconds; `repeat` is the index to loop from, or -1 for once.
  static void Vibrate(const std::vector<long>& pattern, int repeat);
  static void Cancel();
  static bool HasVibrator();
};
