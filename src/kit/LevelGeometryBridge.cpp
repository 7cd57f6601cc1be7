// The navigation mesh is baked from the collision world's static level geometry. Neither layer may
// know the other, so the kit, which stands on both, connects them once for the process.
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace {
[[maybe_unused]] const bool connected = [] {
  Navigation::SetDefaultStaticGeometrySource(
      [](std::vector<float>& verts, std::vector<int>& tris) { Physics::CollectStaticGeometry(verts, tris); });
  return true;
}();
}  // namespace
