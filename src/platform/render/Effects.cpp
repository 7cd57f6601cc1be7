// The rings of shot effects and how they are drawn. Nothing here allocates after an engine's first
// shot, draws anything on its own, or touches the engine's random source (a puff's scatter comes
// from a hash of where it is and a running counter, so runs stay repeatable).
#include "platform/render/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace {
constexpr float kNever = -std::numeric_limits<float>::infinity();

struct TracerFx {
  Vec3 from{0.0f}, to{0.0f};
  float born = kNever;
};
struct PuffFx {
  Vec3 at{0.0f}, normal{0, 1, 0};
  uint32_t seed = 0;
  float born = kNever;
};
struct FlashFx {
  Vec3 at{0.0f}, forward{0, 0, 1};
  float size = 0;
  float born = kNever;
};

template <class T, int N>
struct Ring {
  std::array<T, N> items{};
  int next = 0;
  T& Push() {
    T& slot = items[static_cast<size_t>(next)];
    next = (next + 1) % N;
    return slot;
  }
};

// The running engine's rings: a new engine starts with none.
struct EffectRings {
  Ring<TracerFx, Effects::kMaxTracers> tracers;
  Ring<PuffFx, Effects::kMaxPuffs> puffs;
  Ring<FlashFx, Effects::kMaxFlashes> flashes;
  uint32_t puffCounter = 0;
};

EffectRings& Rings() { return Engine::Get().Service<EffectRings>(); }

/// Fraction of its life an effect born at `born` has used at `now`, or a negative value when it is
/// not visible (not yet made in this engine's time, or over).
float LifeUsed(float born, float life, float now) {
  const float age = now - born;
  if (!(age >= 0) || age >= life) return -1;
  return age / life;
}

uint32_t Bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

/// A value in [-1, 1] from a seed and a lane.
float Jitter(uint32_t seed, uint32_t lane) {
  return static_cast<float>(Mix(seed ^ (lane * 0x9e3779b9U)) & 0xffffU) / 32767.5f - 1.0f;
}

/// Any unit vector at right angles to `n`.
Vec3 Across(Vec3 n) {
  Vec3 a = glm::cross(std::abs(n.y) < 0.9f ? Math::Up : Math::Right, n);
  return Math::Normalized(a);
}

/// A box of `width` x `width` stretched from `a` to `b`.
Mat4 Streak(Vec3 a, Vec3 b, float width) {
  const Vec3 d = b - a;
  const float length = Math::Magnitude(d);
  const Quat turn = Math::LookRotation(d / length, std::abs(d.y) < 0.99f * length ? Math::Up : Math::Right);
  return glm::translate(Mat4(1), (a + b) * 0.5f) * glm::mat4_cast(turn) * glm::scale(Mat4(1), Vec3(width, width, length));
}
}  // namespace

void Effects::Tracer(Vec3 from, Vec3 to) {
  if (Math::Distance(from, to) < 1e-3f) return;
  TracerFx& t = Rings().tracers.Push();
  t.from = from;
  t.to = to;
  t.born = Time::time();
}

void Effects::Puff(Vec3 at, Vec3 normal) {
  EffectRings& rings = Rings();
  PuffFx& p = rings.puffs.Push();
  p.at = at;
  p.normal = Math::Magnitude(normal) > 1e-4f ? Math::Normalized(normal) : Math::Up;
  p.seed = Mix(Bits(at.x) ^ Mix(Bits(at.y) ^ Mix(Bits(at.z)))) ^ Mix(++rings.puffCounter);
  p.born = Time::time();
}

void Effects::Flash(Vec3 at, Vec3 forward, float size) {
  FlashFx& f = Rings().flashes.Push();
  f.at = at;
  f.forward = Math::Magnitude(forward) > 1e-4f ? Math::Normalized(forward) : Math::Forward;
  f.size = size;
  f.born = Time::time();
}

