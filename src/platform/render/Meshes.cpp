// Primitive mesh generation: box, capsule, cylinder, sphere and plane in the unit cube.
#include "platform/render/Meshes.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979f;
constexpr int Segments = 16;  // around the Y axis
constexpr int Rings = 12;     // pole to pole on spheres

void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  auto base = static_cast<uint16_t>(m.vertices.size());
  for (glm::vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base,
                                     uint16_t(base + 2), uint16_t(base + 3)});
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // Each face: corners counter-clockwise seen from outside (right-handed).
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return m;
}

// A surface of revolution about Y, from rows of (radius, y, normal radial part, normal y);
// consecutive rows are joined by a band of quads.
struct Row {
  float radius, y, nr, ny;
};

void AddRevolution(MeshData& m, const std::vector<Row>& rows) {
  auto base = static_cast<uint16_t>(m.vertices.size());
  for (const Row& r : rows) {
    for (int s = 0; s <= Segments; ++s) {
      float a = 2 * Pi * static_cast<float>(s) / Segments;
      float cx = std::cos(a), sz = std::sin(a);
      m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz}, glm::normalize(glm::vec3(r.nr * cx, r.ny, r.nr * sz))});
    }
  }
  const int stride = Segments + 1;
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int s = 0; s < Segments; ++s) {
      auto i0 = static_cast<uint16_t>(base + r * stride + s);
      auto i1 = static_cast<uint16_t>(i0 + 1);
      auto j0 = static_cast<uint16_t>(i0 + stride);
      auto j1 = static_cast<uint16_t>(j0 + 1);
      // Rows run bottom to top; angle grows from +X towards +Z.
      bool degenerateTop = rows[r + 1].radius == 0;
      bool degenerateBottom = rows[r].radius == 0;
      if (!degenerateBottom) m.indices.insert(m.indices.end(), {i0, j0, i1});
      if (!degenerateTop) m.indices.insert(m.indices.end(), {i1, j0, j1});
    }
  }
}

void AddCap(MeshData& m, float y, float radius, float ny) {
  auto centre = static_cast<uint16_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
  for (int s = 0; s <= Segments; ++s) {
    float a = 2 * Pi * static_cast<float>(s) / Segments;
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}});
  }
  for (int s = 0; s < Segments; ++s) {
    auto a = static_cast<uint16_t>(centre + 1 + s);
    auto b = static_cast<uint16_t>(a + 1);
    if (ny > 0) m.indices.insert(m.indices.end(), {centre, b, a});
    else m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

MeshData Cylinder() {
  MeshData m;
  AddRevolution(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
  AddCap(m, 0.5f, 0.5f, 1);
  AddCap(m, -0.5f, 0.5f, -1);
  return m;
}

// A capsule `aspect` diameters tall (a sphere at aspect 1), squashed on y into the unit cube.
// Scaled back to that aspect by the model matrix, its ends come out round.
MeshData RoundEnded(float aspect) {
  MeshData m;
  const float r = 0.5f;                       // radius across, before the unit-height squash
  const float totalHeight = aspect;           // in diameters
  const float half = std::max(0.0f, totalHeight * 0.5f - r);
  const float yScale = 1.0f / totalHeight;    // fits the shape into y in [-0.5, 0.5]
  std::vector<Row> rows;
  auto ring = [&](int i, float centreY) {
    float phi = -Pi / 2 + Pi * static_cast<float>(i) / Rings;
    float rad = r * std::cos(phi);
    if (i == 0 || i == Rings) rad = 0;
    rows.push_back({rad, (centreY + r * std::sin(phi)) * yScale, std::cos(phi), std::sin(phi)});
  };
  for (int i = 0; i <= Rings / 2; ++i) ring(i, -half);
  for (int i = Rings / 2; i <= Rings; ++i) ring(i, half);
  AddRevolution(m, rows);
  // Normals of the squashed mesh: the inverse-transpose of the squash diag(1, 1/aspect, 1).
  for (MeshVertex& v : m.vertices) {
    v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y * totalHeight, v.normal.z));
  }
  return m;
}
}  // namespace

float Meshes::QuantiseCapsuleAspect(float aspect) {
  if (!(aspect >= 1.0f)) return 1.0f;  // also catches NaN
  aspect = std::min(aspect, 20.0f);
  return std::round(aspect * 10.0f) / 10.0f;
}

MeshData Meshes::Build(PrimitiveKind kind, float capsuleAspect) {
  switch (kind) {
    case PrimitiveKind::Box: return Box();
    case PrimitiveKind::Plane: return Plane();
    case PrimitiveKind::Cylinder: return Cylinder();
    case PrimitiveKind::Sphere: return RoundEnded(1.0f);
    case PrimitiveKind::Capsule: return RoundEnded(QuantiseCapsuleAspect(capsuleAspect));
  }
  return Box();
}
