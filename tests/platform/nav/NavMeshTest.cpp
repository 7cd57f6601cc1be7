// Baking, the navigation cache, nearest-point and path queries on small arenas.
#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/nav/NavArena.h"
#include "platform/nav/NavCrowd.h"
#include "support/TestFolder.h"

namespace {

// Bakes triangle soups into navigation meshes and checks nearest-point queries, paths, refusals
// and the cache on disk. The wall arena is baked once and shared read-only by the fixture tests,
// which query it with known geometry in mind. Tests with other geometry bake their own mesh and
// bypass the cache, so their results come from the baking itself. The cache tests point the data
// folder at a folder of their own and compare a fresh bake with one read back from a file,
// including after the file was damaged or moved.
class WallArenaMesh : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    arena = new NavArena(NavArena::WallArena());
    mesh = new NavMesh();
    report = mesh->Bake(arena->verts, arena->tris, {}, NavCacheUse::Ignore);
  }
  static void TearDownTestSuite() {
    delete mesh;
    delete arena;
  }
  static inline NavArena* arena = nullptr;
  static inline NavMesh* mesh = nullptr;
  // Kept from the one bake of the suite, so that a test can check its outcome without baking
  // again.
  static inline NavBakeReport report;
};

TEST_F(WallArenaMesh, BakesWalkableGroundWithArea1) {
  ASSERT_TRUE(report.ok);
  EXPECT_FALSE(report.fromCache);
  EXPECT_GT(report.polygons, 0);
  // Walkable polygons answer to the game's mask 1 and to no other bit.
  EXPECT_TRUE(mesh->NearestPoint({5, 0, 5}, 1.0f, kNavWalkableMask));
  EXPECT_FALSE(mesh->NearestPoint({5, 0, 5}, 1.0f, 2));
}

// One query and whether it should find a point. A found point is then also checked for distance,
// height and clearance from the wall.
struct NearestCase {
  const char* name;
  glm::vec3 point;
  float radius;
  int mask;
  bool found;
};

