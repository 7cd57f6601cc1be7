// `skirmish --check-scenes`: every scene and template file of the assets folder, built and held to
// the game's data rules. Says "ok" only when there was something to check and all of it passed.
#pragma once

/// Prints each fault to stderr and a summary line to stdout; 0 when everything passed, else 1.
int CheckScenes();
