// Detour behind NavMesh and NavCrowd. Private to the navigation layer: included by its .cpp files
// and by its benchmark, never by a header that the layers above see.
#pragma once

#include <memory>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;

/// World-space box around a mesh's tiles.
struct NavBounds {
  float min[3] = {0, 0, 0};
  float max[3] = {0, 0, 0};
  /// True when the box around `pos` overlaps these bounds (and everything is finite).
  bool Overlaps(const float* pos, const float* halfExtents) const;
};

struct NavMesh::Impl {
  NavBakeSettings settings;
  /// Shared with the crowds made on this mesh, so a rebake never pulls it from under them.
  std::shared_ptr<dtNavMesh> mesh;
  NavQueryPtr query;
  int tiles = 0;
  int polygons = 0;
  NavBounds bounds;
};

namespace NavDetour {
/// How far from a point the polygon under it is searched: agent placement, destinations, path
/// ends. Across, a little more than a soldier's radius (the walkable area keeps that off walls);
/// up and down, a spawn point or a player's eye height above the ground.
inline constexpr float kQueryHalfExtents[3] = {0.6f, 2.0f, 0.6f};
/// The crowd's largest agent radius; sizes its neighbour grid.
inline constexpr float kMaxAgentRadius = 1.0f;

dtQueryFilter MakeFilter(int areaMask);
/// The polygon under `pos` within the given half extents, and the point on it. False when the
/// position is not finite or no polygon is there. Points far outside `bounds` are refused before
/// Detour sees them: its tile arithmetic would overflow on them.
bool FindPolygon(const dtNavMeshQuery& query, const NavBounds& bounds, const float* pos,
                 const float* halfExtents, const dtQueryFilter& filter, dtPolyRef* ref, float* nearest);
/// The obstacle-avoidance set-up every crowd uses (slot 0).
dtObstacleAvoidanceParams AvoidanceParams();
/// Detour parameters of an agent; a stopped (or zero-speed) agent gets speed 0 and no steering
/// against neighbours, so it holds its corridor without drifting.
dtCrowdAgentParams AgentParams(const NavAgentParams& params, bool stopped);
/// The Detour mesh behind a NavMesh (null when empty).
inline dtNavMesh* MeshOf(const NavMesh& mesh) { return mesh.impl().mesh.get(); }
}  // namespace NavDetour
