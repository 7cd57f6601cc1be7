// What the HUD shows about hits: a marker at the screen's edge towards whoever hurt the player, a
// brief red flash when he is hurt, and a small cross on the crosshair when his shot strikes a
// soldier. Like the shot effects they live on the render side, one set per engine, stamped with
// game time, never in the scene: they change nothing a run plays or its digest.
#pragma once

#include "platform/core/Math.h"

class Renderer;

class HitSignals {
 public:
  /// Seconds each kind stays visible.
  static constexpr float kSourceLife = 1.2f;
  static constexpr float kFlashLife = 0.3f;
  static constexpr float kMarkerLife = 0.22f;
  /// Most source markers shown at once; a new one replaces the oldest.
  static constexpr int kMaxSources = 6;

  /// The player was hurt by a shot fired from `from` (world position). `known` is false when the
  /// hit has no place it came from: then only the flash shows.
  static void PlayerHurt(Vec3 from, bool known = true);
  /// The player's shot struck a soldier.
  static void HitConfirmed();

  struct Counts {
    int sources = 0, flashes = 0, markers = 0;
  };
  /// How many of each kind are visible at game time `now`.
  static Counts Live(float now);
  static Counts Live();

  /// Centre of the edge marker for a shooter at `from`, seen by a camera at `eye` turned by `view`,
  /// on a screen of `screen` pixels (y down): on an oval inside the edges, clear of the HUD's
  /// readouts; at the top for a shooter ahead, on the right for one to the right, at the bottom
  /// for one behind.
  static Vec2 EdgePoint(Vec3 eye, Quat view, Vec3 from, Vec2 screen);

  /// Draws the visible signals in screen space for the camera at `eye` turned by `view` (inside the
  /// renderer's BeginFrame/EndFrame, before the canvases so the HUD stays readable). Returns the
  /// number of rectangles drawn.
  static int Draw(Renderer& renderer, int width, int height, Vec3 eye, Quat view);
};
