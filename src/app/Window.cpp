// The window loop. Until the renderer is built in, there is no window: ./play explains how to run
// headless instead.
#include "app/Options.h"

bool WindowAvailable() { return false; }
int RunWindow(const Options&, Engine&) { return 1; }