TEST_F(WallArenaMesh, NearestPointWithinRadius) {
  const float inf = std::numeric_limits<float>::infinity();
  const NearestCase cases[] = {
      {"just above the ground", {5, 0.5f, 5}, 1.0f, kNavWalkableMask, true},
      {"far from any geometry", {500, 0, 500}, 5.0f, kNavWalkableMask, false},
      {"high above, radius too short", {5, 10, 5}, 5.0f, kNavAllAreas, false},
      {"high above, radius long enough", {5, 10, 5}, 10.5f, kNavAllAreas, true},
      {"inside the wall, radius too short", {0, 1, 0}, 0.5f, kNavAllAreas, false},
      {"inside the wall, radius reaches past it", {0, 1, 0}, 3.0f, kNavAllAreas, true},
      {"no area selected", {5, 0, 5}, 1.0f, 0, false},
      {"huge radius far away", {1e6f, 0, 1e6f}, 1e30f, kNavAllAreas, true},
      {"negative radius", {5, 0, 5}, -1.0f, kNavAllAreas, false},
      {"not a number", {std::nanf(""), 0, 5}, 1.0f, kNavAllAreas, false},
      {"infinite radius", {5, 0, 5}, inf, kNavAllAreas, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = mesh->NearestPoint(c.point, c.radius, c.mask);
    // An assertion, not an expectation: a wrong hit or miss ends the test before the result is
    // used.
    ASSERT_EQ(hit.has_value(), c.found);
    if (!hit) continue;
    // The radius is a true distance from the query point, height included: 10 m above the ground
    // needs more than 10 m of reach.
    EXPECT_LE(glm::length(*hit - c.point), c.radius + 1e-3f);
    EXPECT_NEAR(hit->y, 0.0f, 0.25f);
    // Never on or right beside the wall: the walkable area keeps a soldier's radius off it.
    const bool besideWall = std::fabs(hit->x) < 8.3f && std::fabs(hit->z) < 0.8f;
    EXPECT_FALSE(besideWall) << hit->x << "," << hit->z;
  }
}

TEST_F(WallArenaMesh, NearestPointIsTheClosestOne) {
  // From inside the wall the nearest walkable point is past its long side, not its end.
  auto hit = mesh->NearestPoint({2, 1, 0.1f}, 5.0f);
  ASSERT_TRUE(hit);
  // The query lies 0.4 m from the wall's face at z = 0.5 and 0.6 m from the opposite one, while
  // the nearer end is 6 m away. So x stays near 2 and z comes out positive.
  EXPECT_NEAR(hit->x, 2.0f, 0.3f);
  EXPECT_GT(hit->z, 0.5f);
  EXPECT_LT(hit->z, 1.3f);
}

TEST_F(WallArenaMesh, LargerRadiusFindsTheSameNearestPoint) {
  // The nearest point does not depend on how far one is willing to look, once it is in reach.
  for (float x = -24; x <= 24; x += 1.7f) {
    for (float z = -3; z <= 3; z += 0.45f) {
      // The grid runs past the ground's edge at 20 m, through the wall and up to 4 m high, so the
      // small radius both hits and misses. At (-24, 4, 0), for one, the edge is about 5.7 m away.
      for (float y : {0.0f, 1.5f, 4.0f}) {
        const glm::vec3 p(x, y, z);
        auto small = mesh->NearestPoint(p, 5.0f), large = mesh->NearestPoint(p, 60.0f);
        ASSERT_TRUE(large) << x << "," << y << "," << z;
        if (small) {
          // Exact equality: a wider search may not settle on another point, not even one equally
          // good to within rounding.
          EXPECT_EQ(*small, *large) << x << "," << y << "," << z;
        } else {
          // A miss is right only if the true nearest point lies beyond the 5 m that were searched.
          EXPECT_GT(glm::length(*large - p), 5.0f);
        }
      }
    }
  }
}

TEST(NavMeshNearest, ThePointStraightBelowBeatsANearbyLedgeFartherAway) {
  // A crate too tall to climb, with a walkable top; the query point hangs above the ground beside
  // it. The crate's top edge is nearer to the point in height, the ground nearer in distance.
  NavArena a;
  a.AddGround(-10, -10, 10, 10);
  a.AddBox({-1.5f, 0, -1.5f}, {1.5f, 0.9f, 1.5f});
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(a.verts, a.tris, {}, NavCacheUse::Ignore).ok);
  // Guards the test itself: without mesh on the crate there would be no second candidate to choose
  // wrongly.
  ASSERT_TRUE(mesh.NearestPoint({0, 1, 0}, 0.5f)) << "the crate top is walkable";
  auto hit = mesh.NearestPoint({3, 2.6f, 3}, 10.0f);
  ASSERT_TRUE(hit);
  // The ground is 2.6 m straight below. The crate's top corner is only 1.7 m lower but 1.5 m off
  // on both axes, which makes 2.72 m, so the ground must win.
  EXPECT_LT(glm::length(*hit - glm::vec3(3, 0, 3)), 0.05f) << hit->x << "," << hit->y << "," << hit->z;
}

TEST_F(WallArenaMesh, PathGoesRoundTheWall) {
  NavPath path = mesh->FindPath({0, 0, -6}, {0, 0, 6});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  // A way round needs a corner between start and end; two corners would be a straight line through
  // the wall.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(glm::length(path.corners.front() - glm::vec3(0, 0, -6)), 0.0f, 0.1f);
  EXPECT_NEAR(glm::length(path.corners.back() - glm::vec3(0, 0, 6)), 0.0f, 0.1f);
  float length = 0;
  for (std::size_t i = 1; i < path.corners.size(); ++i) length += glm::length(path.corners[i] - path.corners[i - 1]);
  // The sum is 20 m, twice the 10 m diagonal from a start 6 m off the wall to its end 8 m along.
  EXPECT_GT(length, 2 * std::sqrt(8.0f * 8.0f + 6.0f * 6.0f));  // round one end of the wall
  // Between start and end every corner turns round an end of the wall.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i)
    EXPECT_GE(std::fabs(path.corners[i].x), 8.0f) << "corner " << path.corners[i].x << "," << path.corners[i].z;
}

