// A slider from `minValue` to `maxValue`. SetValue clamps (and rounds with `wholeNumbers`) and
// fires `onValueChanged` when the value changes; dragging on it sets the value from the pointer.
// The fill and handle rectangles, if set, follow the value.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  /// The current value; change it through SetValue so that listeners hear of it.
  float value = 0;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  void SetValue(float v);
  /// Sets the value without firing `onValueChanged` (loading a stored setting).
  void SetValueWithoutNotify(float v);
  /// The value as 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Awake() override;
  void LateUpdate() override { UpdateVisuals(); }
  /// The first finger on the slider moves it until it lifts; a second finger is ignored.
  void OnPointerDown(Vec2 canvasPoint, int pointer) override;
  void OnPointerDrag(Vec2 canvasPoint, int pointer) override;
  void OnPointerUp(Vec2 canvasPoint, int pointer) override;
  /// Moves the fill and handle to the value.
  void UpdateVisuals();

 private:
  float Clean(float v) const;
  void DragTo(Vec2 canvasPoint);
};
