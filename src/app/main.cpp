// skirmish's entry point: everything it does is in the app library (app/App.h).
#include "app/App.h"

int main(int argc, char** argv) { return RunApp(argc, argv); }
