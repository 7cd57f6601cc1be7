// Fuzz target: the script parser (`--script FILE`). A malformed script is refused with a message;
// only a crash, a hang or a sanitizer report is a find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kit/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch();  // quiet log
  std::string error;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto actions = ScriptRunner::Parse(text, "fuzz.script", error);
  if (!actions && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
