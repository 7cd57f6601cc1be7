// Raw input frames: a change is seen from the next frame on, down and up last one frame, and a
// release nobody asked about is not reported later.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"

namespace {
// Feeds key and pointer events through static functions and checks what the queries answer after
// each engine step. A fed event waits until the next step, which updates the held state and sets
// the down and up edges for that one frame. Input, cursor and touch-control state is static and so
// outlives an engine; creating a new Engine resets it, which keeps the tests apart.
class InputTest : public ::testing::Test {
 protected:
  Engine engine;
};
}  // namespace

TEST_F(InputTest, APressIsSeenFromTheNextFrameAndItsEdgeForOneFrame) {
  engine.Step();
  Input::PressKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "not in the frame it was fed in";
  engine.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  engine.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Input::ReleaseKey(KeyCode::Escape);
  engine.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  // The back key follows the release edge of Escape, so it is true in the same frame and gone in
  // the next.
  EXPECT_TRUE(TouchControls::BackKeyReleased());
  engine.Step();
  EXPECT_FALSE(TouchControls::BackKeyReleased());
}

TEST_F(InputTest, ATapIsBothDownAndUpInOneFrame) {
  Input::TapKey(KeyCode::Escape);
  engine.Step();
  // Press and release land in the same step: both edges are set while the held state ends up
  // false.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, AReleaseNobodyAskedAboutIsNotReportedInALaterFrame) {
  Input::TapKey(KeyCode::Escape);
  // The release edge belongs to the first of these frames and has lapsed by the fifth.
  engine.RunFrames(5);  // nothing reads the key in these frames
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(TouchControls::BackKeyReleased());
}

TEST_F(InputTest, PointerButtonsAndPositionFollowTheSameFrames) {
  Input::MovePointer({640, 360});
  Input::PressPointer(PointerButton::Left);
  EXPECT_EQ(Input::pointerPosition(), Vec2(0, 0));
  engine.Step();
  EXPECT_EQ(Input::pointerPosition(), Vec2(640, 360));
  EXPECT_TRUE(Input::GetPointerButtonDown(PointerButton::Left));
  EXPECT_FALSE(Input::GetPointerButton(PointerButton::Right));
  Input::ReleasePointer(PointerButton::Left);
  engine.Step();
  EXPECT_FALSE(Input::GetPointerButton(PointerButton::Left));
}

TEST_F(InputTest, KeysByNameForScriptsAndCursorSettings) {
  EXPECT_EQ(Input::KeyByName("Escape"), KeyCode::Escape);
  EXPECT_EQ(Input::KeyByName("Alpha3"), KeyCode::Alpha3);
  EXPECT_EQ(Input::KeyByName("F12"), KeyCode::F12);
  EXPECT_EQ(Input::KeyByName("Nope"), std::nullopt);
  // "None" gets the same answer as an unknown name, so a script cannot pick it as a key.
  EXPECT_EQ(Input::KeyByName("None"), std::nullopt);
  EXPECT_STREQ(Input::KeyName(KeyCode::Z), "Z");

  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible());
}

// Does without the fixture, because the first engine must be gone before the second is created.
TEST(InputEngines, WhatWasFedToAnEarlierEngineIsForgottenByTheNextOne) {
  {
    Engine first;
    first.RunFrames(10);
    Input::PressKey(KeyCode::Space);
    Input::MovePointer({640, 360});
    first.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // Fed after the last step, so it is still waiting when the first engine goes.
    Input::PressKey(KeyCode::Return);
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    TouchControls::SetPointerLock(true);
    TouchControls::SetPointerVisible(false);
    TouchControls::NoteTouch();
    TouchControls::SetForceShown(true);
  }
  Engine second;
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
  EXPECT_FALSE(TouchControls::pointerLocked());
  EXPECT_TRUE(TouchControls::pointerVisible());
  EXPECT_FALSE(TouchControls::layerWanted()) << "no touch seen, nothing forced";
  second.RunFrames(2);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::pointerPosition(), Vec2(0, 0));
  // The first engine reached frame 11. Running the second to frame 22 passes that number, so an
  // event held back for a frame count of the old engine would show up by now.
  second.RunFrames(20);
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}
