// The player's controls from the keyboard and mouse and from a script's names, as the player's
// InputState sees them: which key or name drives which control, held controls while held, presses
// for one frame, the movement directions and the weapon keys.
#include <gtest/gtest.h>

#include <string>

#include "kit/InputState.h"
#include "kit/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
// Tables pair each control with what drives it, and the tests loop over them instead of repeating
// code per control. A test sets the keyboard, mouse or script state, calls engine.Step() so that
// the player's InputState takes it in, and only then reads the player's fields. A second step
// without a release tells a held control from a press, as the first stays on and the second drops.
// InputState::Current() is shared by all tests in the process, so the fixture resets it on both
// sides of each one.
constexpr KeyCode kNoKey = KeyCode::None;
constexpr PointerButton kNoButton = PointerButton::Count;

struct Binding {
  const char* name;  // in scripts
  KeyCode key;
  PointerButton pointer;
  // A pointer to member lets one loop read a different flag for each row, as player->*b.field.
  bool InputState::*field;
  bool held;  // on while held (else a press seen for one frame)
};

// A control with two keys has a row for each, so both are tried on their own. previousWeapon has
// neither key nor button and is reached by the script test alone.
const Binding kBindings[] = {
    {"fire", kNoKey, PointerButton::Left, &InputState::fireHold, true},
    {"use", KeyCode::F, kNoButton, &InputState::useHold, true},
    {"zoom", kNoKey, PointerButton::Right, &InputState::zoomHold, true},
    {"sprint", KeyCode::LeftShift, kNoButton, &InputState::sprintHold, true},
    {"sprint", KeyCode::RightShift, kNoButton, &InputState::sprintHold, true},
    {"leanLeft", KeyCode::Q, kNoButton, &InputState::leanLeftHold, true},
    {"leanRight", KeyCode::E, kNoButton, &InputState::leanRightHold, true},
    {"reload", KeyCode::R, kNoButton, &InputState::reloadPress, false},
    {"jump", KeyCode::Space, kNoButton, &InputState::jumpPress, false},
    {"crouch", KeyCode::C, kNoButton, &InputState::crouchPress, false},
    {"crouch", KeyCode::LeftControl, kNoButton, &InputState::crouchPress, false},
    {"prone", KeyCode::Z, kNoButton, &InputState::pronePress, false},
    {"nextWeapon", KeyCode::Tab, kNoButton, &InputState::selectNextPress, false},
    {"previousWeapon", kNoKey, kNoButton, &InputState::selectPrevPress, false},
    {"medicalKit", KeyCode::H, kNoButton, &InputState::medicalKitPress, false},
    {"pause", KeyCode::P, kNoButton, &InputState::pausePress, false},
};

struct Direction {
  const char* name;
  KeyCode keys[2];
  // The movement expected on each axis while this direction is the only one held.
  float moveX, moveY;
};

const Direction kDirections[] = {
    {"forward", {KeyCode::W, KeyCode::UpArrow}, 0, 1},
    {"back", {KeyCode::S, KeyCode::DownArrow}, 0, -1},
    {"right", {KeyCode::D, KeyCode::RightArrow}, 1, 0},
    {"left", {KeyCode::A, KeyCode::LeftArrow}, -1, 0},
};

class ControlsTest : public testing::Test {
 protected:
  ControlsTest() {
    // Cleared before the player exists, so that its first step cannot pick up controls left by an
    // earlier test.
    InputState::Current() = {};
    player = engine.CreateObject("Player")->AddComponent<InputState>();
    engine.Step();
  }
  ~ControlsTest() override { InputState::Current() = {}; }

  // Sets whichever device the row names. Nothing reaches the player until the next engine.Step().
  void Hold(const Binding& b, bool down) {
    if (b.key != kNoKey) down ? Input::PressKey(b.key) : Input::ReleaseKey(b.key);
    if (b.pointer != kNoButton) down ? Input::PressPointer(b.pointer) : Input::ReleasePointer(b.pointer);
  }

