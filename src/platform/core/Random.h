// The one random source of the game. Every random choice goes through it so that a run with the
// same seed and inputs repeats exactly. Integer ranges exclude their upper end, float ranges include it.
// The source belongs to the running engine: a new engine starts from seed 0.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

class Random {
 public:
  static void Seed(uint64_t seed);
  /// a..b-1; returns a when b <= a.
  static int Range(int a, int b);
  /// a..b, both ends included.
  static float Range(float a, float b);
  /// 0..1, both ends included.
  static float value();
  /// A point inside the sphere of radius 1.
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
  /// Raw 32 random bits (for engine code that needs its own derived streams).
  static uint32_t Next();
};