TEST_F(WallArenaMesh, PathWithAnEndOffTheMeshIsInvalid) {
  EXPECT_EQ(mesh->FindPath({0, 0, -6}, {300, 0, 0}).status, NavPathStatus::Invalid);
  EXPECT_EQ(mesh->FindPath({300, 0, 0}, {0, 0, 6}).status, NavPathStatus::Invalid);
  // An invalid path carries no corners, so callers must look at the status before they take
  // front() or back().
  EXPECT_TRUE(mesh->FindPath({0, 0, -6}, {300, 0, 0}).corners.empty());
}

TEST(NavMeshBake, UnreachableGoalGivesAPartialPath) {
  NavArena a;
  a.AddGround(-20, -20, 20, 20);
  // A closed pen of 4 walls round (10, 10).
  a.AddBox({6, 0, 6}, {14, 3, 7});
  a.AddBox({6, 0, 13}, {14, 3, 14});
  a.AddBox({6, 0, 6}, {7, 3, 14});
  a.AddBox({13, 0, 6}, {14, 3, 14});
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(a.verts, a.tris, {}, NavCacheUse::Ignore).ok);
  NavPath path = mesh.FindPath({-10, 0, -10}, {10, 0, 10});
  ASSERT_EQ(path.status, NavPathStatus::Partial);
  // The pen's outer faces are 4 m from the goal at the closest, so a path that stops outside stays
  // more than 3 m away.
  EXPECT_GT(glm::length(path.corners.back() - glm::vec3(10, 0, 10)), 3.0f);
}

