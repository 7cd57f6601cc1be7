// Generated primitive meshes as plain vertex and index lists. The renderer uploads them once;
// tests check their shape without a GL context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderTypes.h"

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles; each wound counter-clockwise seen from outside in a
                                  // right-handed frame (clockwise on the game's left-handed screen)
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

namespace Meshes {
/// The unit-cube mesh of `kind`. `capsuleAspect` (height / diameter, at least 1) only matters for
/// capsules: a capsule stretched by a non-uniform scale would squash its round ends, so each
/// aspect gets its own mesh whose ends stay round once scaled to that aspect.
MeshData Build(PrimitiveKind kind, float capsuleAspect = 2.0f);

/// Capsule aspects are rounded to this step so that similar soldiers share one mesh.
float QuantiseCapsuleAspect(float aspect);
}  // namespace Meshes
