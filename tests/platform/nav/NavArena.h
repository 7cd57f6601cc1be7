// Triangle soups for navigation tests and benchmarks: a ground quad and boxes standing on it.
#pragma once

#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

struct NavArena {
  std::vector<float> verts;
  std::vector<int> tris;

  int AddVertex(float x, float y, float z) {
    verts.insert(verts.end(), {x, y, z});
    return static_cast<int>(verts.size() / 3) - 1;
  }

  /// Flat ground at height y over [x0, x1] x [z0, z1].
  void AddGround(float x0, float z0, float x1, float z1, float y = 0.0f) {
    int a = AddVertex(x0, y, z0), b = AddVertex(x1, y, z0), c = AddVertex(x1, y, z1), d = AddVertex(x0, y, z1);
    tris.insert(tris.end(), {a, c, b, a, d, c});
  }

  /// A closed axis-aligned box.
  void AddBox(glm::vec3 lo, glm::vec3 hi) {
    int v[8];
    for (int i = 0; i < 8; ++i)
      v[i] = AddVertex(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
      tris.insert(tris.end(), {v[f[0]], v[f[1]], v[f[2]], v[f[0]], v[f[2]], v[f[3]]});
  }

  /// 40 x 40 m of ground around the origin with a wall 16 m long and 1 m thick across the middle
  /// (x from -8 to 8, z from -0.5 to 0.5): walking from z = -6 to z = 6 means going round it.
  static NavArena WallArena() {
    NavArena a;
    a.AddGround(-20, -20, 20, 20);
    a.AddBox({-8, 0, -0.5f}, {8, 2, 0.5f});
    return a;
  }

  /// `size` x `size` m of ground with a regular grid of `boxes` 2 x 2 m boxes, 2 m high.
  static NavArena BoxField(float size, int boxes) {
    NavArena a;
    const float h = size * 0.5f;
    a.AddGround(-h, -h, h, h);
    int side = 1;
    while (side * side < boxes) ++side;
    const float step = size / static_cast<float>(side);
    for (int i = 0; i < boxes; ++i) {
      const float cx = -h + step * (static_cast<float>(i % side) + 0.5f);
      const float cz = -h + step * (static_cast<float>(i / side) + 0.5f);
      a.AddBox({cx - 1, 0, cz - 1}, {cx + 1, 2, cz + 1});
    }
    return a;
  }
};