TEST(NavMeshBake, NoWalkableGeometryGivesAnEmptyMeshAndALogLine) {
  struct Case {
    const char* name;
    NavArena arena;
    // Part of the log line that names this reason, so a bake that fails for another reason does
    // not pass.
    const char* logged;
  };
  NavArena wallOnly;
  wallOnly.AddBox({0, 0, 0}, {0.2f, 5, 10});  // too thin to stand on, walls too steep
  NavArena badIndices;
  badIndices.AddVertex(0, 0, 0);
  // There is only vertex 0, so the first triangle reaches past the end and the second has a
  // negative index.
  badIndices.tris = {0, 1, 2, -1, 0, 0};
  NavArena notFinite;
  notFinite.AddGround(-5, -5, 5, 5);
  // Elements 1, 4 and 7 are the heights of the first three corners. Both ground triangles use at
  // least one of them, so none is left with finite corners.
  notFinite.verts[1] = std::numeric_limits<float>::quiet_NaN();
  notFinite.verts[4] = std::numeric_limits<float>::quiet_NaN();
  notFinite.verts[7] = std::numeric_limits<float>::quiet_NaN();
  Case cases[] = {
      {"nothing at all", NavArena{}, "no level geometry"},
      {"only a thin wall", wallOnly, "no walkable surface"},
      {"indices out of range", badIndices, "index out of range"},
      {"non-finite corners", notFinite, "non-finite corner"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, set up before the bake, so that it holds the line this bake
    // writes.
    LogCapture log;
    NavMesh mesh;
    NavBakeReport r = mesh.Bake(c.arena.verts, c.arena.tris, {}, NavCacheUse::Ignore);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_TRUE(log.Contains(c.logged));
    // An empty mesh can still be queried: it finds nothing, gives invalid paths and yields a crowd
    // that takes no agents.
    EXPECT_FALSE(mesh.NearestPoint({0, 0, 0}, 100.0f));
    EXPECT_EQ(mesh.FindPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
    NavCrowd crowd(mesh);
    EXPECT_FALSE(crowd.IsValid());
    EXPECT_FALSE(crowd.AddAgent({0, 0, 0}, {}).IsSet());
  }
}

TEST(NavMeshBake, SettingsOutOfRangeAreRefused) {
  NavArena a = NavArena::WallArena();
  NavBakeSettings s;
  // The geometry and the other settings are good, so the refusal can only come from this value.
  s.cellSize = 0;
  LogCapture log;
  NavMesh mesh;
  EXPECT_FALSE(mesh.Bake(a.verts, a.tris, s, NavCacheUse::Ignore).ok);
  EXPECT_TRUE(log.Contains("settings are out of range"));
}

TEST(NavMeshBake, LargeLevelSpansManyTiles) {
  // A 250 m level: several tiles, seamless paths across their borders.
  NavArena a = NavArena::BoxField(250, 64);
  NavBakeSettings coarse;  // coarse voxels and small tiles: many tiles, a quick bake
  coarse.cellSize = 0.4f;
  coarse.tileSize = 64;
  NavMesh mesh;
  NavBakeReport r = mesh.Bake(a.verts, a.tris, coarse, NavCacheUse::Ignore);
  ASSERT_TRUE(r.ok);
  // A tile of 64 cells of 0.4 m is 25.6 m wide, so 250 m take 10 tiles a side. The bound of 81, 9
  // by 9, leaves some slack.
  EXPECT_GE(r.tiles, 81);
  // From corner to corner, so the path has to cross many tile borders; one bad seam on the way
  // could leave it partial.
  NavPath path = mesh.FindPath({-120, 0, -120}, {120, 0, 120});
  EXPECT_EQ(path.status, NavPathStatus::Complete);
}

// ---- the cache -------------------------------------------------------------------------------

class NavCache : public testing::Test {
 protected:
  void SetUp() override {
    // A subfolder, so that a test can put other folders, such as shipped assets, beside the data
    // folder.
    folder = own.path / "data";
    DataFolder::SetPath(folder.string());
  }

  // Default settings and the unchanged arena, so repeated calls within a test ask for the same
  // cache entry.
  NavBakeReport Bake(NavMesh& mesh) { return mesh.Bake(arena.verts, arena.tris, {}, NavCacheUse::Use); }

  TestFolder own{"sk-navcache"};
  std::filesystem::path folder;
  NavArena arena = NavArena::WallArena();
};

TEST_F(NavCache, SecondBakeOfTheSameGeometryReadsTheCache) {
  NavMesh first;
  NavBakeReport a = Bake(first);
  ASSERT_TRUE(a.ok);
  EXPECT_FALSE(a.fromCache);
  EXPECT_TRUE(std::filesystem::exists(a.cacheFile));
  EXPECT_EQ(std::filesystem::path(a.cacheFile).parent_path().filename(), "navcache");

  NavMesh second;
  NavBakeReport b = Bake(second);
  ASSERT_TRUE(b.ok);
  EXPECT_TRUE(b.fromCache);
  EXPECT_EQ(b.cacheFile, a.cacheFile);
  EXPECT_EQ(b.polygons, a.polygons);
  EXPECT_EQ(b.tiles, a.tiles);
  // The cached mesh answers exactly as the baked one.
  for (glm::vec3 p : {glm::vec3(3, 1, 3), glm::vec3(0, 1, 0), glm::vec3(-19, 0, 19)}) {
    // Open ground, the inside of the wall and a spot near the ground's corner.
    auto x = first.NearestPoint(p, 4.0f), y = second.NearestPoint(p, 4.0f);
    ASSERT_EQ(x.has_value(), y.has_value());
    if (x) {
      EXPECT_EQ(*x, *y);
    }
  }
  EXPECT_EQ(first.FindPath({0, 0, -6}, {0, 0, 6}).corners, second.FindPath({0, 0, -6}, {0, 0, 6}).corners);
}

TEST_F(NavCache, OtherGeometryOrSettingsUseAnotherEntry) {
  NavBakeSettings coarse;
  coarse.cellSize = 0.3f;
  NavArena moved = arena;
  // Moves one corner by half a metre along x, the smallest kind of change to a level.
  moved.verts[0] += 0.5f;
  const auto key = NavMesh::CacheKey(arena.verts, arena.tris, {});
  // The key depends on content alone. Without this check the two below would also hold for a key
  // that differs on every call.
  EXPECT_EQ(key, NavMesh::CacheKey(arena.verts, arena.tris, {}));
  EXPECT_NE(key, NavMesh::CacheKey(arena.verts, arena.tris, coarse));
  EXPECT_NE(key, NavMesh::CacheKey(moved.verts, moved.tris, {}));

  NavMesh m;
  // Fills the cache first, so the bakes below have an entry they could wrongly take.
  Bake(m);
  EXPECT_FALSE(m.Bake(arena.verts, arena.tris, coarse, NavCacheUse::Use).fromCache);
  EXPECT_FALSE(m.Bake(moved.verts, moved.tris, {}, NavCacheUse::Use).fromCache);
}

TEST_F(NavCache, BrokenCacheFileIsLoggedAndRebaked) {
  struct Damage {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*apply)(const std::string& path);
  };
  const Damage damages[] = {
      {"empty", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); }},
      {"truncated",
       [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
      {"one byte flipped in a tile",
       [](const std::string& p) {
         // Opening for both reading and writing keeps the content; writing alone would empty the
         // file.
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(p) / 2));
         char c = 0;
         f.read(&c, 1);
         // Reading moved the position one byte on, and a file stream needs a seek between a read
         // and a write anyway.
         f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(p) / 2));
         // XOR with a non-zero value changes the byte whatever it was, so the damage is certain.
         c = static_cast<char>(c ^ 0x5a);
         f.write(&c, 1);
       }},
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(4096, 'x'); }},
  };
  NavMesh reference;
  const NavBakeReport good = Bake(reference);
  ASSERT_TRUE(good.ok);
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    // Every round damages the same file and relies on the round before having written it anew,
    // which the last check of the loop confirms.
    d.apply(good.cacheFile);
    LogCapture log;
    NavMesh mesh;
    NavBakeReport r = Bake(mesh);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.fromCache);
    EXPECT_EQ(r.polygons, good.polygons);
    EXPECT_TRUE(log.Contains("Ignoring the navigation cache")) << d.name;
    // The rebake wrote a sound file again.
    NavMesh again;
    EXPECT_TRUE(Bake(again).fromCache);
  }
}

