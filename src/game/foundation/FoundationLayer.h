// The game's foundation's part of the scene vocabulary: the game configuration.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterFoundationLayer();
