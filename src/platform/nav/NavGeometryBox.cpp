/*
 * Makes a box component loadable from scene files and turns it into triangles for the navigation
 * bake.
 */
#include "platform/nav/NavGeometryBox.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(NavGeometryBox, "NavGeometryBox") {
  f.Field("center", &NavGeometryBox::center);
  f.Field("size", &NavGeometryBox::size);
}

void NavGeometryBox::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
  const Mat4& toWorld = transform()->LocalToWorld();
  const Vec3 half = size * 0.5f;
  // Indices count vertices, not floats: with 24 floats already in verts, base is 8.
  const int base = static_cast<int>(verts.size() / 3);
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the +x, +y and +z side, so corner 5 is (+x, -y, +z); the faces
    // table relies on this.
    const Vec3 local = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    const Vec4 world = toWorld * Vec4(local, 1.0f);
    verts.insert(verts.end(), {world.x, world.y, world.z});
  }
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces)
    tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}
