// The test suite runs every benchmark once to see that it still works (no timing is checked
// there); a benchmark that asks for a minimum running time asks through MinSeconds.
#pragma once

#include <cstdlib>

/// `seconds`, or next to nothing when SKIRMISH_BENCH_ONCE is set, so the benchmark takes one pass.
inline double MinSeconds(double seconds) { return std::getenv("SKIRMISH_BENCH_ONCE") ? 1e-9 : seconds; }
