// Bakes the level's walkable surface with Recast, one tile at a time, keeps it in the data folder's
// navigation cache, and answers nearest-point and path queries with Detour.
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/nav/NavDetour.h"

namespace {

// ---- hashing -------------------------------------------------------------------------------

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
  return h;
}

template <typename T>
std::uint64_t FnvValue(std::uint64_t h, const T& value) {
  return Fnv(h, &value, sizeof(T));
}

std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// ---- Recast plumbing -----------------------------------------------------------------------

/// Sends Recast's own complaints to the engine log.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    Log::Warning("Navigation bake: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0))));
  }
};

struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };
struct NavMeshDeleter { void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); } };

/// Triangles that survived validation, and which tiles each one touches.
struct Soup {
  std::span<const float> verts;
  std::vector<int> tris;  // three vertex indices per triangle
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
};

Soup ValidateSoup(std::span<const float> vertices, std::span<const int> indices) {
  Soup soup;
  soup.verts = vertices;
  const int vertexCount = static_cast<int>(vertices.size() / 3);
  int skipped = 0;
  bool first = true;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    bool good = true;
    for (int k = 0; k < 3 && good; ++k) {
      int v = indices[t + k];
      if (v < 0 || v >= vertexCount) {
        good = false;
        break;
      }
      for (int c = 0; c < 3; ++c)
        if (!std::isfinite(vertices[static_cast<std::size_t>(v) * 3 + c])) good = false;
    }
    if (!good) {
      ++skipped;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const float* p = &vertices[static_cast<std::size_t>(indices[t + k]) * 3];
      soup.tris.push_back(indices[t + k]);
      if (first) {
        rcVcopy(soup.bmin, p);
        rcVcopy(soup.bmax, p);
        first = false;
      } else {
        rcVmin(soup.bmin, p);
        rcVmax(soup.bmax, p);
      }
    }
  }
  if (skipped > 0)
    Log::Warning("Navigation bake: skipped " + std::to_string(skipped) +
                 " triangles with a vertex index out of range or a non-finite corner (" +
                 std::to_string(vertexCount) + " vertices given)");
  if (indices.size() % 3 != 0)
    Log::Warning("Navigation bake: the index list has " + std::to_string(indices.size()) +
                 " entries, not a multiple of 3; the last " + std::to_string(indices.size() % 3) +
                 " are ignored");
  return soup;
}

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int b = 0;
  while ((1 << (b + 1)) <= v) ++b;
  return b;
}

struct TileGrid {
  int width = 0, height = 0;  // in tiles
  float tileWorld = 0;        // tile edge in metres
  dtNavMeshParams params{};
};

/// Bakes one tile. Returns Detour tile data (dtAlloc'd) or null for a tile without walkable area.
unsigned char* BakeTile(BakeContext& ctx, const Soup& soup, const std::vector<int>& tileTris,
                        const NavBakeSettings& s, const TileGrid& grid, int tx, int ty, int* dataSize,
                        int* polyCount) {
  *dataSize = 0;
  *polyCount = 0;
  if (tileTris.empty()) return nullptr;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  cfg.bmin[0] = soup.bmin[0] + tx * grid.tileWorld - cfg.borderSize * cfg.cs;
  // Recast puts a surface on the top of the voxel it falls in. Starting the voxel column just
  // under the lowest point puts every surface at a whole number of cell heights above it (flat
  // ground, box tops) on its true height instead of up to one cell above.
  cfg.bmin[1] = soup.bmin[1] - cfg.ch * 0.99f;
  cfg.bmin[2] = soup.bmin[2] + ty * grid.tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = soup.bmin[0] + (tx + 1) * grid.tileWorld + cfg.borderSize * cfg.cs;
  cfg.bmax[1] = soup.bmax[1] + s.agentHeight;
  cfg.bmax[2] = soup.bmin[2] + (ty + 1) * grid.tileWorld + cfg.borderSize * cfg.cs;

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;

  // Walkability by slope, whichever way a triangle winds: level geometry handed over from the
  // collision side carries no reliable winding, and a closed solid's underside is covered by
  // its own top anyway.
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(tileTris.size() * 3);
  areas.reserve(tileTris.size());
  const float cosSlope = std::cos(s.agentMaxSlope / 180.0f * 3.14159265f);
  for (int t : tileTris) {
    const int* idx = &soup.tris[static_cast<std::size_t>(t) * 3];
    const float* v0 = &soup.verts[static_cast<std::size_t>(idx[0]) * 3];
    const float* v1 = &soup.verts[static_cast<std::size_t>(idx[1]) * 3];
    const float* v2 = &soup.verts[static_cast<std::size_t>(idx[2]) * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, v1, v0);
    rcVsub(e1, v2, v0);
    rcVcross(n, e0, e1);
    const float len = std::sqrt(rcVdot(n, n));
    unsigned char area = RC_NULL_AREA;
    if (len > 0 && std::fabs(n[1]) / len > cosSlope) area = kNavWalkableArea;
    tris.insert(tris.end(), idx, idx + 3);
    areas.push_back(area);
  }
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3), tris.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return nullptr;

  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return nullptr;
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

  std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  if (cset->nconts == 0) return nullptr;

  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return nullptr;
  if (pmesh->npolys == 0) return nullptr;
  if (pmesh->nverts >= 0xffff) {
    Log::Warning("Navigation bake: tile " + std::to_string(tx) + "," + std::to_string(ty) + " has " +
                 std::to_string(pmesh->nverts) + " vertices, more than a tile can hold; lower tileSize");
    return nullptr;
  }
  if (pmesh->npolys > grid.params.maxPolys) {
    Log::Warning("Navigation bake: tile " + std::to_string(tx) + "," + std::to_string(ty) + " has " +
                 std::to_string(pmesh->npolys) + " polygons, more than the " +
                 std::to_string(grid.params.maxPolys) + " a tile of this level can hold; lower tileSize");
    return nullptr;
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == kNavWalkableArea ? kNavWalkableMask : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&params, &data, dataSize)) return nullptr;
  *polyCount = pmesh->npolys;
  return data;
}

