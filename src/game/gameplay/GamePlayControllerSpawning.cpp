// Enemy placement for a campaign level: the two batches, the random patrol routes and the companion.
// Runs on game time only; every random pick goes through the engine's one random source.
#include "game/gameplay/GamePlayController.h"

#include "game/npc/AI.h"
#include "kit/PlayerBody.h"
#include "kit/WaypointSet.h"
#include "platform/core/Random.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/SceneLoader.h"

// Places one enemy per spawn slot, a quarter second apart. When the level has more enemies than
// slots it fills every slot once and leaves allEnemiesInstantiated alone, because
// SpawnRemainingEnemies still has to place the rest: with 14 enemies and 10 slots, 10 come here
// and 4 later.
Routine GamePlayController::SpawnLevelEnemies() {
  co_await Wait(0.25f);
  int n = totalLevelEnemies;
  int s = static_cast<int>(enemyAttributes.size());
  if (n > s) {
    for (int i = 0; i < s; ++i) {
      InstanitateEnemy(GetRandomEnemy(), enemyAttributes[i]);
      co_await Wait(0.25f);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      InstanitateEnemy(GetRandomEnemy(), enemyAttributes[i]);
      co_await Wait(0.25f);
    }
    allEnemiesInstantiated = true;
    // The last soldier may already have fallen before the batch was counted as placed.
    CheckLevelStatus();
  }
}

Routine GamePlayController::SpawnRemainingEnemies() {
  int remain = totalLevelEnemies - static_cast<int>(enemyAttributes.size());
  co_await Wait(0.25f);
  // The second batch starts again at slot 0. The second bound keeps the index inside the slot list
  // when the remainder is larger than the list.
  for (int i = 0; i < remain && i < static_cast<int>(enemyAttributes.size()); ++i) {
    InstanitateEnemy(GetRandomEnemy(), enemyAttributes[i]);
    co_await Wait(0.25f);
  }
  allEnemiesInstantiated = true;
  CheckLevelStatus();
}

TemplateRef GamePlayController::GetRandomEnemy() {
  // An empty list yields an empty reference; drawing from it would index into nothing.
  if (enemies.empty()) return {};
  return enemies[Random::Range(0, static_cast<int>(enemies.size()))];
}

// The slot comes in by reference, so a route generated here stays in enemyAttributes and a second
// enemy placed from the same slot finds it there.
SceneObject* GamePlayController::InstanitateEnemy(const TemplateRef& enemy, EnemyAttributes& attri) {
  Vec3 at = attri.spawnPoint ? attri.spawnPoint->position() : Vec3{0, 0, 0};
  SceneObject* soldier = Instantiate(enemy, at, Math::Identity);
  if (!soldier) return nullptr;
  AI* ai = soldier->GetComponent<AI>();
  if (attri.walkOnPatrol && !attri.wayPoints) {
    // The upper bound is exclusive, so a route gets 2 or 3 points.
    waypointsCount = Random::Range(2, 4);
    MakeRandomWayPoints(attri.spawnPoint.Get());
    attri.wayPoints = newWaypoints;
  }
  if (ai) ai->SetMyReady(attri);
  // Clears the scratch fields so that this route's points do not run into the next enemy's.
  ResetAttributes();
  return soldier;
}

// Uses up waypointsCount and leaves the result in newWaypoints. randomPoints must be empty on
// entry, since point i is centred on randomPoints[i - 1].
void GamePlayController::MakeRandomWayPoints(Transform* trans) {
  Vec3 origin = trans ? trans->position() : Vec3{0, 0, 0};
  SceneObject* route = Instantiate(wayPointGroup, origin, Math::Identity);
  if (!route) return;
  WaypointSet* set = route->GetComponent<WaypointSet>();
  int i = 0;
  while (waypointsCount > 0) {
    --waypointsCount;
    float radius = static_cast<float>(Random::Range(min_PointOffset, max_PointOffset));
    // The first point lies around the spawn point and each later one around its predecessor, so
    // the route wanders outward as a chain.
    Vec3 centre = i == 0 ? origin : randomPoints[i - 1];
    Vec3 p = RandomNavmeshLocation(radius, centre);
    randomPoints.push_back(p);
    SceneObject* marker = Instantiate(itemPoint, p, Math::Identity);
    if (marker) {
      marker->name = "WayPoint" + std::to_string(i);
      marker->transform()->SetParent(route->transform(), true);
      if (set) set->wayPoints.push_back(Ref<Transform>(marker->transform()));
    }
    ++i;
  }
  newWaypoints = set;
}

Vec3 GamePlayController::RandomNavmeshLocation(float radius, Vec3 pos) {
  // Picks a point in the ball around pos, then looks for the navigation mesh within the same
  // radius; a miss gives the world origin.
  Vec3 q = pos + radius * Random::insideUnitSphere();
  NavHit hit = Navigation::SamplePosition(q, radius, 1);
  return hit.hit ? hit.position : Vec3{0, 0, 0};
}

void GamePlayController::ResetAttributes() {
  newWaypoints.Reset();
  randomPoints.clear();
  waypointsCount = 0;
}

void GamePlayController::InstanitateCampanion() {
  if (playerCompanions.empty()) return;
  const TemplateRef& t = playerCompanions[Random::Range(0, static_cast<int>(playerCompanions.size()))];
  // Prefers the body's position, then the player object's, then the origin.
  Vec3 near = fps ? fps->transform()->position() : (player ? player->transform()->position() : Vec3{});
  Vec3 p = RandomNavmeshLocation(5, near);
  SceneObject* companion = Instantiate(t, p, Math::Identity);
  if (!companion) return;
  if (AI* ai = companion->GetComponent<AI>()) ai->SetPlayerCampanionStat();
}
