// Shape checks of the generated primitives: inside the unit cube, unit normals facing out,
// triangles wound so the renderer's back-face culling keeps the outside.
#include <gtest/gtest.h>

#include "platform/render/Meshes.h"

namespace {
struct MeshCase {
  PrimitiveKind kind;
  float aspect;
  const char* name;
};

class PrimitiveMeshTest : public testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshTest, FitsTheUnitCubeWithOutwardFacingTriangles) {
  const MeshCase& c = GetParam();
  MeshData m = Meshes::Build(c.kind, c.aspect);
  ASSERT_GT(m.TriangleCount(), 0);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  const float flat = c.kind == PrimitiveKind::Plane ? 0.0f : 0.5f;
  EXPECT_NEAR(hi.x, 0.5f, 1e-4f);
  EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
  EXPECT_NEAR(hi.y, flat, 1e-4f);
  EXPECT_NEAR(lo.y, -flat, 1e-4f);
  EXPECT_NEAR(hi.z, 0.5f, 1.5e-2f);  // the 16-sided round shapes reach 0.5 on x only at a vertex
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& d = m.vertices[m.indices[i + 2]];
    glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    if (glm::length(face) < 1e-9f) continue;
    glm::vec3 normal = a.normal + b.normal + d.normal;
    EXPECT_GT(glm::dot(face, normal), 0.0f) << c.name << " triangle " << i / 3 << " faces inwards";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveMeshTest,
                         testing::Values(MeshCase{PrimitiveKind::Box, 2, "box"},
                                         MeshCase{PrimitiveKind::Plane, 2, "plane"},
                                         MeshCase{PrimitiveKind::Cylinder, 2, "cylinder"},
                                         MeshCase{PrimitiveKind::Sphere, 2, "sphere"},
                                         MeshCase{PrimitiveKind::Capsule, 2, "capsule"},
                                         MeshCase{PrimitiveKind::Capsule, 3.5f, "tall capsule"},
                                         MeshCase{PrimitiveKind::Capsule, 1, "round capsule"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(PrimitiveMeshTest, CapsuleEndsStayRoundOnceStretchedToTheirAspect) {
  // A capsule of aspect 3 scaled to 1 x 3 x 1 must have hemispheres of radius 0.5: points of
  // the top cap lie 0.5 from the top sphere's centre at y = 1.
  MeshData m = Meshes::Build(PrimitiveKind::Capsule, 3.0f);
  int capPoints = 0;
  for (const MeshVertex& v : m.vertices) {
    glm::vec3 p = v.position * glm::vec3(1, 3, 1);
    if (p.y > 1.0f + 1e-4f) {
      EXPECT_NEAR(glm::length(p - glm::vec3(0, 1, 0)), 0.5f, 1e-4f);
      ++capPoints;
    }
  }
  EXPECT_GT(capPoints, 0);
}

TEST(PrimitiveMeshTest, CapsuleAspectIsRoundedAndBounded) {
  EXPECT_FLOAT_EQ(Meshes::QuantiseCapsuleAspect(2.04f), 2.0f);
  EXPECT_FLOAT_EQ(Meshes::QuantiseCapsuleAspect(0.3f), 1.0f);
  EXPECT_FLOAT_EQ(Meshes::QuantiseCapsuleAspect(std::nanf("")), 1.0f);
  EXPECT_FLOAT_EQ(Meshes::QuantiseCapsuleAspect(1e9f), 20.0f);
}
}  // namespace