Effects::Counts Effects::Live(float now) {
  const EffectRings& rings = Rings();
  Counts c;
  for (const TracerFx& t : rings.tracers.items) c.tracers += LifeUsed(t.born, kTracerLife, now) >= 0;
  for (const PuffFx& p : rings.puffs.items) c.puffs += LifeUsed(p.born, kPuffLife, now) >= 0;
  for (const FlashFx& f : rings.flashes.items) c.flashes += LifeUsed(f.born, kFlashLife, now) >= 0;
  return c;
}

Effects::Counts Effects::Live() { return Live(Time::time()); }

int Effects::Draw(Renderer& r) {
  const EffectRings& rings = Rings();
  const float now = Time::time();
  int drawn = 0;
  for (const TracerFx& t : rings.tracers.items) {
    const float k = LifeUsed(t.born, kTracerLife, now);
    if (k < 0) continue;
    // A thin hot core inside a wider faint glow, both fading out. The streak starts a little way
    // out of the barrel, so a weapon seen from right behind is not hidden under its own tracer.
    const float fade = 1 - k;
    const Vec3 along = t.to - t.from;
    const Vec3 from = t.from + along * std::min(0.25f, 0.6f / Math::Magnitude(along));
    r.DrawPrimitive(PrimitiveKind::Box, Streak(from, t.to, 0.012f), {1.0f, 0.95f, 0.75f, 0.95f * fade}, true);
    r.DrawPrimitive(PrimitiveKind::Box, Streak(from, t.to, 0.035f), {1.0f, 0.8f, 0.4f, 0.35f * fade}, true);
    drawn += 2;
  }
  for (const PuffFx& p : rings.puffs.items) {
    const float k = LifeUsed(p.born, kPuffLife, now);
    if (k < 0) continue;
    const Vec3 side = Across(p.normal);
    const Vec3 other = glm::cross(p.normal, side);
    const float grow = 1 - (1 - k) * (1 - k);  // fast out of the wall, then drifting
    for (uint32_t i = 0; i < 4; ++i) {
      // Each ball leaves the wall on its own slant and rises as it thins out.
      const Vec3 scatter = side * Jitter(p.seed, i * 3) + other * Jitter(p.seed, i * 3 + 1);
      const float out = 0.03f + (0.06f + 0.05f * static_cast<float>(i)) * grow;
      const Vec3 centre = p.at + p.normal * out + scatter * (0.05f + 0.14f * grow) + Math::Up * (0.12f * grow * k);
      const float radius = 0.04f + 0.015f * (1 + Jitter(p.seed, i * 3 + 2)) + (0.1f + 0.03f * static_cast<float>(i)) * grow;
      const float shade = 0.42f + 0.04f * static_cast<float>(i);
      r.DrawPrimitive(PrimitiveKind::Sphere, glm::translate(Mat4(1), centre) * glm::scale(Mat4(1), Vec3(radius * 2)),
                      {shade, shade, shade * 0.96f, 0.5f * (1 - k) * (1 - k)});
      ++drawn;
    }
  }
  for (const FlashFx& f : rings.flashes.items) {
    const float k = LifeUsed(f.born, kFlashLife, now);
    if (k < 0) continue;
    const Quat turn = Math::LookRotation(f.forward, std::abs(f.forward.y) < 0.99f ? Math::Up : Math::Right);
    const float s = f.size * (1.0f - 0.35f * k);
    const Mat4 base = glm::translate(Mat4(1), f.at + f.forward * (s * 0.45f)) * glm::mat4_cast(turn);
    r.DrawPrimitive(PrimitiveKind::Sphere, base * glm::scale(Mat4(1), Vec3(s * 0.55f, s * 0.55f, s)),
                    {1.0f, 0.75f, 0.3f, 0.85f}, true);
    r.DrawPrimitive(PrimitiveKind::Sphere, base * glm::scale(Mat4(1), Vec3(s * 0.28f, s * 0.28f, s * 0.6f)),
                    {1.0f, 1.0f, 0.85f, 1.0f}, true);
    drawn += 2;
  }
  return drawn;
}
