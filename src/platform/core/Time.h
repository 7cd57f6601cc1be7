// Game time of the running engine. Game time is scaled by the time scale (0 pauses everything that
// waits on it); unscaled time always runs.
#pragma once

#include <cstdint>

class Time {
 public:
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  /// Game seconds since the active scene finished loading.
  static float timeSinceLevelLoad();
};
