/*
 * Registers the render layer's four component types with the scene.
 */
#include "platform/render/RenderLayer.h"

#include "platform/scene/Registration.h"

void RegisterRenderLayer() {
  SK_REGISTER(Camera);
  SK_REGISTER(Light);
  SK_REGISTER(MeshRenderer);
  SK_REGISTER(RenderSettings);
}
