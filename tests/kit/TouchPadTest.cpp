// The on-screen controls: hidden until a touch, several fingers at once, a lifted finger ends its
// control, and the HUD's own buttons keep their presses over the touch areas.
#include <gtest/gtest.h>

#include "kit/TouchPad.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEventSystem.h"

namespace {
// A HUD laid out like a mission's at 1280 x 720: the pad first (beneath), then a pause button
// over the look area.
class TouchPadTest : public ::testing::Test {
 protected:
  // The pad component sits on the parent object, so switching its controls child off hides the
  // buttons without switching off the pad itself. The references are filled in before the first
  // Step, and that Step runs before a test sends a pointer.
  TouchPadTest() {
    SceneObject* hud = engine.CreateObject("HUD");
    hud->AddComponent<Canvas>();
    SceneObject* padObject = Element("TouchPad", hud, {0, 0}, {1, 1});
    controls = Element("Controls", padObject, {0, 0}, {1, 1});
    controls->SetActive(false);
    // On the 1280 wide screen the look area covers x from 640 to 1280 and the stick area x from 0
    // to about 427. The strip between them belongs to neither.
    look = Area("LookArea", controls, {0.5f, 0}, {1, 1});
    stick = Area("StickArea", controls, {0, 0}, {1.0f / 3, 1});
    // Both anchors are the stick area's lower left corner, so the ring's anchoredPosition is
    // measured from there with y going up. The tests compare it with finger positions that count y
    // from the top.
    SceneObject* base = Element("StickBase", stick->gameObject(), {0, 0}, {0, 0}, {180, 180});
    // The knob hangs from the ring's centre, so its anchoredPosition is its offset from that
    // centre. The ring is 180 wide, which leaves a radius of 90.
    SceneObject* knob = Element("StickKnob", base, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
    // Anchored to the lower right corner: 1280 - 90 = 1190 across and 720 - 150 = 570 down, which
    // is kFireAt. Move a button here and its constant below must move with it.
    fire = Element("btn_Fire", controls, {1, 0}, {1, 0}, {120, 90}, {-90, 150});
    fire->AddComponent<Image>();
    auto* fireButton = fire->AddComponent<Button>();
    SceneObject* jumpObject = Element("btn_Jump", controls, {1, 0}, {1, 0}, {100, 64}, {-90, 262});
    jumpObject->AddComponent<Image>();
    jump = jumpObject->AddComponent<TouchArea>();
    // Parented to the HUD after the pad, so it lies above the look area and gets the press first.
    // Its centre is 1280 - 44 = 1236 across and 40 down, as in kPauseAt.
    SceneObject* pauseObject = Element("btn_Pause", hud, {1, 1}, {1, 1}, {56, 56}, {-44, -40});
    pauseObject->AddComponent<Image>();
    pauseObject->AddComponent<Button>()->onClick.AddListener([this] { ++pauses; });
    SceneObject* zoomObject = Element("btn_Zoom", hud, {1, 0}, {1, 0}, {100, 56}, {-220, 140});
    zoomObject->AddComponent<Image>();
    zoom = zoomObject->AddComponent<Button>();

    pad = padObject->AddComponent<TouchPad>();
    pad->controls = controls;
    pad->stickArea = stick;
    pad->stickBase = base->GetComponent<RectTransform>();
    pad->stickKnob = knob->GetComponent<RectTransform>();
    pad->lookArea = look;
    pad->fireButtons = {Ref<Selectable>(fireButton)};
    pad->zoomButton = zoom;
    pad->jumpButton = jump;
    player = engine.CreateObject("Player")->AddComponent<InputState>();
    engine.Step();
  }

  // With the anchors apart the size is added to the span between them, so a zero size fills that
  // part of the parent. With the anchors together the size is the element's own width and height.
  SceneObject* Element(const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size = {0, 0},
                       Vec2 position = {0, 0}) {
    SceneObject* o = engine.CreateObject(name);
    o->transform()->SetParent(parent->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return o;
  }
  TouchArea* Area(const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax) {
    SceneObject* o = Element(name, parent, anchorMin, anchorMax);
    // Zero alpha keeps the area invisible while its rectangle still covers that part of the
    // screen.
    o->AddComponent<Image>()->color = {0, 0, 0, 0};
    return o->AddComponent<TouchArea>();
  }

  // Screen pixels, top-left origin, as fingers arrive.
  static constexpr Vec2 kStickAt{200, 500};
  static constexpr Vec2 kLookAt{900, 300};
  static constexpr Vec2 kFireAt{1190, 570};
  static constexpr Vec2 kJumpAt{1190, 458};
  static constexpr Vec2 kPauseAt{1236, 40};
  static constexpr Vec2 kZoomAt{1060, 580};
  UiEventSystem& Ui() { return UiEventSystem::Get(); }

  // Declared first, so it exists before the constructor body creates objects in it. The raw
  // pointers below point at objects that live in this engine.
  Engine engine;
  SceneObject* controls = nullptr;
  TouchArea* look = nullptr;
  TouchArea* stick = nullptr;
  TouchArea* jump = nullptr;
  SceneObject* fire = nullptr;
  Button* zoom = nullptr;
  TouchPad* pad = nullptr;
  InputState* player = nullptr;
  int pauses = 0;
};

TEST_F(TouchPadTest, HiddenUntilTheFirstTouchAndAMouseNeverShowsIt) {
  EXPECT_FALSE(controls->activeSelf());
  // Pointer 0 plays the mouse, while the other tests use ids from 1000 up for fingers. The drag
  // would push a visible stick to the right, so a moveX of 0 shows that the hidden one ignored it.
  Ui().PointerDown(kStickAt, 0);
  Ui().PointerMove(kStickAt + Vec2{60, 0}, 0);
  engine.Step();
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_FLOAT_EQ(player->moveX, 0) << "a hidden stick takes no mouse";
  Ui().PointerUp(kStickAt, 0);

  TouchPad::ForceShow(true);
  EXPECT_TRUE(controls->activeSelf());
  TouchPad::ForceShow(false);
  // Hiding is checked after a frame, whereas both ways of showing the controls are checked with no
  // frame in between.
  engine.Step();
  EXPECT_FALSE(controls->activeSelf());
  TouchPad::NoteTouch();
  EXPECT_TRUE(controls->activeSelf()) << "up at once, so the first touch lands on the controls";
}

TEST_F(TouchPadTest, TwoFingersMoveAndFireAtOnceAndEachLiftEndsItsOwn) {
  TouchPad::NoteTouch();
  Ui().PointerDown(kStickAt, 1000);
  Ui().PointerDown(kFireAt, 1001);
  // 45 pixels of the ring's 90 pixel radius give the half speed expected below.
  Ui().PointerMove(kStickAt + Vec2{45, 0}, 1000);
  engine.Step();
  EXPECT_FLOAT_EQ(player->moveX, 0.5f);
  EXPECT_FLOAT_EQ(player->moveY, 0);
  EXPECT_TRUE(player->fireHold);
  // The finger landed at 500 from the top, which is 720 - 500 = 220 from the bottom, where the
  // ring's anchor is.
  EXPECT_EQ(pad->stickBase->anchoredPosition, (Vec2{200, 220})) << "the ring comes to where the finger landed";

  Ui().PointerMove(kStickAt + Vec2{0, -300}, 1000);  // far up the screen: full speed forward, no more
  engine.Step();
  EXPECT_FLOAT_EQ(player->moveY, 1);
  // The finger is 300 pixels up but the knob stops at the radius of 90. Screen y falls on the way
  // up, while moveY and the knob's y rise.
  EXPECT_EQ(pad->stickKnob->anchoredPosition, (Vec2{0, 90}));

  Ui().PointerUp(kStickAt, 1000);
  engine.Step();
  EXPECT_FLOAT_EQ(player->moveY, 0);
  EXPECT_TRUE(player->fireHold) << "the other finger still holds fire";
  // With its finger gone the ring goes back to its resting place instead of staying where the
  // touch began.
  EXPECT_EQ(pad->stickBase->anchoredPosition, pad->stickRest);

  Ui().PointerUp(kFireAt, 1001);
  engine.Step();
  EXPECT_FALSE(player->fireHold);
}

TEST_F(TouchPadTest, LookDragTurnsOnceAndAButtonTapPressesOnce) {
  TouchPad::NoteTouch();
  Ui().PointerDown(kLookAt, 1000);
  Ui().PointerMove(kLookAt + Vec2{100, -40}, 1000);  // right and up
  Ui().PointerDown(kJumpAt, 1001);
  // The finger goes down and up before any frame runs. The press must still reach the player in
  // the next frame, or a quick tap would be lost.
  Ui().PointerUp(kJumpAt, 1001);
  engine.Step();
  EXPECT_FLOAT_EQ(player->lookX, 100 * pad->lookSpeed);
  // The finger moved by -40 in screen y, which is upward, and that counts as a positive lookY.
  EXPECT_FLOAT_EQ(player->lookY, 40 * pad->lookSpeed);
  EXPECT_TRUE(player->jumpPress);
  // No pointer moved since the last frame, so the travel already used must not be applied again.
  engine.Step();
  EXPECT_FLOAT_EQ(player->lookX, 0) << "a finger that rests turns nothing";
  EXPECT_FALSE(player->jumpPress);
}

TEST_F(TouchPadTest, TwoFingersMoveAndLookAtOnceAndASecondFingerOnTheLookAreaTakesNothing) {
  TouchPad::NoteTouch();
  Ui().PointerDown(kStickAt, 1000);
  Ui().PointerDown(kLookAt, 1001);
  Ui().PointerMove(kStickAt + Vec2{45, 0}, 1000);
  Ui().PointerMove(kLookAt + Vec2{20, 0}, 1001);
  engine.Step();
  EXPECT_FLOAT_EQ(player->moveX, 0.5f);
  EXPECT_FLOAT_EQ(player->lookX, 20 * pad->lookSpeed);

  // A third finger lands on the look area far from the first and drags: the view does not jump
  // to it, and the first finger's drag still turns by its own travel only.
  Ui().PointerDown(kLookAt + Vec2{200, 100}, 1002);
  Ui().PointerMove(kLookAt + Vec2{260, 100}, 1002);
  Ui().PointerMove(kLookAt + Vec2{30, 0}, 1001);
  Ui().PointerMove(kStickAt + Vec2{90, 0}, 1000);
  engine.Step();
  // The first finger went from 20 to 30, so only 10 counts in this frame. The third finger's 60
  // pixels add nothing.
  EXPECT_FLOAT_EQ(player->lookX, 10 * pad->lookSpeed);
  EXPECT_FLOAT_EQ(player->moveX, 1);

  // The third finger lifts: the look area is still the first finger's.
  Ui().PointerUp(kLookAt + Vec2{260, 100}, 1002);
  Ui().PointerMove(kLookAt + Vec2{40, 0}, 1001);
  engine.Step();
  EXPECT_TRUE(look->held());
  EXPECT_FLOAT_EQ(player->lookX, 10 * pad->lookSpeed);

  // The look finger lifts over the stick's side: the look area lets go, the stick does not.
  Ui().PointerUp(kStickAt + Vec2{0, 100}, 1001);
  engine.Step();
  EXPECT_FALSE(look->held());
  EXPECT_TRUE(stick->held());
  EXPECT_FLOAT_EQ(player->moveX, 1);
}

TEST_F(TouchPadTest, HudButtonsOverTheAreasKeepTheirPresses) {
  TouchPad::NoteTouch();
  Ui().PointerDown(kStickAt, 1000);
  Ui().PointerDown(kPauseAt, 1001);
  // The finger slips by a few pixels but stays inside the 56 pixel button, so this still counts as
  // one click.
  Ui().PointerMove(kPauseAt + Vec2{-4, 3}, 1001);
  Ui().PointerUp(kPauseAt + Vec2{-4, 3}, 1001);
  engine.Step();
  EXPECT_EQ(pauses, 1);
  EXPECT_FLOAT_EQ(player->lookX, 0) << "the press on pause is not a look drag";

  Ui().PointerDown(kZoomAt, 1002);  // the HUD's zoom button also aims down the sights
  Ui().PointerUp(kZoomAt, 1002);
  engine.Step();
  EXPECT_TRUE(player->zoomHold);
  // Each tap flips zoomHold, so a second tap is needed to let it go. Lifting the finger does not
  // end it.
  Ui().PointerDown(kZoomAt, 1002);
  Ui().PointerUp(kZoomAt, 1002);
  engine.Step();
  EXPECT_FALSE(player->zoomHold);
}

TEST_F(TouchPadTest, WhatFingersHoldIsLetGoWhenThePadGoes) {
  TouchPad::NoteTouch();
  Ui().PointerDown(kStickAt, 1000);
  Ui().PointerMove(kStickAt + Vec2{90, 0}, 1000);
  Ui().PointerDown(kFireAt, 1001);
  engine.Step();
  ASSERT_TRUE(player->fireHold);
  // No Step follows, so switching the pad off must itself release what the fingers held. Otherwise
  // the player would go on running and firing with no pad left to stop it.
  pad->gameObject()->SetActive(false);  // the mission ends with both fingers down
  EXPECT_FALSE(InputState::Current().fire);
  EXPECT_FLOAT_EQ(InputState::Current().moveX, 0);
}
}  // namespace