// ---- cache file ----------------------------------------------------------------------------
//
// Layout (native byte order; the cache never leaves the machine):
//   header: magic, version, key, dtNavMeshParams, tile count
//   per tile: data size, Detour tile data
//   checksum: FNV-1a of everything before it
// Anything that does not add up is treated as a corrupt file and rebaked.

constexpr std::uint32_t kCacheMagic = 0x564e4b53u;  // "SKNV"
constexpr std::uint32_t kCacheVersion = 1;

struct CacheHeader {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint64_t key;
  dtNavMeshParams params;
  std::int32_t tileCount;
  std::int32_t detourVersion;
};

template <typename T>
void Append(std::vector<unsigned char>& out, const T& value) {
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

template <typename T>
bool Read(const std::vector<unsigned char>& in, std::size_t& at, T* value) {
  if (in.size() - at < sizeof(T)) return false;
  std::memcpy(value, in.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

void WriteCache(const std::string& path, std::uint64_t key, const dtNavMesh& mesh) {
  std::vector<unsigned char> out;
  CacheHeader header;
  std::memset(&header, 0, sizeof header);  // padding too: same mesh, same bytes
  header.magic = kCacheMagic;
  header.version = kCacheVersion;
  header.key = key;
  header.params = *mesh.getParams();
  header.detourVersion = DT_NAVMESH_VERSION;
  std::int32_t count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) ++count;
  }
  header.tileCount = count;
  Append(out, header);
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    Append(out, static_cast<std::int32_t>(tile->dataSize));
    out.insert(out.end(), tile->data, tile->data + tile->dataSize);
  }
  Append(out, Fnv(kFnvOffset, out.data(), out.size()));

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Written aside and renamed, so a run cut short never leaves half a file under the real name.
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
      Log::Warning("Cannot write the navigation cache " + temp + "; the mesh will be baked again next time");
      file.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    Log::Warning("Cannot write the navigation cache " + path + ": " + ec.message());
    std::filesystem::remove(temp, ec);
  }
}

