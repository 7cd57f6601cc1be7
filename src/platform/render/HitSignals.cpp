// The rings of hit signals and their drawing: axis-aligned rectangles only (the renderer's flat
// shape), a marker made of squares that shrink outwards so it reads as a pointer.
#include "platform/render/HitSignals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace {
constexpr float kNever = -std::numeric_limits<float>::infinity();

struct Source {
  Vec3 from{0.0f};
  float born = kNever;
};

// The running engine's signals: a new engine starts with none.
struct Signals {
  std::array<Source, HitSignals::kMaxSources> sources{};
  int nextSource = 0;
  float flashBorn = kNever;
  float markerBorn = kNever;
};

Signals& State() { return Engine::Get().Service<Signals>(); }

float LifeUsed(float born, float life, float now) {
  const float age = now - born;
  if (!(age >= 0) || age >= life) return -1;
  return age / life;
}

void Square(Renderer& r, Vec2 centre, float size, glm::vec4 color) {
  r.DrawRect({centre.x - size * 0.5f, centre.y - size * 0.5f, size, size}, color);
}
}  // namespace

void HitSignals::PlayerHurt(Vec3 from, bool known) {
  Signals& signals = State();
  const float now = Time::time();
  signals.flashBorn = now;
  if (!known) return;
  Source& s = signals.sources[static_cast<size_t>(signals.nextSource)];
  signals.nextSource = (signals.nextSource + 1) % kMaxSources;
  s.from = from;
  s.born = now;
}

void HitSignals::HitConfirmed() { State().markerBorn = Time::time(); }

HitSignals::Counts HitSignals::Live(float now) {
  const Signals& signals = State();
  Counts c;
  for (const Source& s : signals.sources) c.sources += LifeUsed(s.born, kSourceLife, now) >= 0;
  c.flashes = LifeUsed(signals.flashBorn, kFlashLife, now) >= 0;
  c.markers = LifeUsed(signals.markerBorn, kMarkerLife, now) >= 0;
  return c;
}

HitSignals::Counts HitSignals::Live() { return Live(Time::time()); }

Vec2 HitSignals::EdgePoint(Vec3 eye, Quat view, Vec3 from, Vec2 screen) {
  // Only the bearing counts: a shooter above or below still shows where to turn.
  const Vec3 local = glm::inverse(view) * (from - eye);
  const float bearing = std::atan2(local.x, local.z);
  const Vec2 centre = screen * 0.5f;
  return {centre.x + std::sin(bearing) * screen.x * 0.44f, centre.y - std::cos(bearing) * screen.y * 0.36f};
}

int HitSignals::Draw(Renderer& r, int width, int height, Vec3 eye, Quat view) {
  const Signals& signals = State();
  const float now = Time::time();
  const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  const Vec2 centre = screen * 0.5f;
  const float unit = screen.y / 720.0f;
  int drawn = 0;

  if (const float k = LifeUsed(signals.flashBorn, kFlashLife, now); k >= 0) {
    // A faint red wash with a stronger rim.
    const float fade = 1 - k;
    r.DrawRect({0, 0, screen.x, screen.y}, {0.85f, 0.05f, 0.02f, 0.16f * fade});
    const float rim = 0.06f * screen.y;
    const glm::vec4 edge{0.85f, 0.02f, 0.0f, 0.22f * fade};
    r.DrawRect({0, 0, screen.x, rim}, edge);
    r.DrawRect({0, screen.y - rim, screen.x, rim}, edge);
    r.DrawRect({0, rim, rim, screen.y - 2 * rim}, edge);
    r.DrawRect({screen.x - rim, rim, rim, screen.y - 2 * rim}, edge);
    drawn += 5;
  }

  for (const Source& s : signals.sources) {
    const float k = LifeUsed(s.born, kSourceLife, now);
    if (k < 0) continue;
    const Vec2 at = EdgePoint(eye, view, s.from, screen);
    Vec2 out = at - centre;
    const float length = std::sqrt(out.x * out.x + out.y * out.y);
    out = length > 1e-3f ? out / length : Vec2{0, -1};
    // Full strength for most of its life, then fading out.
    const float alpha = 0.9f * std::min(1.0f, (1 - k) * 3);
    for (int i = 0; i < 5; ++i) {
      const float f = static_cast<float>(i);
      Square(r, at + out * ((f - 2) * 9 * unit), (16 - 2.6f * f) * unit, {0.95f, 0.12f, 0.08f, alpha});
      ++drawn;
    }
  }

  if (const float k = LifeUsed(signals.markerBorn, kMarkerLife, now); k >= 0) {
    // Four short diagonal arms around the crosshair, leaving its middle clear.
    const glm::vec4 white{1, 1, 1, 0.95f * (1 - k)};
    for (int sx : {-1, 1})
      for (int sy : {-1, 1})
        for (int i = 0; i < 3; ++i) {
          const float d = (15 + 4 * static_cast<float>(i)) * unit;
          Square(r, centre + Vec2{static_cast<float>(sx) * d, static_cast<float>(sy) * d}, 4.0f * unit, white);
          ++drawn;
        }
  }
  return drawn;
}
