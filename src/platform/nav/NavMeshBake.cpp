// Bakes the level's walkable surface with Recast, one tile at a time, or reads it back from the
// navigation cache when the same geometry was baked before.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshCache.h"

namespace {

// ---- Recast plumbing -----------------------------------------------------------------------

/// Sends Recast's own complaints to the engine log.
class BakeContext : public rcContext {
 public:
  // The base constructor switches on both logging and timers; only the log is used here.
  BakeContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Progress messages are dropped; the other categories all come out as engine warnings.
    if (category == RC_LOG_PROGRESS) return;
    Log::Warning("Navigation bake: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0))));
  }
};

// Recast objects must go back through Recast's own free functions. Held with these deleters,
// whatever a tile has built so far is released on each early return in BakeTile.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

/// Triangles that survived validation, and which tiles each one touches.
struct Soup {
  // A view of the caller's array, not a copy, so a Soup must not outlive the vertices given to
  // Bake.
  std::span<const float> verts;
  std::vector<int> tris;  // three vertex indices per triangle
  // Bounds of the kept triangles. The minimum corner is also the origin of the tile grid.
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
};

// Keeps triangles with three valid indices and finite corners, in input order and with their
// original indices. The bounds grow from those alone, so a stray vertex that no kept triangle uses
// cannot widen the tile grid.
Soup ValidateSoup(std::span<const float> vertices, std::span<const int> indices) {
  Soup soup;
  soup.verts = vertices;
  const int vertexCount = static_cast<int>(vertices.size() / 3);
  int skipped = 0;
  bool first = true;
  // Stops before an incomplete triangle: with 7 indices, t takes 0 and 3, and the last entry is
  // left over.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    bool good = true;
    for (int k = 0; k < 3 && good; ++k) {
      int v = indices[t + k];
      // The index must pass this test before it is used to read the coordinates below.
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
      // The first corner replaces the zeros; merging with them would stretch the bounds to the
      // world origin.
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

// Smallest power of two not below v: 5 gives 8, 8 gives 8, and 0 gives 1. The caller's limit of
// 16384 tiles keeps the shift far from overflowing.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Base-2 logarithm rounded down, for v of at least 1; exact for the powers of two that NextPow2
// returns.
int Log2(int v) {
  int b = 0;
  while ((1 << (b + 1)) <= v) ++b;
  return b;
}

// Layout shared by all tiles of a bake. Tile (0, 0) starts at the minimum corner of the soup's
// bounds, and height counts tiles along z.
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
  // Recast takes these in cells. Height and radius round up and climb rounds down, so rounding
  // errs on the strict side. The default settings give 18 cells of height, 4 of climb and 2 of
  // radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give an edge length in cells, Recast wants an area: 8 becomes 64 cells and 20
  // becomes 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Each tile is baked with a margin of its neighbours' geometry, so that erosion and regions at
  // its edge see what lies beyond it. By default that is 2 + 3 = 5 cells a side, making the field
  // 170 cells wide for a 160-cell tile.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // These two are in world units: by default a sample every 6 x 0.2 = 1.2 m and an error of 1 x
  // 0.1 = 0.1 m.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  // The tile's square widened by the border. With default settings tile 1 covers 32 to 64 m from
  // the origin and is baked from 31 to 65 m.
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
  // The y part of a unit normal is the cosine of the slope, so steeper means smaller: flat ground
  // gives 1, a wall 0, and the default limit of 45 degrees about 0.707.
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
    // A triangle without area has no normal; the length test avoids dividing by zero and leaves it
    // unwalkable.
    if (len > 0 && std::fabs(n[1]) / len > cosSlope) area = kNavWalkableArea;
    // Unwalkable triangles are rasterized as well, since walls and steep faces must still block.
    // The area at position i belongs to the i-th index triple.
    tris.insert(tris.end(), idx, idx + 3);
    areas.push_back(area);
  }
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3), tris.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return nullptr;

  // The order matters. This first filter makes low obstacles such as kerbs and steps walkable
  // again when they are within climbing height of walkable ground; run after the ledge filter, it
  // could bring back spans that one had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return nullptr;
  // The compact field replaces the solid one from here on; freeing it now lowers the tile's peak
  // memory.
  solid.reset();
  // Pulls the walkable area back from walls and drops by the agent's radius, so paths can treat
  // the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  // The region builder works from this distance field, so it has to be built first.
  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

