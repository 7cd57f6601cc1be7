/*
 * Rotations, angles and smoothing on top of glm, with angles taken and returned in degrees. Inputs
 * too short to have a direction get a fixed answer instead of a division by almost zero. Cosines
 * and sines are clamped before acos and asin, since rounding can carry them past 1 and give NaN.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Math {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < Epsilon) return Identity;
  return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < Epsilon) return Identity;
  Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < Epsilon) {
    // Looking straight along `up`: pick any right vector perpendicular to it.
    x = glm::cross(std::abs(z.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, z);
    // Turns x a quarter turn about z. Looking up, z = (0, 1, 0), the line above gives (0, 0, 1)
    // and this one (1, 0, 0).
    x = glm::cross(z, x);
    if (glm::length(x) < Epsilon) x = Right;
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

Quat Euler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * Deg2Rad, Vec3{1, 0, 0});
  Quat qy = glm::angleAxis(d.y * Deg2Rad, Vec3{0, 1, 0});
  Quat qz = glm::angleAxis(d.z * Deg2Rad, Vec3{0, 0, 1});
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 EulerAngles(Quat q) {
  // Inverse of Euler(): R = Ry * Rx * Rz. Row/col naming follows glm's column-major mat3.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R[1][2] (row 1, col 2) = -sin(x)
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    // At this pitch only yaw and roll combined can be recovered: Euler(90, 50, 20) comes back as
    // about (90, 30, 0).
    z = 0;
  }
  return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the abs. The dot is the cosine of half the angle: 0.7071
  // gives 90.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < Epsilon) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < Epsilon || lb < Epsilon) return 0;
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * Rad2Deg;
}

// The floor makes negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 delta is 340, which becomes -20, the shorter way round.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Close to exp(-x), the decay of the spring over this step.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Caps how far away the target may seem, which bounds the speed; the real one stays in
  // `original`.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  // From 0 to 10 at rest, with smoothTime 1 and deltaTime 0.1: x = 0.2, e = 0.819, temp = -2, so
  // out = 10 - 12 * 0.819, about 0.17.
  float out = target + (change + temp) * e;
  // True when the step crossed the real target; it then stops there.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  Vec2 out;
  for (int i = 0; i < 2; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len < Epsilon) return target;
  return current + d / len * maxDistance;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float Magnitude(Vec3 v) { return glm::length(v); }
Vec3 Normalized(Vec3 v) {
  float len = glm::length(v);
  return len < 1e-5f ? Vec3{0, 0, 0} : v / len;
}
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float n2 = glm::dot(normal, normal);
  if (n2 < Epsilon) return v;
  // Dividing by n2 allows a normal of any length: (3, 4, 0) with normal (0, 2, 0) loses 2 * (0, 2,
  // 0) and leaves (3, 0, 0).
  return v - normal * (glm::dot(v, normal) / n2);
}

}  // namespace Math