// A mesh shipped with the game's data under its key is read when the data folder has none; it
// answers as the baked one and nothing is written to the data folder.
TEST_F(NavCache, AShippedMeshIsReadInsteadOfBaking) {
  NavMesh baked;
  const NavBakeReport a = Bake(baked);
  ASSERT_TRUE(a.ok);
  const std::filesystem::path assets = own.path / "assets";
  std::filesystem::create_directories(assets / "navmesh");
  // Moved, not copied, so the data folder no longer has an entry. The file name stays as it was,
  // because the lookup goes by it.
  std::filesystem::rename(a.cacheFile, assets / "navmesh" / std::filesystem::path(a.cacheFile).filename());
  const std::string oldRoot = Assets::Root();
  Assets::SetRoot(assets.string());
  NavMesh shipped;
  const NavBakeReport b = Bake(shipped);
  // Put back before the next assertion, so that a failure there cannot leave later tests with this
  // asset root.
  Assets::SetRoot(oldRoot);
  ASSERT_TRUE(b.ok);
  EXPECT_TRUE(b.fromCache);
  EXPECT_TRUE(b.shipped);
  EXPECT_EQ(b.polygons, a.polygons);
  // The path the first bake wrote to is still empty, so reading the shipped mesh did not copy it
  // there.
  EXPECT_FALSE(std::filesystem::exists(a.cacheFile));
  EXPECT_EQ(baked.FindPath({0, 0, -6}, {0, 0, 6}).corners, shipped.FindPath({0, 0, -6}, {0, 0, 6}).corners);
}

TEST_F(NavCache, IgnoreNeitherReadsNorWrites) {
  NavMesh m;
  NavBakeReport r = m.Bake(arena.verts, arena.tris, {}, NavCacheUse::Ignore);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.cacheFile.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "navcache"));
}

}  // namespace