  std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  // No contours means nothing walkable in this tile, which is an ordinary result and is not
  // logged.
  if (cset->nconts == 0) return nullptr;

  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return nullptr;
  if (pmesh->npolys == 0) return nullptr;
  // Polygons store vertex indices in 16 bits, and 0xffff is reserved as the empty mark. A tile
  // refused here becomes a hole in the mesh while the other tiles still bake.
  if (pmesh->nverts >= 0xffff) {
    Log::Warning("Navigation bake: tile " + std::to_string(tx) + "," + std::to_string(ty) + " has " +
                 std::to_string(pmesh->nverts) + " vertices, more than a tile can hold; lower tileSize");
    return nullptr;
  }
  // The limit shrinks as the level gains tiles, because both share the bits of a polygon
  // reference: a level needing 14 tile bits leaves 256 polygons a tile.
  if (pmesh->npolys > grid.params.maxPolys) {
    Log::Warning("Navigation bake: tile " + std::to_string(tx) + "," + std::to_string(ty) + " has " +
                 std::to_string(pmesh->npolys) + " polygons, more than the " +
                 std::to_string(grid.params.maxPolys) + " a tile of this level can hold; lower tileSize");
    return nullptr;
  }
  // Query filters select by flags, not by area. A polygon left at 0 would match no area mask, not
  // even kNavAllAreas.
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
  // Detour takes these three in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // Recast has already taken the border off these bounds, so they are the tile's own square, which
  // Detour needs to recognise the edges that link to neighbours.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  // Detour copies the arrays into a single block, so pmesh and dmesh may be freed on return. The
  // block then belongs to the caller.
  if (!dtCreateNavMeshData(&params, &data, dataSize)) return nullptr;
  *polyCount = pmesh->npolys;
  return data;
}

}  // namespace

