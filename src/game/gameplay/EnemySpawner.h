// A stand-alone placement component for scenes that place soldiers themselves: the same placement
// and route primitives as the mission controller, without its batches. No mission uses it; a scene
// may carry one and call it. Its creation and start steps do nothing.
#pragma once

#include <string>
#include <vector>

#include "game/foundation/GameData.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Fields.h"

class WaypointSet;

class EnemySpawner : public Behaviour {
 public:
  // --- set with the scene ---
  TemplateRef itemPoint;      // waypoint marker
  TemplateRef wayPointGroup;  // route, carrying a WaypointSet
  int waypointsCount = 0;
  bool walkOnPatrol = false;
  bool standWatch = false;
  bool huntPlayer = false;
  bool patrolOnce = false;
  /// The pose set of the animator controller ("soldier"); cleared by each placement.
  std::string animator;
  // --- working state ---
  std::vector<Vec3> randomPoints;
  Ref<WaypointSet> newWaypoints;

  /// Nearest walkable point within `radius` of a random point within `radius` of `pos`; the zero
  /// point when the mesh has none there (the caller's object then stands at the world's origin).
  Vec3 RandomNavmeshLocation(float radius, Vec3 pos);
  /// A new two-point route at `trans`: WayPoint0 on `trans`, WayPoint1 on the mesh up to 100 units
  /// away. Null when the route template does not build.
  WaypointSet* GetWayPointGroup(Transform* trans);
  /// Places a soldier at the slot's spawn point, facing the world's default way, and makes it
  /// ready with the slot's route and flags; then clears this spawner's own working state and flags.
  /// No route is generated, whatever the slot asks. Returns the soldier (null if it did not build).
  SceneObject* InstanitateEnemy(const TemplateRef& enemy, const EnemyAttributes& attri);
  /// Places a companion on the mesh within 20 units of `pos`'s local position (relative to its
  /// parent, as the scene lays it out), without a readiness step. Returns it (or null).
  SceneObject* InstanitateCampanion(const TemplateRef& campanion, Transform* pos);
};
