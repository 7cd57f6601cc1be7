// Drawing the running engine's scene: every active MeshRenderer seen from the main camera, under
// the scene's light, fog and sky, then every canvas on top. Also the screenshot entry point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/RenderTypes.h"

class Renderer;

/// Draws one frame of the current scene at `width` x `height` into `target` (0: the window) and
/// returns its counters. The UI is laid out for that size. Call Window::Present afterwards to show it.
FrameStats DrawSceneFrame(Renderer& renderer, int width, int height, uint32_t target = 0);

/// Draws the UI canvases into the frame being described (DrawSceneFrame does this itself).
void DrawUi(Renderer& renderer, int width, int height);

/// Renders the current scene at `width` x `height` and writes it as a PNG. Uses the open
/// window's context if there is one, else opens an offscreen one for the picture (no display
/// needed). False, with a log line, when no GL context can be made or the file cannot be written.
bool RenderScreenshot(const std::string& file, int width = 1280, int height = 720);
