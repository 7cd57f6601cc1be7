// Moving a UI rectangle over game time: arrival, easing in between, pausing, replacing and
// cancelling moves, destroyed rectangles.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace {
class TweenTest : public ::testing::Test {
 protected:
  Engine engine;
  // Built from the engine, so it must stay declared after it.
  RectTransform* rect = engine.CreateObject("Panel")->AddComponent<RectTransform>();
};
}  // namespace

TEST_F(TweenTest, ArrivesAfterItsTimeAndRunsTheCompletionOnce) {
  rect->anchoredPosition = {-1280, 0};
  int completed = 0;
  Tweens::Move(rect, {0, 0}, 0.5f, EaseType::linear, [&] { ++completed; });
  // Frames last a sixtieth of a second, so 15 of them cover half of the 0.5 s move: from -1280 to
  // -640.
  engine.RunFrames(15);  // a quarter second
  EXPECT_NEAR(rect->anchoredPosition.x, -640.0f, 1e-2f) << "linear: half way after half the time";
  EXPECT_EQ(completed, 0);
  engine.RunFrames(15);
  EXPECT_EQ(rect->anchoredPosition, Vec2(0, 0));
  EXPECT_EQ(completed, 1);
  // Further frames after arrival would show a completion that ran again.
  engine.RunFrames(10);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EasingShapesThePathAndBackOvershootsBeforeSettling) {
  rect->anchoredPosition = {0, -720};
  Tweens::Move(rect, {0, 0}, 1.0f, EaseType::easeOutBack);
  float highest = -1e9f;
  for (int i = 0; i < 60; ++i) {
    engine.Step();
    // The peak is tracked on every frame because the end position alone would not show the
    // overshoot. Half way through, the curve is at about 1.088, which puts y near 63, above the
    // target of 0.
    highest = std::max(highest, rect->anchoredPosition.y);
  }
  EXPECT_GT(highest, 1.0f) << "out-back passes its target on the way";
  EXPECT_EQ(rect->anchoredPosition, Vec2(0, 0));
}

TEST_F(TweenTest, StandsStillWhileTheGameIsPaused) {
  Tweens::Move(rect, {100, 0}, 0.5f, EaseType::linear);
  engine.RunFrames(6);
  const Vec2 before = rect->anchoredPosition;
  Time::SetTimeScale(0);
  // Two seconds of frames, four times the length of the move, so any progress during the pause
  // would show.
  engine.RunFrames(120);
  EXPECT_EQ(rect->anchoredPosition, before);
  Time::SetTimeScale(1);
  // The move had used 0.1 s of its 0.5 s, so these 30 frames are more than the 0.4 s still to go.
  engine.RunFrames(30);
  EXPECT_EQ(rect->anchoredPosition, Vec2(100, 0));
}

TEST_F(TweenTest, ANewMoveReplacesTheRunningOneAndCancelStopsWhereItIs) {
  bool firstCompleted = false;
  Tweens::Move(rect, {100, 0}, 0.5f, EaseType::linear, [&] { firstCompleted = true; });
  engine.RunFrames(15);
  Tweens::Move(rect, {0, 50}, 0.25f, EaseType::linear);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  // This would also have covered the 0.25 s the first move had left, so its completion would have
  // run had it not been replaced.
  engine.RunFrames(30);
  EXPECT_EQ(rect->anchoredPosition, Vec2(0, 50));
  EXPECT_FALSE(firstCompleted);

  TweenId id = Tweens::Move(rect, {500, 50}, 1.0f, EaseType::linear, [&] { firstCompleted = true; });
  engine.RunFrames(30);
  EXPECT_TRUE(Tweens::Cancel(id));
  const Vec2 stopped = rect->anchoredPosition;
  engine.RunFrames(60);
  EXPECT_EQ(rect->anchoredPosition, stopped);
  EXPECT_FALSE(firstCompleted);
  // The id is spent after the first cancel, so a second one reports that there was nothing to
  // stop.
  EXPECT_FALSE(Tweens::Cancel(id));
}

TEST_F(TweenTest, ACompletionMayStartTheNextMoveAndADestroyedRectangleIsDropped) {
  // The completion starts a move on the same rectangle while its own is just ending. Each takes
  // about 6 frames, so 20 frames are enough for both.
  Tweens::Move(rect, {10, 0}, 0.1f, EaseType::linear, [&] { Tweens::Move(rect, {10, 10}, 0.1f, EaseType::linear); });
  engine.RunFrames(20);
  EXPECT_EQ(rect->anchoredPosition, Vec2(10, 10));

  bool completed = false;
  Tweens::Move(rect, {0, 0}, 0.5f, EaseType::linear, [&] { completed = true; });
  Destroy(rect->gameObject());
  engine.RunFrames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // A missing rectangle gives the id 0 instead of a running move.
  EXPECT_EQ(Tweens::Move(nullptr, {1, 1}, 1.0f, EaseType::linear), 0u);
}
