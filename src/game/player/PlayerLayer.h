// The game's player side's part of the scene vocabulary: look, aim assist, crosshair, aim, the
// weapons' stock and the edge climb.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterPlayerLayer();
