// The whole of skirmish as a library call, so the executable's main is one line and tests can
// run the game in-process.
#pragma once

/// Reads the command line and runs what it asks for (a headless run, the window, a picture, the
/// scene check, a sub-command); returns the process's exit code.
int RunApp(int argc, char** argv);
