// Short-lived shot effects: tracers, impact puffs and muzzle flashes. They live in fixed rings on
// the render side, one set per engine, never in the scene, so they neither show in the state
// digest nor cost a headless run more than a few stores per shot. Each is stamped with game time when made and
// aged against game time when drawn: a pause freezes them, and a picture taken right after a
// headless run still shows the last shots.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

class Renderer;

class Effects {
 public:
  /// Seconds each kind stays visible.
  static constexpr float kTracerLife = 0.06f;
  static constexpr float kPuffLife = 0.4f;
  static constexpr float kFlashLife = 0.05f;
  /// Most of each kind alive at once; a new one replaces the oldest.
  static constexpr int kMaxTracers = 64;
  static constexpr int kMaxPuffs = 32;
  static constexpr int kMaxFlashes = 16;

  /// A thin bright streak from `from` to `to` (a muzzle and where the shot ended).
  static void Tracer(Vec3 from, Vec3 to);
  /// A small grey cloud rising off a surface hit at `at` whose outward normal is `normal`.
  static void Puff(Vec3 at, Vec3 normal);
  /// A bright flash at a muzzle pointing along `forward`; `size` is its length in metres.
  static void Flash(Vec3 at, Vec3 forward, float size = 0.16f);

  struct Counts {
    int tracers = 0, puffs = 0, flashes = 0;
  };
  /// How many of each kind are visible at game time `now`.
  static Counts Live(float now);
  /// How many of each kind are visible now.
  static Counts Live();

  /// Describes every visible effect to `renderer` (inside its BeginFrame/EndFrame). Returns the
  /// number of primitives it drew.
  static int Draw(Renderer& renderer);
};