  Engine engine;
  InputState* player = nullptr;
};

TEST_F(ControlsTest, EachKeyAndPointerButtonDrivesItsControl) {
  for (const Binding& b : kBindings) {
    if (b.key == kNoKey && b.pointer == kNoButton) continue;
    SCOPED_TRACE(std::string(b.name) + " from " + Input::KeyName(b.key));
    Hold(b, true);
    engine.Step();
    EXPECT_TRUE(player->*b.field);
    // The key is still down here, so this step shows whether the control follows the key or only
    // its going down.
    engine.Step();
    EXPECT_EQ(player->*b.field, b.held) << "held while held; a press is seen in one frame only";
    Hold(b, false);
    engine.Step();
    EXPECT_FALSE(player->*b.field);
  }
}

TEST_F(ControlsTest, EachScriptNameDrivesItsControl) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.name);
    // SetControl returns false for a name it does not know, so a misspelt row stops the test here.
    ASSERT_TRUE(ScriptRunner::SetControl(b.name, true));
    engine.Step();
    EXPECT_TRUE(player->*b.field);
    engine.Step();
    EXPECT_EQ(player->*b.field, b.held);
    // Switching off must be accepted for presses too, though their flag has already dropped by
    // itself.
    ASSERT_TRUE(ScriptRunner::SetControl(b.name, false));
    engine.Step();
    EXPECT_FALSE(player->*b.field);
  }
  EXPECT_FALSE(ScriptRunner::SetControl("crouchHold", true)) << "the InputState's own names are not the script's";
  EXPECT_FALSE(ScriptRunner::SetControl("next", true)) << "nor the tape's";
}

TEST_F(ControlsTest, DirectionsMoveFromEitherKeyOrAScriptAndOppositeKeysCancel) {
  for (const Direction& d : kDirections) {
    SCOPED_TRACE(d.name);
    for (KeyCode key : d.keys) {
      Input::PressKey(key);
      engine.Step();
      EXPECT_EQ(player->moveX, d.moveX) << Input::KeyName(key);
      EXPECT_EQ(player->moveY, d.moveY) << Input::KeyName(key);
      // Released before the next key goes down, so each key is seen to move the player without
      // help from its twin.
      Input::ReleaseKey(key);
    }
    ASSERT_TRUE(ScriptRunner::SetControl(d.name, true));
    engine.Step();
    EXPECT_EQ(player->moveX, d.moveX);
    EXPECT_EQ(player->moveY, d.moveY);
    ASSERT_TRUE(ScriptRunner::SetControl(d.name, false));
    engine.Step();
    EXPECT_EQ(player->moveX, 0);
    EXPECT_EQ(player->moveY, 0);
  }
  // W gives +1 and DownArrow -1 on moveY, which add up to 0 even though they come from different
  // key pairs. D shows that the cancelling leaves the other axis alone.
  Input::PressKey(KeyCode::W);
  Input::PressKey(KeyCode::DownArrow);
  Input::PressKey(KeyCode::D);
  engine.Step();
  EXPECT_EQ(player->moveY, 0);
  EXPECT_EQ(player->moveX, 1);
}

TEST_F(ControlsTest, NumberKeysDrawTheCatalogueWeaponsSlots) {
  const KeyCode digits[] = {KeyCode::Alpha1, KeyCode::Alpha5, KeyCode::Alpha9};
  // The slot is the digit plus 2: key 1 draws slot 3, key 5 slot 7 and key 9 slot 11.
  const int slots[] = {3, 7, 11};
  for (int i = 0; i < 3; ++i) {
    Input::PressKey(digits[i]);
    engine.Step();
    EXPECT_EQ(player->selectWeapon, slots[i]) << Input::KeyName(digits[i]);
    engine.Step();
    // The key is still down, yet the field is back at -1, which stands for no choice because slots
    // are not negative.
    EXPECT_EQ(player->selectWeapon, -1) << "a press, for one frame";
    Input::ReleaseKey(digits[i]);
  }
}
}  // namespace
