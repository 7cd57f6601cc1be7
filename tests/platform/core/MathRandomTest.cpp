// The random source's ranges and repeatability, and the maths helpers games lean on.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

TEST(RandomTest, IntegerRangeExcludesUpperEndFloatIncludesBoth) {
  Engine engine;
  Random::Seed(7);
  std::set<int> seen;
  // With 2000 draws from three values, each is practically certain to turn up, and the fixed seed
  // makes the result repeatable.
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 2000; ++i) {
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Engine engine;
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  Random::Seed(42);
  std::vector<int> b;
  for (int i = 0; i < 20; ++i) b.push_back(Random::Range(0, 1000));
  EXPECT_EQ(a, b);
  Random::Seed(43);
  std::vector<int> c;
  for (int i = 0; i < 20; ++i) c.push_back(Random::Range(0, 1000));
  EXPECT_NE(a, c);
}

TEST(RandomTest, EachEngineStartsFromSeedZero) {
  std::vector<uint32_t> first;
  {
    Engine engine;
    for (int i = 0; i < 4; ++i) first.push_back(Random::Next());
    // Changes the first engine's sequence just before it goes, so a seed carried over to the next
    // engine would show.
    Random::Seed(99);
  }
  Engine engine;
  std::vector<uint32_t> again;
  for (int i = 0; i < 4; ++i) again.push_back(Random::Next());
  EXPECT_EQ(again, first);
}

TEST(MathTest, AnglesAndSmoothing) {
  // `delta` is the shortest signed turn: 350 to 10 is -340, which wraps to 20. An exact half turn
  // comes out positive, and 540 counts as 180.
  struct Case { float from, to, delta; };
  for (Case c : {Case{0, 90, 90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{0, 540, 180}})
    EXPECT_NEAR(Math::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;

  float v = 0, x = 0;
  // `v` is the velocity that SmoothDamp updates and needs back on the next call, so it is reset
  // before the second run.
  for (int i = 0; i < 600; ++i) x = Math::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
  EXPECT_NEAR(x, 10, 1e-3f);
  float y = 0;
  v = 0;
  for (int i = 0; i < 600; ++i) {
    y = Math::SmoothDamp(y, 10, v, 0.3f, 1.0f / 60);
    ASSERT_LE(y, 10.0f) << "critically damped: no overshoot";
  }
  EXPECT_EQ(Math::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Math::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  // The factor 2 is clamped to 1, so the result stops at the end value.
  EXPECT_EQ(Math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);

  Quat q = Math::AngleAxis(90, {0, 1, 0});
  // A quarter turn about the y axis takes forward, +z, to +x.
  Vec3 f = q * Math::Forward;
  EXPECT_NEAR(f.x, 1, 1e-5f);
  Quat half = Math::Slerp(Math::Identity, q, 0.5f);
  EXPECT_NEAR(Math::Angle(Math::Identity, half), 45, 1e-3f);
  Quat look = Math::LookRotation({0, 0, -1});
  EXPECT_NEAR((look * Math::Forward).z, -1, 1e-5f);
}
