// Vector maths in the game's conventions: Y up, +Z forward, +X right; Euler angles in degrees,
// applied Z first, then X, then Y. Positive yaw turns +Z towards +X, positive pitch looks down.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace Math {
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;
inline constexpr float Epsilon = 1e-6f;

inline const Vec3 Forward{0, 0, 1};
inline const Vec3 Up{0, 1, 0};
inline const Vec3 Right{1, 0, 0};
inline const Quat Identity{1, 0, 0, 0};

/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives identity.
Quat LookRotation(Vec3 forward, Vec3 up = Up);
/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(Quat q);
/// Spherical interpolation, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
float Angle(Quat a, Quat b);
/// Angle in degrees between two vectors, 0..180.
float Angle(Vec3 a, Vec3 b);
/// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Critically damped smoothing towards `target`; `velocity` carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Repeat(float t, float length);
float Distance(Vec3 a, Vec3 b);
Vec3 Normalized(Vec3 v);  // zero stays zero
float Magnitude(Vec3 v);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace Math
