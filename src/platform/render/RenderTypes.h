// Plain values shared by the renderer and its callers: primitive kinds, the camera view, the
// scene's light and sky, screen rectangles and per-frame counters. No SDL or GL types here.
#pragma once

#include <cstdint>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// The meshes the renderer generates itself. Each fits the unit cube centred on the origin
/// (the plane is 1 x 1 in X and Z at y = 0, facing +Y), so a scale of (w, h, d) gives a shape of
/// exactly that size in metres.
enum class PrimitiveKind : uint8_t { Box = 0, Capsule, Cylinder, Sphere, Plane };
inline constexpr int PrimitiveKindCount = 5;

/// A view into the world. Conventions are the game's: Y up, +Z forward, +X right; the camera
/// looks along its rotation's +Z.
struct CameraView {
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500;
  float aspect = 16.0f / 9.0f;  // width / height
};

/// Light, fog and sky of a scene. Colours are linear 0..1 RGB.
struct SceneLighting {
  glm::vec3 lightDirection{-0.4f, -0.8f, 0.45f};  // direction the light travels
  glm::vec3 lightColor{1.0f, 0.96f, 0.88f};
  glm::vec3 ambientSky{0.5f, 0.54f, 0.62f};      // ambient on surfaces facing up
  glm::vec3 ambientGround{0.34f, 0.32f, 0.3f};   // ambient on surfaces facing down
  bool fog = true;
  glm::vec3 fogColor{0.72f, 0.78f, 0.86f};
  float fogStart = 40;
  float fogEnd = 220;
  glm::vec3 skyTop{0.28f, 0.45f, 0.75f};
  glm::vec3 skyHorizon{0.72f, 0.78f, 0.86f};
  glm::vec3 skyBottom{0.45f, 0.43f, 0.40f};
};

/// A rectangle on screen in pixels, origin at the top-left corner, y growing downwards.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// How an image is cut down when its fill amount is below 1.
enum class FillMethod : uint8_t { None = 0, Horizontal, Vertical, Radial360 };

/// Where a fill starts. Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: the edge
/// whose middle the sweep starts from.
enum class FillOrigin : uint8_t { Bottom = 0, Right, Top, Left };

/// Text placement inside its rectangle, rows top to bottom.
enum class TextAlign : uint8_t {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct FrameStats {
  int drawCalls = 0;
  int64_t triangles = 0;
  int meshInstances = 0;
};

/// What drawing text has cost so far: each rasterisation is a font render and an upload, and each
/// emptying of the shared text texture makes every text on screen be rasterised again.
struct TextCounters {
  int64_t rasterised = 0;
  int64_t atlasEmptied = 0;
};

/// Opaque handle to a texture the renderer owns; 0 is "none" (draws as plain white).
using TextureId = uint32_t;
