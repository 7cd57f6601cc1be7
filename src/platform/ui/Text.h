// A text label drawn with the bundled font, `fontSize` in reference pixels, placed in the
// element's rectangle by `alignment` and wrapped to its width.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/NamedEnum.h"

enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
SK_NAMED_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

class Text : public Graphic {
 public:
  Text() {
    color = Color{0.196f, 0.196f, 0.196f, 1};
    raycastTarget = false;  // labels do not swallow presses meant for what lies under them
  }
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  /// Breaks lines to the rectangle's width; off, a line runs on past the edge.
  bool wrap = true;
  /// A dark copy one pixel down and right, for labels over the 3D view.
  bool shadow = false;
};
