/*
 * Builds soldiers, companions and two-point routes from templates when called, with no timer or
 * queue of its own. Routes and companions take their places from RandomNavmeshLocation, while a
 * soldier goes exactly where its slot says. Flags and animator filled from the scene last only
 * until the first InstanitateEnemy call, which clears them.
 */
#include "game/gameplay/EnemySpawner.h"

#include "game/npc/AI.h"
#include "kit/WaypointSet.h"
#include "platform/core/Random.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

SK_COMPONENT(EnemySpawner, "EnemySpawner") {
  f.Field("itemPoint", &EnemySpawner::itemPoint);
  f.Field("wayPointGroup", &EnemySpawner::wayPointGroup);
  f.Field("waypointsCount", &EnemySpawner::waypointsCount);
  f.Field("walkOnPatrol", &EnemySpawner::walkOnPatrol);
  f.Field("standWatch", &EnemySpawner::standWatch);
  f.Field("huntPlayer", &EnemySpawner::huntPlayer);
  f.Field("patrolOnce", &EnemySpawner::patrolOnce);
  f.Field("animator", &EnemySpawner::animator);
  f.Field("newWaypoints", &EnemySpawner::newWaypoints);
}

Vec3 EnemySpawner::RandomNavmeshLocation(float radius, Vec3 pos) {
  Vec3 q = pos + radius * Random::insideUnitSphere();
  // The search starts at q, not at pos, so the two distances add up: with radius 20 the result can
  // lie up to 40 units from pos.
  NavHit hit = Navigation::SamplePosition(q, radius, 1);
  return hit.hit ? hit.position : Vec3{0, 0, 0};
}

WaypointSet* EnemySpawner::GetWayPointGroup(Transform* trans) {
  const Vec3 origin = trans ? trans->position() : Vec3{0, 0, 0};
  SceneObject* route = Instantiate(wayPointGroup, origin, Math::Identity);
  if (!route) return nullptr;
  WaypointSet* set = route->GetComponent<WaypointSet>();
  const Vec3 points[2] = {origin, RandomNavmeshLocation(100, origin)};
  for (int i = 0; i < 2; ++i) {
    SceneObject* marker = Instantiate(itemPoint, points[i], Math::Identity);
    if (!marker) continue;
    marker->name = "WayPoint" + std::to_string(i);
    marker->transform()->SetParent(route->transform(), true);
    // A route without a WaypointSet still gets its markers as children, but nothing lists them and
    // the caller receives null.
    if (set) set->wayPoints.push_back(Ref<Transform>(marker->transform()));
  }
  return set;
}

SceneObject* EnemySpawner::InstanitateEnemy(const TemplateRef& enemy, const EnemyAttributes& attri) {
  const Vec3 at = attri.spawnPoint ? attri.spawnPoint->position() : Vec3{0, 0, 0};
  SceneObject* soldier = Instantiate(enemy, at, Math::Identity);
  if (soldier)
    if (AI* ai = soldier->GetComponent<AI>()) ai->SetMyReady(attri);
  // Clearing comes after SetMyReady and touches only this spawner's fields; attri is const and
  // keeps its values for another placement.
  newWaypoints.Reset();
  randomPoints.clear();
  animator.clear();
  waypointsCount = 0;
  walkOnPatrol = standWatch = huntPlayer = patrolOnce = false;
  return soldier;
}

SceneObject* EnemySpawner::InstanitateCampanion(const TemplateRef& campanion, Transform* pos) {
  const Vec3 near = pos ? pos->localPosition() : Vec3{0, 0, 0};
  return Instantiate(campanion, RandomNavmeshLocation(20, near), Math::Identity);
}
