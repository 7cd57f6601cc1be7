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
  /// The scale game time runs at in this step: 0 while paused and while the game is held.
  static float timeScale();
  /// Something outside the game (a full-screen ad) holds it in this step: game time stands still
  /// and the player's controls do not reach it. The scale set with SetTimeScale is kept for after.
  static bool held();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  /// Game seconds since the active scene finished loading.
  static float timeSinceLevelLoad();
};