/// Reads a cached mesh. Null when there is no file; null with a log line when it is unusable.
std::shared_ptr<dtNavMesh> ReadCache(const std::string& path, std::uint64_t key) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto corrupt = [&](const std::string& why) -> std::shared_ptr<dtNavMesh> {
    Log::Warning("Ignoring the navigation cache " + path + " (" + why + "); baking the mesh again");
    return nullptr;
  };
  if (!file.good() && !file.eof()) return corrupt("cannot be read");
  if (in.size() < sizeof(CacheHeader) + sizeof(std::uint64_t)) return corrupt("truncated");
  const std::size_t body = in.size() - sizeof(std::uint64_t);
  std::uint64_t stored = 0;
  std::memcpy(&stored, in.data() + body, sizeof stored);
  if (stored != Fnv(kFnvOffset, in.data(), body)) return corrupt("checksum mismatch: truncated or damaged");

  std::size_t at = 0;
  CacheHeader header{};
  Read(in, at, &header);
  if (header.magic != kCacheMagic || header.version != kCacheVersion || header.detourVersion != DT_NAVMESH_VERSION)
    return corrupt("unknown format");
  if (header.key != key) return corrupt("made for other geometry");
  if (header.tileCount < 0 || header.tileCount > header.params.maxTiles) return corrupt("bad tile count");

  std::shared_ptr<dtNavMesh> mesh(dtAllocNavMesh(), NavMeshDeleter{});
  if (!mesh || dtStatusFailed(mesh->init(&header.params))) return corrupt("bad mesh parameters");
  for (int i = 0; i < header.tileCount; ++i) {
    std::int32_t size = 0;
    if (!Read(in, at, &size) || size <= 0 || static_cast<std::size_t>(size) > body - at)
      return corrupt("bad tile size");
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!data) return corrupt("out of memory");
    std::memcpy(data, in.data() + at, static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(size);
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return corrupt("bad tile " + std::to_string(i));
    }
  }
  if (at != body) return corrupt("trailing data");
  return mesh;
}

}  // namespace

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
int NavMesh::TileCount() const { return impl_->tiles; }
int NavMesh::PolygonCount() const { return impl_->polygons; }
const NavBakeSettings& NavMesh::Settings() const { return impl_->settings; }

void NavMesh::Clear() {
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->tiles = 0;
  impl_->polygons = 0;
}

std::uint64_t NavMesh::CacheKey(std::span<const float> vertices, std::span<const int> indices,
                                const NavBakeSettings& s) {
  std::uint64_t h = kFnvOffset;
  h = FnvValue(h, kCacheVersion);
  h = FnvValue(h, static_cast<std::uint64_t>(vertices.size()));
  h = Fnv(h, vertices.data(), vertices.size_bytes());
  h = FnvValue(h, static_cast<std::uint64_t>(indices.size()));
  h = Fnv(h, indices.data(), indices.size_bytes());
  for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                  s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                  s.detailSampleMaxError})
    h = FnvValue(h, f);
  h = FnvValue(h, s.tileSize);
  return h;
}

