/*
 * Turns what the UI's pointer callbacks gathered into writes on the shared player controls. Touch
 * areas add up drags and presses between steps; at each input read the system calls Feed on its
 * registered pads, which drains those counters. Held controls are compared with what the pad last
 * sent and written only on a change, while look drags are added to what is already there. Pads
 * register in OnEnable and leave in OnDisable, which also takes back what they held.
 */
#include "kit/TouchPad.h"

#include <algorithm>
#include <cmath>

#include "kit/Controls.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(TouchArea, "TouchArea") {
  f.Field("interactable", &TouchArea::interactable);
  f.Field("normalColor", &TouchArea::normalColor);
  f.Field("pressedColor", &TouchArea::pressedColor);
  f.Field("disabledColor", &TouchArea::disabledColor);
}

SK_COMPONENT(TouchPad, "TouchPad") {
  f.Field("controls", &TouchPad::controls);
  f.Field("stickArea", &TouchPad::stickArea);
  f.Field("stickBase", &TouchPad::stickBase);
  f.Field("stickKnob", &TouchPad::stickKnob);
  f.Field("stickRest", &TouchPad::stickRest);
  f.Field("stickRadius", &TouchPad::stickRadius);
  f.Field("lookArea", &TouchPad::lookArea);
  f.Field("lookSpeed", &TouchPad::lookSpeed);
  f.Field("fireButtons", &TouchPad::fireButtons);
  f.Field("zoomButton", &TouchPad::zoomButton);
  f.Field("jumpButton", &TouchPad::jumpButton);
  f.Field("crouchButton", &TouchPad::crouchButton);
  f.Field("reloadButton", &TouchPad::reloadButton);
  f.Field("switchButton", &TouchPad::switchButton);
}

// ------------------------------------------------------------------------------------ TouchArea

Vec2 TouchArea::TakeMoved() {
  Vec2 m = moved_;
  moved_ = {0, 0};
  return m;
}

int TouchArea::TakePresses() {
  int n = presses_;
  presses_ = 0;
  return n;
}

// Both points start at the landing spot, so a press without a drag gives the stick a zero offset
// and the first drag is not measured from the previous touch.
void TouchArea::OnPointerDown(Vec2 p, int pointer) {
  if (!TakeFinger(pointer)) return;
  downPoint = point = p;
  ++presses_;
}

void TouchArea::OnPointerDrag(Vec2 p, int pointer) {
  if (!HeldBy(pointer)) return;
  // Several drag events between two reads add up: x going from 100 to 104 to 110 leaves 10.
  moved_ += p - point;
  point = p;
}

void TouchArea::OnPointerUp(Vec2, int pointer) { LetGo(pointer); }

// Drops input not yet taken, so it cannot act when the area is enabled again.
void TouchArea::OnDisable() {
  Selectable::OnDisable();
  moved_ = {0, 0};
  presses_ = 0;
}

// ------------------------------------------------------------------------------------- TouchPad

namespace {
TouchPadSystem* PadSystem() { return Engine::Exists() ? Engine::Get().FindSystem<TouchPadSystem>() : nullptr; }
}  // namespace

// The flag is set before the sync because each pad reads the wanted state back from TouchControls.
void TouchPad::ForceShow(bool show) {
  TouchControls::SetForceShown(show);
  if (TouchPadSystem* s = PadSystem()) s->SyncShown();
}

void TouchPad::NoteTouch() {
  TouchControls::NoteTouch();
  if (TouchPadSystem* s = PadSystem()) s->SyncShown();
}

void TouchPad::OnEnable() {
  Engine::Get().GetSystem<TouchPadSystem>().Add(this);
  SyncShown();
  ListenToZoom();
}

void TouchPad::ListenToZoom() {
  // The HUD's zoom button toggles the zoom HUD; on a touch screen it is also the only way to aim
  // down the sights, so the same press flips the sight zoom here.
  Button* zoom = zoomButton.Get();
  // Feed calls this every step; without the early return each call would add another listener and
  // one press would toggle several times. The old listener must go before its id is overwritten
  // below.
  if (!zoom || listenedZoom_ == zoom) return;
  if (Button* old = listenedZoom_.Get()) old->onClick.RemoveListener(zoomListener_);
  zoomListener_ = zoom->onClick.AddListener([this] { zoomOn_ = !zoomOn_; });
  listenedZoom_ = zoom;
}

