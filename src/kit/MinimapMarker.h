// A soldier's dot on the minimap overlay. The overlay draws every active marker at its object's
// position; a soldier's death removes the marker, so the dead vanish from the map at once.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class MinimapMarker : public Behaviour {
 public:
  Color color{0.9f, 0.15f, 0.1f, 1.0f};
  /// Diameter of the dot, in map units (metres of the level).
  float size = 1.5f;

  const char* TypeName() const override { return "MinimapMarker"; }
};
