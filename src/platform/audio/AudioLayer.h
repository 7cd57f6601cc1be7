// The audio layer's part of the scene vocabulary: sound sources and the listener.
#pragma once

/// Registers this layer's components. Called once per process, after the layers below it (the
/// app does so in layer order); calling it again changes nothing.
void RegisterAudioLayer();
