/*
 * Makes six vibrator calls, the last one after the rumble hook is taken away, and compares the
 * recorded calls with the lengths the hook was given.
 */
#include "platform/services/Vibrator.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

TEST(VibratorTest, RecordsEveryCallAndDrivesTheRumbleHook) {
  Engine engine;
  std::vector<long> rumbles;
  Vibrator::SetRumbleHook([&](long ms) { rumbles.push_back(ms); });

  Vibrator::Vibrate(20);
  Vibrator::Vibrate();
  Vibrator::Vibrate(-5);
  Vibrator::Vibrate({100, 30, 50, 40}, -1);
  Vibrator::Cancel();
  Vibrator::SetRumbleHook({});
  Vibrator::Vibrate(10);  // no hook: recorded only

  const auto& calls = Vibrator::Calls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].milliseconds, 20);
  EXPECT_EQ(calls[1].milliseconds, Vibrator::kShortPulseMs);
  EXPECT_EQ(calls[2].milliseconds, 0);
  EXPECT_EQ(calls[3].kind, Vibrator::Call::Kind::Pattern);
  EXPECT_EQ(calls[3].pattern, (std::vector<long>{100, 30, 50, 40}));
  EXPECT_EQ(calls[4].kind, Vibrator::Call::Kind::Cancel);
  // The pattern arrives as one length, 30 + 40 = 70, leaving out the 100 and the 50. The negative
  // length and the cancel both arrive as 0.
  EXPECT_EQ(rumbles, (std::vector<long>{20, Vibrator::kShortPulseMs, 0, 70, 0}));
}

}  // namespace
