// Fuzz target: the `prefs` command's argument handling. Each line of the input is one argument
// word; the command runs on a fresh store in memory. Only a crash, a hang or a sanitizer report is
// a find (usage errors are exit code 2).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch();  // quiet log
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  auto previous = Prefs::SetCurrent(Prefs::OpenInMemory());
  std::ostringstream out, err;
  // Twice on the same store, so a value set by the first run is read back by the second.
  int code = RunPrefsCommand(args, out, err);
  if (code < 0 || code > 3) __builtin_trap();
  RunPrefsCommand({"prefs", "list"}, out, err);
  Prefs::SetCurrent(std::move(previous));
  return 0;
}
