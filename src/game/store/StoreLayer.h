// The store's part of the scene vocabulary: the weapon store with its buttons' methods, the coin
// counter, and the store's data rules.
#pragma once

/// Registers this layer's components, bound methods and data rules. Called once per process,
/// after the layers below it (the app does so in layer order); calling it again changes
/// nothing.
void RegisterStoreLayer();
