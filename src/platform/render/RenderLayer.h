// The render layer's part of the scene vocabulary: cameras, the light, the render settings and
// mesh renderers.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterRenderLayer();
