// A spinning decoration: turns its object about one of its own axes by a fixed angle every frame.
#pragma once

#include "platform/core/Engine.h"
#include "platform/ui/NamedEnum.h"

enum class axis { x = 0, y = 1, z = 2 };
SK_NAMED_ENUM(axis, "x", "y", "z");

class Rotate : public Behaviour {
 public:
  axis _axis = axis::z;
  /// Degrees per frame. Deliberately not scaled by the frame time: the spin is per frame.
  float speed = 0;

  void Update() override;
};
