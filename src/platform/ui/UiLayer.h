// The UI layer's part of the scene vocabulary: rectangles, canvases, pictures, texts, panels,
// buttons, sliders and vertical stacks.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterUiLayer();
