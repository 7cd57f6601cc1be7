// The app's wiring of the layers: every layer's registration in layer order, and the bridges
// between layers that may not know each other, which only the app, standing on all of them, can
// make.
#pragma once

class Engine;

/// Registers every layer's components, bound methods and data rules, lowest layer first, then the
/// app's own part. Once per process, before the first engine; calling it again changes nothing.
void RegisterLayers();

/// The app's own part: every engine's navigation bakes its mesh from the collision world's static
/// level geometry (navigation and physics do not know each other).
void RegisterAppLayer();

/// Adds to `engine` the bridges that run every frame: the kit's zoom, which changes its camera
/// rig's field of view, carried to the renderer's camera.
void ConnectBridges(Engine& engine);
