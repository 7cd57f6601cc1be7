/*
 * Registers the route's waypoint list and searches it linearly.
 */
#include "kit/WaypointSet.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(WaypointSet, "WaypointSet") { f.Field("wayPoints", &WaypointSet::wayPoints); }

int WaypointSet::IndexOf(const Transform* waypoint) const {
  // Without this, null would match the first empty reference.
  if (!waypoint) return -1;
  for (size_t i = 0; i < wayPoints.size(); ++i)
    if (wayPoints[i].Get() == waypoint) return static_cast<int>(i);
  return -1;
}
