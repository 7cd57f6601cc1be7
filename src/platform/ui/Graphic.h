// What a UI element shows: the base of Image, RawImage and Text. A graphic with
// `raycastTarget` takes presses: the top-most such graphic under the pointer decides where a
// press goes (its button, or nowhere when it belongs to none).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class Graphic : public Behaviour {
 public:
  Color color;
  bool raycastTarget = true;
};
