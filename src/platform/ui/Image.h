// A sprite stretched over the element's rectangle, tinted, and cut down by a fill amount
// (progress bars, radial timers).
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/Sprite.h"

enum class ImageFillMethod { None = 0, Horizontal, Vertical, Radial360 };
SK_NAMED_ENUM(ImageFillMethod, "None", "Horizontal", "Vertical", "Radial360");

class Image : public Graphic {
 public:
  /// Empty: a plain rectangle of `color`.
  SpriteRef sprite;
  ImageFillMethod fillMethod = ImageFillMethod::None;
  /// 0..1; only used with a fill method.
  float fillAmount = 1;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Keeps the sprite's shape, centred in the rectangle.
  bool preserveAspect = false;
};
