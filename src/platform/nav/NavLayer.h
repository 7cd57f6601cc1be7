// The navigation layer's part of the scene vocabulary: the navigation agent and the geometry
// boxes scene files add to the bake.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterNavLayer();
