// The shooter kit's part of the scene vocabulary: the player's body, mover, weapons, camera rig
// and controls, the soldiers' guns, health, hit zones and roster, the autopilot.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterKitLayer();