NavBakeReport NavMesh::Bake(std::span<const float> vertices, std::span<const int> indices,
                            const NavBakeSettings& settings, NavCacheUse cache) {
  Clear();
  impl_->settings = settings;
  NavBakeReport report;
  report.key = CacheKey(vertices, indices, settings);

  const NavBakeSettings& s = settings;
  if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
      !(s.agentMaxClimb >= 0) || !(s.agentMaxSlope > 0 && s.agentMaxSlope < 90) || s.tileSize < 16 ||
      s.tileSize > 1024) {
    Log::Error("Navigation bake refused: the settings are out of range (cell size " + std::to_string(s.cellSize) +
               ", cell height " + std::to_string(s.cellHeight) + ", tile size " + std::to_string(s.tileSize) +
               "); the scene has no navigation mesh");
    return report;
  }

  Soup soup = ValidateSoup(vertices, indices);
  if (soup.tris.empty()) {
    Log::Warning("Navigation bake: no level geometry was given (" + std::to_string(indices.size() / 3) +
                 " triangles); the scene has no navigation mesh, so agents stay off the mesh");
    return report;
  }

  std::shared_ptr<dtNavMesh> mesh;
  if (cache == NavCacheUse::Use) {
    report.cacheFile = DataFolder::File("navcache/" + Hex(report.key) + ".bin");
    mesh = ReadCache(report.cacheFile, report.key);
    report.fromCache = mesh != nullptr;
  }

  if (!mesh) {
    int gw = 0, gh = 0;
    rcCalcGridSize(soup.bmin, soup.bmax, s.cellSize, &gw, &gh);
    TileGrid grid;
    grid.width = std::max(1, (gw + s.tileSize - 1) / s.tileSize);
    grid.height = std::max(1, (gh + s.tileSize - 1) / s.tileSize);
    grid.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const long long tileCount = static_cast<long long>(grid.width) * grid.height;
    // Polygon references are 32 bits: tile bits + polygon bits may not pass 22.
    if (tileCount > (1 << 14)) {
      Log::Error("Navigation bake refused: the level spans " + std::to_string(soup.bmax[0] - soup.bmin[0]) + " x " +
                 std::to_string(soup.bmax[2] - soup.bmin[2]) + " m, " + std::to_string(tileCount) +
                 " tiles; raise tileSize or cellSize. The scene has no navigation mesh");
      return report;
    }
    const int tileBits = Log2(NextPow2(static_cast<int>(tileCount)));
    rcVcopy(grid.params.orig, soup.bmin);
    grid.params.tileWidth = grid.tileWorld;
    grid.params.tileHeight = grid.tileWorld;
    grid.params.maxTiles = 1 << tileBits;
    grid.params.maxPolys = 1 << (22 - tileBits);

    mesh.reset(dtAllocNavMesh(), NavMeshDeleter{});
    if (!mesh || dtStatusFailed(mesh->init(&grid.params))) {
      Log::Error("Navigation bake: cannot set up the Detour mesh; the scene has no navigation mesh");
      return report;
    }

    // Each triangle goes to every tile its bounds touch, borders included.
    std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(tileCount));
    const float border = (std::ceil(s.agentRadius / s.cellSize) + 3) * s.cellSize;
    const int triCount = static_cast<int>(soup.tris.size() / 3);
    for (int t = 0; t < triCount; ++t) {
      float tmin[3], tmax[3];
      const float* v0 = &soup.verts[static_cast<std::size_t>(soup.tris[t * 3]) * 3];
      rcVcopy(tmin, v0);
      rcVcopy(tmax, v0);
      for (int k = 1; k < 3; ++k) {
        const float* v = &soup.verts[static_cast<std::size_t>(soup.tris[t * 3 + k]) * 3];
        rcVmin(tmin, v);
        rcVmax(tmax, v);
      }
      auto cell = [&](float w, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((w - origin) / grid.tileWorld)), 0, count - 1);
      };
      const int x0 = cell(tmin[0] - border, soup.bmin[0], grid.width);
      const int x1 = cell(tmax[0] + border, soup.bmin[0], grid.width);
      const int y0 = cell(tmin[2] - border, soup.bmin[2], grid.height);
      const int y1 = cell(tmax[2] + border, soup.bmin[2], grid.height);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) tileTris[static_cast<std::size_t>(y * grid.width + x)].push_back(t);
    }

    BakeContext ctx;
    for (int y = 0; y < grid.height; ++y) {
      for (int x = 0; x < grid.width; ++x) {
        int size = 0, polys = 0;
        unsigned char* data =
            BakeTile(ctx, soup, tileTris[static_cast<std::size_t>(y * grid.width + x)], s, grid, x, y, &size, &polys);
        if (!data) continue;
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
          dtFree(data);
          Log::Warning("Navigation bake: tile " + std::to_string(x) + "," + std::to_string(y) + " was not accepted");
        }
      }
    }
  }

  // Count what the mesh holds (the same for a bake and a cache read) and find its bounds.
  int tiles = 0, polygons = 0;
  bool first = true;
  const dtNavMesh& m = *mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header) continue;
    ++tiles;
    polygons += tile->header->polyCount;
    if (first) {
      rcVcopy(impl_->bounds.min, tile->header->bmin);
      rcVcopy(impl_->bounds.max, tile->header->bmax);
      first = false;
    } else {
      rcVmin(impl_->bounds.min, tile->header->bmin);
      rcVmax(impl_->bounds.max, tile->header->bmax);
    }
  }
  if (polygons == 0) {
    Log::Warning("Navigation bake: the level geometry (" + std::to_string(soup.tris.size() / 3) +
                 " triangles) has no walkable surface for a soldier of radius " + std::to_string(s.agentRadius) +
                 " m and height " + std::to_string(s.agentHeight) +
                 " m; the scene has no navigation mesh, so agents stay off the mesh");
    return report;
  }

  NavQueryPtr query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), 8192))) {
    Log::Error("Navigation bake: cannot set up mesh queries; the scene has no navigation mesh");
    return report;
  }
  if (cache == NavCacheUse::Use && !report.fromCache) WriteCache(report.cacheFile, report.key, *mesh);

  impl_->mesh = std::move(mesh);
  impl_->query = std::move(query);
  impl_->tiles = tiles;
  impl_->polygons = polygons;
  report.ok = true;
  report.tiles = tiles;
  report.polygons = polygons;
  Log::Info(std::string("Navigation mesh ") + (report.fromCache ? "read from the cache" : "baked") + ": " +
            std::to_string(tiles) + " tiles, " + std::to_string(polygons) + " polygons (key " + Hex(report.key) +
            ")");
  return report;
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
