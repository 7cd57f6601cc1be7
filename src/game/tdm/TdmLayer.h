// Team Deathmatch's part of the scene vocabulary: the roster screen and its entries with the
// methods the menu calls, the result screen's rows, the kill feed's entries, and the roster's
// data rule.
#pragma once

/// Registers this layer's components, bound methods and data rules. Called once per process,
/// after the layers below it (the app does so in layer order); calling it again changes nothing.
void RegisterTdmLayer();
