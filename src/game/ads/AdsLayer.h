// The game's ads's part of the scene vocabulary: the ads manager, the native ad card and the ads
// test panel's buttons, and the ads' data rules.
#pragma once

/// Registers this layer's components, bound methods and data rules. Called once per process,
/// after the layers below it (the app does so in layer order); calling it again changes
/// nothing.
void RegisterAdsLayer();