// Checks the settings and geometry, tries the cache files, bakes tile by tile if neither fits,
// then counts the result and sets up queries. The new mesh is installed only at the very end, so
// each early return leaves the mesh empty and report.ok false.
NavBakeReport NavMesh::Bake(std::span<const float> vertices, std::span<const int> indices,
                            const NavBakeSettings& settings, NavCacheUse cache) {
  Clear();
  impl_->settings = settings;
  NavBakeReport report;
  report.key = CacheKey(vertices, indices, settings);

  const NavBakeSettings& s = settings;
  // Written as negated comparisons so that NaN is refused too: it fails every comparison, and the
  // negation turns that into a refusal.
  if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
      !(s.agentMaxClimb >= 0) || !(s.agentMaxSlope > 0 && s.agentMaxSlope < 90) || s.tileSize < 16 ||
      s.tileSize > 1024) {
    Log::Error("Navigation bake refused: the settings are out of range (cell size " + std::to_string(s.cellSize) +
               ", cell height " + std::to_string(s.cellHeight) + ", tile size " + std::to_string(s.tileSize) +
               "); the scene has no navigation mesh");
    return report;
  }

  // Runs ahead of the cache lookup, so bad triangles are logged even when the mesh is then read
  // from a file.
  Soup soup = ValidateSoup(vertices, indices);
  if (soup.tris.empty()) {
    Log::Warning("Navigation bake: no level geometry was given (" + std::to_string(indices.size() / 3) +
                 " triangles); the scene has no navigation mesh, so agents stay off the mesh");
    return report;
  }

  std::shared_ptr<dtNavMesh> mesh;
  if (cache == NavCacheUse::Use) {
    report.cacheFile = DataFolder::File("navcache/" + Hash::Hex(report.key) + ".bin");
    mesh = NavMeshCache::Read(report.cacheFile, report.key);
    if (!mesh && !Assets::Root().empty()) {
      // The game's data ships the meshes of its own scenes (tools/ship_navmeshes.sh), so a first
      // play loads instead of baking. The file is named by the geometry's key: a scene edited since
      // has another key, finds none and is baked as before.
      const std::string shipped = Assets::Path("navmesh/" + Hash::Hex(report.key) + ".bin");
      mesh = NavMeshCache::Read(shipped, report.key);
      report.shipped = mesh != nullptr;
    }
    // True for either file. It also stops the write further down, so a shipped mesh is not copied
    // into the data folder.
    report.fromCache = mesh != nullptr;
  }

  if (!mesh) {
    int gw = 0, gh = 0;
    rcCalcGridSize(soup.bmin, soup.bmax, s.cellSize, &gw, &gh);
    TileGrid grid;
    // Division rounded up, with at least one tile: 500 cells at 160 a tile give 659 / 160 = 4, and
    // a level with no width still gets 1.
    grid.width = std::max(1, (gw + s.tileSize - 1) / s.tileSize);
    grid.height = std::max(1, (gh + s.tileSize - 1) / s.tileSize);
    grid.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // Widened before multiplying, so a huge level reaches the limit below instead of overflowing
    // an int.
    const long long tileCount = static_cast<long long>(grid.width) * grid.height;
    // Polygon references are 32 bits: tile bits + polygon bits may not pass 22.
    if (tileCount > (1 << 14)) {
      Log::Error("Navigation bake refused: the level spans " + std::to_string(soup.bmax[0] - soup.bmin[0]) + " x " +
                 std::to_string(soup.bmax[2] - soup.bmin[2]) + " m, " + std::to_string(tileCount) +
                 " tiles; raise tileSize or cellSize. The scene has no navigation mesh");
      return report;
    }
    // Tile slots are rounded up to a power of two and polygons get the remaining bits. A level of
    // 20 tiles takes 5 bits: 32 slots and 2^17 = 131072 polygons in each.
    const int tileBits = Log2(NextPow2(static_cast<int>(tileCount)));
    rcVcopy(grid.params.orig, soup.bmin);
    grid.params.tileWidth = grid.tileWorld;
    grid.params.tileHeight = grid.tileWorld;
    grid.params.maxTiles = 1 << tileBits;
    grid.params.maxPolys = 1 << (22 - tileBits);

    mesh.reset(dtAllocNavMesh(), NavMeshCache::MeshDeleter{});
    if (!mesh || dtStatusFailed(mesh->init(&grid.params))) {
      Log::Error("Navigation bake: cannot set up the Detour mesh; the scene has no navigation mesh");
      return report;
    }

    // Each triangle goes to every tile its bounds touch, borders included.
    std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(tileCount));
    // Must match the border BakeTile computes, 5 cells or 1 m by default. If it were smaller,
    // tiles would miss triangles lying in their margin.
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
      // Clamping is needed because the border reaches past the grid, and because a point on the
      // far edge of a 64 m level would otherwise fall in tile 2 of tiles 0 and 1.
      auto cell = [&](float w, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((w - origin) / grid.tileWorld)), 0, count - 1);
      };
      // With 32 m tiles and a 1 m border, a triangle from x = 30.5 to 31.5 is widened to 29.5 to
      // 32.5 and goes to tiles 0 and 1.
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
        // Null covers both an empty tile and one that failed; either way the rest of the level is
        // still baked.
        if (!data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the block once it is accepted. After a failure it
        // is still ours, hence the dtFree.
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
    // The loop runs over slots, not tiles; a slot without a header is unused.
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
  // Returning before the write below keeps an empty mesh out of the cache.
  if (polygons == 0) {
    Log::Warning("Navigation bake: the level geometry (" + std::to_string(soup.tris.size() / 3) +
                 " triangles) has no walkable surface for a soldier of radius " + std::to_string(s.agentRadius) +
                 " m and height " + std::to_string(s.agentHeight) +
                 " m; the scene has no navigation mesh, so agents stay off the mesh");
    return report;
  }

  NavQueryPtr query(dtAllocNavMeshQuery());
  // The second argument caps the nodes of one search. A path search that runs out ends at the best
  // polygon found so far, which FindPath reports as Partial.
  if (!query || dtStatusFailed(query->init(mesh.get(), 8192))) {
    Log::Error("Navigation bake: cannot set up mesh queries; the scene has no navigation mesh");
    return report;
  }
  // Written only once the mesh has proved usable, and before the move below empties the pointer.
  if (cache == NavCacheUse::Use && !report.fromCache) NavMeshCache::Write(report.cacheFile, report.key, *mesh);

  // The query keeps a plain pointer to the Detour mesh. Moving the shared pointer does not move
  // the mesh itself, so that pointer stays valid.
  impl_->mesh = std::move(mesh);
  impl_->query = std::move(query);
  impl_->tiles = tiles;
  impl_->polygons = polygons;
  report.ok = true;
  report.tiles = tiles;
  report.polygons = polygons;
  Log::Info(std::string("Navigation mesh ") + (report.fromCache ? "read from the cache" : "baked") + ": " +
            std::to_string(tiles) + " tiles, " + std::to_string(polygons) + " polygons (key " +
            Hash::Hex(report.key) + ")");
  return report;
}