void TouchPad::OnDisable() {
  if (TouchPadSystem* s = PadSystem()) s->Remove(this);
  // The controls are process-wide: what a finger held must not outlive the mission.
  Release(InputState::Current());
  // The listener captures this pad, so it must not stay on a button that outlives it.
  if (Button* zoom = listenedZoom_.Get()) zoom->onClick.RemoveListener(zoomListener_);
  listenedZoom_.Reset();
  zoomListener_ = 0;
  zoomOn_ = false;
}

void TouchPad::SyncShown() {
  SceneObject* layer = controls.Get();
  if (!layer) return;
  const bool want = TouchControls::layerWanted();
  if (layer->activeSelf() != want) layer->SetActive(want);
}

// Clears only the controls this pad last sent as active; the others keep what other devices wrote.
void TouchPad::Release(InputControls& c) {
  if (sentMove_ != Vec2{0, 0}) c.moveX = c.moveY = 0;
  if (sentFire_) c.fire = false;
  if (sentZoom_) c.zoom = false;
  sentMove_ = {0, 0};
  sentFire_ = sentZoom_ = false;
}

void TouchPad::PlaceStick(Vec2 offset, bool held) {
  RectTransform* base = stickBase.Get();
  if (!base) return;
  if (held) {
    // downPoint is in canvas space, but the ring is placed from the area's corner: a finger at
    // (300, 250) in an area starting at (100, 50) puts it at (200, 200).
    if (TouchArea* area = stickArea.Get()) base->anchoredPosition = area->downPoint - UiLayouts::Of(*area->gameObject()).CanvasRect().min();
  } else {
    base->anchoredPosition = stickRest;
  }
  if (RectTransform* knob = stickKnob.Get()) knob->anchoredPosition = offset;
}

void TouchPad::Feed(InputControls& c) {
  SyncShown();
  ListenToZoom();

  Vec2 move{0, 0};
  TouchArea* stick = stickArea.Get();
  if (stick && stick->held() && stickRadius > 0) {
    Vec2 offset = stick->point - stick->downPoint;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // With a radius of 90, a drag of (120, 0) is cut to (90, 0) and moves at 1; a drag of (45, 0)
    // moves at 0.5.
    if (length > stickRadius) offset *= stickRadius / length;
    move = offset / stickRadius;
    PlaceStick(offset, true);
  } else {
    PlaceStick({0, 0}, false);
  }
  if (stick) stick->TakePresses();
  // Lifting the finger makes the values differ once, so one zero is written and the axes are then
  // left alone.
  if (move != sentMove_) {
    c.moveX = move.x;
    c.moveY = move.y;
    sentMove_ = move;
  }

  if (TouchArea* look = lookArea.Get()) {
    const Vec2 drag = look->TakeMoved();
    look->TakePresses();
    // Canvas y grows upwards, so dragging up looks up.
    c.lookX += drag.x * lookSpeed;
    c.lookY += drag.y * lookSpeed;
  }

  bool fire = false;
  // A button that stops being interactable while held counts as released.
  for (const auto& b : fireButtons)
    if (Selectable* s = b.Get()) fire = fire || (s->isPressed && s->IsInteractable());
  if (fire != sentFire_) {
    c.fire = fire;
    sentFire_ = fire;
  }
  if (zoomOn_ != sentZoom_) {
    c.zoom = zoomOn_;
    sentZoom_ = zoomOn_;
  }

  for (const Control& k : Controls::All()) {
    TouchArea* button = k.touchButton ? (this->*k.touchButton).Get() : nullptr;
    // Taps merge within a step: two presses are drained together and Hold is called once.
    if (button && button->TakePresses() > 0) Controls::Hold(c, k, true);
  }
}

// ------------------------------------------------------------------------------- TouchPadSystem

void TouchPadSystem::ReadInput() {
  // Drops references whose pad is gone.
  pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [](const Ref<TouchPad>& p) { return !p; }), pads_.end());
  auto pads = pads_;  // a pad may go while another feeds
  for (auto& p : pads)
    if (TouchPad* pad = p.Get()) pad->Feed(InputState::Current());
}

// A pad listed twice would be fed twice per step, so a repeated Add does nothing.
void TouchPadSystem::Add(TouchPad* pad) {
  for (auto& p : pads_)
    if (p == pad) return;
  pads_.emplace_back(pad);
}

void TouchPadSystem::Remove(TouchPad* pad) {
  pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [&](const Ref<TouchPad>& p) { return !p || p == pad; }),
              pads_.end());
}

void TouchPadSystem::SyncShown() {
  for (auto& p : pads_)
    if (TouchPad* pad = p.Get()) pad->SyncShown();
}
