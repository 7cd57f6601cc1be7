// An ordered patrol route: the waypoint transforms a soldier walks back and forth along.
// Holds references only; the waypoint objects belong to the scene (usually children of the route).
#pragma once

#include <vector>

#include "platform/core/SceneObject.h"

class WaypointSet : public Behaviour {
 public:
  std::vector<Ref<Transform>> wayPoints;

  /// 0-based index of `waypoint` in the route, or -1 when it is not on it.
  int IndexOf(const Transform* waypoint) const;

  const char* TypeName() const override { return "WaypointSet"; }
};
