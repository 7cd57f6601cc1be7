// The walkable surface's queries, answered with Detour: nearest walkable point and path. The bake
// is in NavMeshBake.cpp and the cache file in NavMeshCache.cpp.
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/nav/NavDetour.h"

// ---- NavMesh::Impl helpers -------------------------------------------------------------------

bool NavBounds::Overlaps(const float* pos, const float* halfExtents) const {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(pos[i]) || !std::isfinite(halfExtents[i]) || halfExtents[i] < 0) return false;
    if (pos[i] + halfExtents[i] < min[i] || pos[i] - halfExtents[i] > max[i]) return false;
  }
  return true;
}

bool NavDetour::FindPolygon(const dtNavMeshQuery& query, const NavBounds& bounds, const float* pos,
                            const float* halfExtents, const dtQueryFilter& filter, dtPolyRef* ref, float* nearest) {
  *ref = 0;
  if (!bounds.Overlaps(pos, halfExtents)) return false;
  return dtStatusSucceed(query.findNearestPoly(pos, halfExtents, &filter, ref, nearest)) && *ref != 0;
}

dtQueryFilter NavDetour::MakeFilter(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  filter.setExcludeFlags(0);
  return filter;
}

// ---- NavMesh ---------------------------------------------------------------------------------

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::IsEmpty() const { return !impl_->mesh; }
const NavBakeSettings& NavMesh::Settings() const { return impl_->settings; }

void NavMesh::Clear() {
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->tiles = 0;
  impl_->polygons = 0;
}
namespace {
/// Keeps the polygon point nearest (straight-line) to a centre among those a box query touches.
class NearestCollector : public dtPolyQuery {
 public:
  NearestCollector(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float p[3];
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, p, nullptr))) continue;
      const float d = dtVdistSqr(p, center_);
      if (d < bestDistSqr) {
        bestDistSqr = d;
        dtVcopy(best, p);
      }
    }
  }
  float bestDistSqr = std::numeric_limits<float>::max();
  float best[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& query_;
  const float* center_;
};
}  // namespace

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point, float radius, int areaMask) const {
  if (!impl_->query || !(radius >= 0) || !std::isfinite(radius)) return std::nullopt;
  const float center[3] = {point.x, point.y, point.z};
  const float half[3] = {radius, radius, radius};
  if (!impl_->bounds.Overlaps(center, half)) return std::nullopt;
  const dtQueryFilter filter = NavDetour::MakeFilter(areaMask);
  NearestCollector collector(*impl_->query, center);
  // Search a small box first and grow it. A point found at distance d within a box of half size r
  // (d <= r) is the nearest overall: anything nearer lies in the same box. So the answer is the
  // one a single search of the whole radius gives, at the cost of the polygons near the point.
  for (float r = std::min(radius, 2.0f);; r = std::min(radius, r * 4.0f)) {
    // Only the part of the box that overlaps the mesh is searched: a huge radius must not walk
    // Detour's tile grid far outside the level.
    float qcenter[3], qhalf[3];
    for (int i = 0; i < 3; ++i) {
      const float lo = std::max(center[i] - r, impl_->bounds.min[i]);
      const float hi = std::min(center[i] + r, impl_->bounds.max[i]);
      qcenter[i] = (lo + hi) * 0.5f;
      qhalf[i] = std::max(0.0f, (hi - lo) * 0.5f);
    }
    impl_->query->queryPolygons(qcenter, qhalf, &filter, &collector);
    if (collector.bestDistSqr <= r * r || r >= radius) break;
  }
  if (collector.bestDistSqr > radius * radius) return std::nullopt;
  return glm::vec3(collector.best[0], collector.best[1], collector.best[2]);
}

NavPath NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
  NavPath path;
  if (!impl_->query) return path;
  const dtQueryFilter filter = NavDetour::MakeFilter(areaMask);
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  const dtNavMeshQuery& query = *impl_->query;
  if (!NavDetour::FindPolygon(query, impl_->bounds, a, NavDetour::kQueryHalfExtents, filter, &startRef, start) ||
      !NavDetour::FindPolygon(query, impl_->bounds, b, NavDetour::kQueryHalfExtents, filter, &endRef, end))
    return path;

  constexpr int kMaxPolys = 2048;
  std::vector<dtPolyRef> polys(kMaxPolys);
  int polyCount = 0;
  const dtStatus status = impl_->query->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, kMaxPolys);
  if (dtStatusFailed(status) || polyCount == 0) return path;
  bool partial = polys[static_cast<std::size_t>(polyCount - 1)] != endRef;
  if (partial) {
    float closest[3];
    if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], end, closest, nullptr)))
      return path;
    dtVcopy(end, closest);
  }

  constexpr int kMaxCorners = 2048;
  std::vector<float> corners(kMaxCorners * 3);
  int cornerCount = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(start, end, polys.data(), polyCount, corners.data(), nullptr,
                                                    nullptr, &cornerCount, kMaxCorners, 0)) ||
      cornerCount == 0)
    return path;
  path.corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i)
    path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path;
}
