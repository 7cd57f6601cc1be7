#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace {
// PCG32 (O'Neill): small, fast, and the same sequence on every platform, which std:: engines'
// distributions do not promise.
struct Pcg32 {
  uint64_t state = 0x853c49e6748fea9bULL;
  uint64_t inc = 0xda3e39cb94b95bdbULL;

  uint32_t Next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  void Seed(uint64_t s) {
    state = 0;
    inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    Next();
    state += s;
    Next();
  }
};

// Each engine has its own source, seeded with 0 until the app or a test seeds it.
struct RandomSource {
  Pcg32 pcg;
  RandomSource() { pcg.Seed(0); }
};

Pcg32& Source() { return Engine::Get().Service<RandomSource>().pcg; }
}  // namespace

void Random::Seed(uint64_t seed) { Source().Seed(seed); }
uint32_t Random::Next() { return Source().Next(); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  uint64_t limit = (0x100000000ULL / span) * span;
  uint64_t r;
  do r = Next(); while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(Next() & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
