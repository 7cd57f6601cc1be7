// The navigation cache file behind NavMesh::Bake: baked meshes kept in the data folder under their
// geometry's key. Private to the navigation layer (it names Detour types).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/nav/NavDetour.h"

namespace NavMeshCache {

struct MeshDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};

/// Writes `mesh` under `key`, aside and renamed; a failure is logged and the mesh is baked next time.
void Write(const std::string& path, std::uint64_t key, const dtNavMesh& mesh);
/// Reads a cached mesh. Null when there is no file; null with a log line when it is unusable.
std::shared_ptr<dtNavMesh> Read(const std::string& path, std::uint64_t key);

}  // namespace NavMeshCache
