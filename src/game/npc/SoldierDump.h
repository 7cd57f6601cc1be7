// Every soldier's state on demand, for a person looking into a mission that stalls: what each one
// is doing, why and since when, its target, what it last saw and heard, its health. Reads only.
#pragma once

#include <string>

/// A header line with the game time, the number of soldiers and where the player is, then each soldier's dump
/// (AI::DebugDump), in creation order; switched-off soldiers are listed too.
std::string DumpSoldiers();
