// A solid box that the navigation bake takes as level geometry: its top is walkable ground when
// it is flat enough, its sides block. For scenes (and tests) that declare their walkable geometry
// themselves instead of through static colliders.
#pragma once

#include <vector>

#include "platform/core/SceneObject.h"

class NavGeometryBox : public Component {
 public:
  Vec3 center{0.0f};      ///< In the object's local space.
  Vec3 size{1.0f};        ///< In the object's local space (the transform's scale applies).

  const char* TypeName() const override { return "NavGeometryBox"; }
  /// Appends the box's 8 corners (x, y, z each) and 12 triangles in world space.
  void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const;
};
