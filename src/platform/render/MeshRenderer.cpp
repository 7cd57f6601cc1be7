/*
 * Names the component's fields for the registry, keeps each instance on the scene-order roll from
 * construction to destruction, and builds the matrix it is drawn with.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneOrderRoll.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(MeshRenderer, "MeshRenderer") {
  f.Field("primitive", &MeshRenderer::primitive);
  f.Field("color", &MeshRenderer::color);
  f.Field("size", &MeshRenderer::size);
  f.Field("offset", &MeshRenderer::offset);
  f.Field("rotation", &MeshRenderer::rotation);
  f.Field("unlit", &MeshRenderer::unlit);
}

MeshRenderer::MeshRenderer() { SceneOrderRoll<MeshRenderer>::Join(this); }
MeshRenderer::~MeshRenderer() { SceneOrderRoll<MeshRenderer>::Leave(this); }

const std::vector<MeshRenderer*>& MeshRenderer::InSceneOrder() { return SceneOrderRoll<MeshRenderer>::InScene(); }

Mat4 MeshRenderer::WorldMatrix() const {
  // Read right to left: size, turn, then offset, so the offset is scaled by the object's transform
  // but not by size.
  Mat4 local = glm::translate(Mat4(1), offset) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), size);
  return transform()->LocalToWorld() * local;
}
