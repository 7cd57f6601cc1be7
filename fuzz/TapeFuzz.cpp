// Fuzz target: the tape reader (`--replay FILE`). The input is written as a tape file and read;
// a bad tape is refused with a message. Only a crash, a hang or a sanitizer report is a find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Recording.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = fuzz::Write(fuzz::Scratch() / "fuzz.tape", data, size);
  std::string error;
  auto tape = Recording::Load(file, error);
  if (!tape && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
