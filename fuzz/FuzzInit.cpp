// Run once before the first input, by libFuzzer or by ReplayMain: registers the layers the
// target links, so its inputs may name their components.
#include <cstdint>

/// Made by the build for each target (cmake/Skirmish.cmake).
void RegisterLinkedLayers();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterLinkedLayers();
  return 0;
}
