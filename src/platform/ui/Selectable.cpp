// Buttons and sliders: their field declarations, usability, presses and values.
#include <algorithm>
#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"

SK_COMPONENT(Button, "Button") {
  f.Field("interactable", &Button::interactable);
  f.Field("normalColor", &Button::normalColor);
  f.Field("pressedColor", &Button::pressedColor);
  f.Field("disabledColor", &Button::disabledColor);
  f.Field("onClick", &Button::onClick);
}

SK_COMPONENT(Slider, "Slider") {
  f.Field("interactable", &Slider::interactable);
  f.Field("normalColor", &Slider::normalColor);
  f.Field("pressedColor", &Slider::pressedColor);
  f.Field("disabledColor", &Slider::disabledColor);
  f.Field("minValue", &Slider::minValue);
  f.Field("maxValue", &Slider::maxValue);
  f.Field("value", &Slider::value);
  f.Field("wholeNumbers", &Slider::wholeNumbers);
  f.Field("fillRect", &Slider::fillRect);
  f.Field("handleRect", &Slider::handleRect);
  f.Field("onValueChanged", &Slider::onValueChanged);
}

// Walks up the hierarchy on each call to combine the panel groups, so a group switched off above
// takes effect at once.
bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && PanelGroup::EffectAt(*gameObject()).interactable;
}

Color Selectable::CurrentTint() const {
  // Tested first, so a control that becomes unusable while held shows the disabled tint, not the
  // pressed one.
  if (!IsInteractable()) return disabledColor;
  return isPressed ? pressedColor : normalColor;
}

// True means the press was accepted, even when nothing is bound to onClick.
bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

float Slider::Clean(float v) const {
  // std::clamp needs its bounds in order, and minValue may be the larger of the two.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;  // a NaN from a damaged setting must not reach the listeners
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  float next = Clean(v);
  // Compared after cleaning, so dragging past an end or within one whole step fires nothing. It
  // also ends the recursion when a listener sets the same value again.
  if (next == value) return;
  // Stored before the event fires, so listeners that read the slider see the new value.
  value = next;
  UpdateVisuals();
  onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clean(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero when the range is empty.
  if (maxValue == minValue) return 0;
  // Also right for a reversed range: from 10 to 0, a value of 2 gives -8 / -10 = 0.8. The clamp
  // covers a `value` written directly, without SetValue.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

// Brings the loaded value into range and places the fill and handle, without telling listeners.
void Slider::Awake() { SetValueWithoutNotify(value); }

// The value jumps to the finger as soon as it lands, before any drag.
void Slider::OnPointerDown(Vec2 canvasPoint, int pointer) {
  if (TakeFinger(pointer)) DragTo(canvasPoint);
}

void Slider::OnPointerDrag(Vec2 canvasPoint, int pointer) {
  if (HeldBy(pointer)) DragTo(canvasPoint);
}

void Slider::OnPointerUp(Vec2, int pointer) { LetGo(pointer); }

// Maps the point across the slider's drawn width, scales included. With the left edge at 100 and a
// width of 200, x = 150 gives 0.25, which is 2.5 on a 0..10 range, or 3 with wholeNumbers.
void Slider::DragTo(Vec2 canvasPoint) {
  UiRect r = UiLayouts::Of(*gameObject()).CanvasRect();
  if (r.width <= 0) return;
  SetNormalizedValue(std::clamp((canvasPoint.x - r.x) / r.width, 0.0f, 1.0f));
}

// Only the horizontal anchors change. The fill stretches from its parent's left edge to t; the
// handle's anchors meet at t, so its width stays that of its sizeDelta.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin.x = t;
    handle->anchorMax.x = t;
  }
}
