// The walkable surface of a level: baked with Recast from a triangle soup, cached in the data
// folder, and asked for nearest walkable points and paths. No Recast or Detour type shows here;
// they stay in the layer's .cpp files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

/// Bake settings, sized for human soldiers. Every field changes the baked mesh, so all of them
/// are part of the cache key.
struct NavBakeSettings {
  float cellSize = 0.2f;        ///< Voxel size on the ground plane [m]. Smaller is finer and slower.
  float cellHeight = 0.1f;      ///< Voxel height [m]; walkable surfaces sit up to this much high.
  float agentRadius = 0.4f;     ///< Walls are kept this far from the walkable area [m].
  float agentHeight = 1.8f;     ///< Clearance a soldier needs under a ceiling [m].
  float agentMaxClimb = 0.4f;   ///< Highest step walked up without a ramp [m].
  float agentMaxSlope = 45.0f;  ///< Steepest walkable slope [degrees].
  float regionMinSize = 8.0f;   ///< Islands smaller than this squared (in cells) are dropped.
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;  ///< Longest outline edge [m].
  float edgeMaxError = 1.3f;    ///< Outline simplification tolerance [cells].
  float detailSampleDistance = 6.0f;  ///< Height detail sampling [cells]; below 0.9 turns it off.
  float detailSampleMaxError = 1.0f;  ///< [cells of height].
  int tileSize = 160;           ///< Tile edge [cells]; 160 x 0.2 m = 32 m tiles.
};

/// Flags a polygon carries; an area mask selects polygons by these bits. Walkable ground has
/// bit 0, so the game's area mask 1 means "walkable" and -1 means every area.
constexpr int kNavWalkableMask = 1;
constexpr int kNavAllAreas = -1;
/// The Recast area id of walkable ground (0 is Recast's "not walkable").
constexpr int kNavWalkableArea = 1;

/// Whether a bake may read and write the navigation cache in the data folder (and read the meshes
/// shipped with the game's data).
enum class NavCacheUse { Use, Ignore };

struct NavBakeReport {
  bool ok = false;         ///< False: the mesh is empty (the reason was logged).
  bool fromCache = false;  ///< The mesh was read back from the cache instead of baked.
  bool shipped = false;    ///< ... from the one shipped with the game's data (assets/navmesh).
  int tiles = 0;
  int polygons = 0;
  std::uint64_t key = 0;   ///< Hash of geometry and settings; names the cache file.
  std::string cacheFile;   ///< Empty when the cache was not used.
};

enum class NavPathStatus { Invalid, Partial, Complete };

/// A path as straight-line corners from the start point to the end point (both included).
/// Partial: the goal cannot be reached; the path ends at the reachable point nearest to it.
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Replaces the mesh with one baked from world-space triangles (`vertices` as x, y, z floats,
  /// three indices per triangle). Triangles with an index out of range or a non-finite corner are
  /// skipped with a log line. With NavCacheUse::Use the result is read from, or written to,
  /// DataFolder "navcache/<key>.bin"; a truncated or corrupt cache file is logged and rebaked.
  /// Empty or unwalkable geometry gives an empty mesh and a log line, never a crash. Crowds made
  /// on the old mesh keep it alive until they are destroyed.
  NavBakeReport Bake(std::span<const float> vertices, std::span<const int> indices,
                     const NavBakeSettings& settings = {}, NavCacheUse cache = NavCacheUse::Use);
  /// Drops the mesh: every query fails until the next bake.
  void Clear();

  bool IsEmpty() const;
  const NavBakeSettings& Settings() const;

  /// Nearest point of the mesh within `radius` (a sphere, world units) of `point`, on polygons
  /// whose flags meet `areaMask`. Empty when there is none (or the mesh is empty).
  std::optional<glm::vec3> NearestPoint(const glm::vec3& point, float radius,
                                        int areaMask = kNavAllAreas) const;

  /// Path over the mesh between the polygons under `from` and `to` (searched within 0.6 m
  /// across and 2 m up or down). Invalid when either end is off the mesh.
  NavPath FindPath(const glm::vec3& from, const glm::vec3& to, int areaMask = kNavAllAreas) const;

  /// Hash of geometry and settings that keys the cache; the same inputs give the same key on
  /// every run and machine with the same float layout.
  static std::uint64_t CacheKey(std::span<const float> vertices, std::span<const int> indices,
                                const NavBakeSettings& settings);

  struct Impl;
  /// The layer's own .cpp files (crowd, bench) reach the Detour mesh through this.
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};
