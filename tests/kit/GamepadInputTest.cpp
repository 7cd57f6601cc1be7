// A game controller as the player's controls: which button does what, the sticks' dead zone and
// look speed, and that the pad only writes what it changed and lets go outside a mission.
#include <gtest/gtest.h>

#include "kit/GamepadInput.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;

struct ButtonCase {
  GamepadButton button;
  bool InputControls::*control;
  bool held;  // stays on while the button is down (else a press of one step)
};

TEST(GamepadInputTest, EachButtonDrivesItsControl) {
  const ButtonCase cases[] = {
      {GamepadButton::A, &InputControls::jump, false},
      {GamepadButton::B, &InputControls::crouch, false},
      {GamepadButton::X, &InputControls::reload, false},
      {GamepadButton::Y, &InputControls::nextWeapon, false},
      {GamepadButton::DPadUp, &InputControls::medicalKit, false},
      {GamepadButton::Start, &InputControls::pause, false},
      {GamepadButton::LeftStick, &InputControls::sprint, true},
      {GamepadButton::LeftShoulder, &InputControls::leanLeft, true},
      {GamepadButton::RightShoulder, &InputControls::leanRight, true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    GamepadInput pad;
    InputControls controls;
    pad.SetButton(c.button, true);
    pad.BeforeStep(controls, true, kStep);
    EXPECT_TRUE(controls.*c.control);
    InputControls next;  // presses are taken by the frame; a held control is written once and left
    pad.BeforeStep(next, true, kStep);
    EXPECT_FALSE(next.*c.control) << "nothing new to write while the button stays down";
    pad.SetButton(c.button, false);
    controls.*c.control = c.held;
    pad.BeforeStep(controls, true, kStep);
    EXPECT_FALSE(controls.*c.control) << "a held control is let go with its button";
  }
  // The back key is the window's (it feeds Escape); Guide and the rest do nothing in play.
  for (GamepadButton idle : {GamepadButton::Back, GamepadButton::Guide, GamepadButton::DPadDown}) {
    GamepadInput pad;
    InputControls controls;
    pad.SetButton(idle, true);
    pad.BeforeStep(controls, true, kStep);
    EXPECT_TRUE(controls == InputControls{}) << static_cast<int>(idle);
  }
}

TEST(GamepadInputTest, TriggersFireAndZoomWithoutChatterNearTheThreshold) {
  GamepadInput pad;
  InputControls c;
  pad.SetAxis(GamepadAxis::TriggerRight, 0.45f);
  pad.SetAxis(GamepadAxis::TriggerLeft, 0.8f);
  pad.BeforeStep(c, true, kStep);
  EXPECT_FALSE(c.fire);
  EXPECT_TRUE(c.zoom);
  pad.SetAxis(GamepadAxis::TriggerRight, 0.6f);
  pad.BeforeStep(c, true, kStep);
  EXPECT_TRUE(c.fire);
  pad.SetAxis(GamepadAxis::TriggerRight, 0.45f);
  pad.BeforeStep(c, true, kStep);
  EXPECT_TRUE(c.fire) << "easing off a little keeps firing";
  pad.SetAxis(GamepadAxis::TriggerRight, 0.1f);
  pad.SetAxis(GamepadAxis::TriggerLeft, 0);
  pad.BeforeStep(c, true, kStep);
  EXPECT_FALSE(c.fire);
  EXPECT_FALSE(c.zoom);
}

TEST(GamepadInputTest, DeadZoneCentresSmallTiltsAndStretchesTheRest) {
  struct Case {
    Vec2 in, out;
  };
  const Case cases[] = {
      {{0.15f, 0}, {0, 0}},     {{0.1f, -0.1f}, {0, 0}},  {{0.2f, 0}, {0, 0}},
      {{0.6f, 0}, {0.5f, 0}},   {{0, -1}, {0, -1}},       {{0.6f, 0.8f}, {0.6f, 0.8f}},
      {{0.9f, 0.9f}, {0.70710677f, 0.70710677f}},  // a corner is no faster than a side
  };
  for (const Case& c : cases) {
    Vec2 got = GamepadInput::ApplyDeadZone(c.in);
    EXPECT_NEAR(got.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
    EXPECT_NEAR(got.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
  }
}

TEST(GamepadInputTest, SticksMoveForwardAndLookAtTheirRatePerStep) {
  GamepadInput pad;
  InputControls c;
  pad.SetAxis(GamepadAxis::LeftY, -1);  // pushed away from the player
  pad.SetAxis(GamepadAxis::RightX, 1);
  pad.SetAxis(GamepadAxis::RightY, -1);
  float turned = 0, raised = 0;
  for (int i = 0; i < 60; ++i) {
    c.lookX = c.lookY = 0;  // the frame takes the deltas
    pad.BeforeStep(c, true, kStep);
    turned += c.lookX;
    raised += c.lookY;
  }
  EXPECT_FLOAT_EQ(c.moveY, 1);
  EXPECT_FLOAT_EQ(c.moveX, 0);
  // Full tilt along both axes is clamped to one unit of tilt, split evenly.
  EXPECT_NEAR(turned, GamepadInput::kLookRate * 0.70710677f, 1e-3f);
  EXPECT_NEAR(raised, GamepadInput::kLookRate * 0.70710677f, 1e-3f) << "stick up looks up";

  pad.SetAxis(GamepadAxis::RightY, 0);
  pad.SetAxis(GamepadAxis::RightX, 0.6f);  // half way out of the dead zone: a quarter of the rate
  c.lookX = 0;
  pad.BeforeStep(c, true, kStep);
  EXPECT_NEAR(c.lookX, GamepadInput::kLookRate * 0.25f * kStep, 1e-5f);
}

TEST(GamepadInputTest, ACentredStickLeavesOtherSourcesMovementAlone) {
  GamepadInput pad;
  InputControls c;
  c.moveX = 0.7f;  // the touch stick or a script
  c.fire = true;
  pad.BeforeStep(c, true, kStep);
  EXPECT_FLOAT_EQ(c.moveX, 0.7f);
  EXPECT_TRUE(c.fire);
}

TEST(GamepadInputTest, OutsideAMissionNothingPilesUpAndHeldControlsLetGo) {
  GamepadInput pad;
  InputControls c;
  pad.SetAxis(GamepadAxis::LeftX, 1);
  pad.SetAxis(GamepadAxis::TriggerRight, 1);
  pad.BeforeStep(c, true, kStep);
  ASSERT_TRUE(c.fire);
  pad.SetAxis(GamepadAxis::RightX, 1);
  pad.SetButton(GamepadButton::Start, true);
  pad.BeforeStep(c, false, kStep);  // the mission ended: the menu is up
  EXPECT_FALSE(c.fire);
  EXPECT_FLOAT_EQ(c.moveX, 0);
  EXPECT_FLOAT_EQ(c.lookX, 0);
  EXPECT_FALSE(c.pause) << "a press in the menu is not saved for the next mission";
  pad.BeforeStep(c, true, kStep);
  EXPECT_FALSE(c.pause);
  EXPECT_TRUE(c.fire) << "back in a mission, the trigger still held fires again";

  pad.ReleaseAll();  // unplugged
  pad.BeforeStep(c, true, kStep);
  EXPECT_FALSE(c.fire);
  EXPECT_FLOAT_EQ(c.moveX, 0);
}
}  // namespace
