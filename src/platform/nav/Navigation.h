// The engine's navigation: the scene's navigation mesh, its crowd of NavMeshAgents, and the
// queries the game asks of them ("nearest walkable point within a radius", paths).
//
// Where the mesh comes from. When a scene has loaded (after every object of it is awake), the mesh
// is baked from the scene's static level geometry: the triangles of the static-geometry source
// (the collision world's static colliders, registered by the app) plus every NavGeometryBox a
// scene file declares. The bake is cached in the data folder, so a scene loaded again reads it back.
// BakeFromTriangles replaces the mesh at any time with one baked from given triangles. Unloading
// the scene the mesh was made for drops it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

class NavMeshAgent;

/// A nearest-walkable-point answer. Without a hit the position is the zero point.
struct NavHit {
  bool hit = false;
  Vec3 position{0.0f};
};

class Navigation : public EngineSystem {
 public:
  /// The running engine's navigation (made on first use).
  static Navigation& Get();

  /// Nearest point of the mesh within `radius` of `point` on the areas in `areaMask` (1: walkable).
  static NavHit SamplePosition(Vec3 point, float radius, int areaMask);
  /// Path between the mesh points under `from` and `to`. False (path Invalid) when either is off
  /// the mesh; a Partial path ends as near the goal as the mesh allows.
  static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path);

  /// Fills `verts` (x, y, z per vertex) and `tris` (three indices per triangle) with the static
  /// level geometry of the loaded scenes, in world space.
  using GeometrySource = std::function<void(std::vector<float>& verts, std::vector<int>& tris)>;
  void SetStaticGeometrySource(GeometrySource source);
  /// The source every new engine's navigation starts with (the app, which knows both the
  /// collision world and the navigation, sets it once for the process: app/AppLayer.cpp).
  static void SetDefaultStaticGeometrySource(GeometrySource source);

  /// Replaces the mesh with one baked from `verts` / `tris` (world space); every enabled agent is
  /// placed again at its transform and keeps its destination.
  NavBakeReport BakeFromTriangles(std::span<const float> verts, std::span<const int> tris);
  /// Bakes again from the scene's geometry (the source and the NavGeometryBoxes), as at scene load.
  NavBakeReport Rebake();
  /// Tests and tools bake without touching the data folder.
  void SetCacheUse(NavCacheUse use) { cacheUse_ = use; }

  const NavMesh& mesh() const { return mesh_; }
  /// The crowd on the current mesh (null without a mesh). Agents reach it through NavMeshAgent.
  NavCrowd* crowd() { return crowd_.get(); }
  /// Agents in the crowd (enabled and on the mesh).
  int CrowdSize() const;

  // --- engine hooks ---
  int Order() const override { return 50; }
  void Step(float dt) override;
  void SceneLoaded(int sceneId) override;
  void SceneUnloaded(int sceneId) override;

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  /// Puts an enabled agent into the crowd at its transform; false when that is off the mesh.
  bool Place(NavMeshAgent& agent, Vec3 at);
  /// A fresh crowd of `capacity` on the current mesh with every enabled agent put back in it,
  /// each keeping its destination.
  void RebuildCrowd(int capacity, bool fromTransforms);
  NavBakeReport Finish(NavBakeReport report);
  void Gather(std::vector<float>& verts, std::vector<int>& tris) const;

  NavBakeSettings settings_;
  NavCacheUse cacheUse_ = NavCacheUse::Use;
  GeometrySource source_ = DefaultSource();
  static GeometrySource& DefaultSource();
  NavMesh mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  int meshScene_ = 0;  ///< scene the mesh was baked for (0: none)
  std::vector<Ref<NavMeshAgent>> agents_;  ///< enabled agents, in the order they were enabled
};
