// Layer masks as ray casts, movers and scene files take them: bit n stands for layer n (0..31).
// The game's layers and its masks are named in kit/Layers.h; this layer knows only the numbers.
#pragma once

#include <cstdint>

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// The bit of `layer`; none for a layer outside 0..31.
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
