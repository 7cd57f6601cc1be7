// Shared entry point of every benchmark: the registration of the layers it links, then Google
// Benchmark's own runner.
#include <benchmark/benchmark.h>

/// Made by the build for each benchmark (cmake/Skirmish.cmake): registers the layers it links.
void RegisterLinkedLayers();

int main(int argc, char** argv) {
  RegisterLinkedLayers();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
