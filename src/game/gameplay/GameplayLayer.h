// The gameplay scene's part of the scene vocabulary: its controller with the methods the HUD
// calls, the enemy spawner, and the gameplay scene's data rules.
#pragma once

/// Registers this layer's components, bound methods and data rules. Called once per process,
/// after the layers below it (the app does so in layer order); calling it again changes
/// nothing.
void RegisterGameplayLayer();
