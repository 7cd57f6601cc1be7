// Fuzz target: the `prefs` command line, from its words to the store. Each line of the input is
// one word after "skirmish" (a first word other than "prefs" gets "prefs" put before it); the
// command runs on a fresh store in memory. Only a crash, a hang or a sanitizer report is a find
// (refusals are exit code 2).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsCommand.h"

namespace {
int Run(std::vector<std::string> words, std::ostream& out, std::ostream& err) {
  if (words.empty() || words[0] != "prefs") words.insert(words.begin(), "prefs");
  words.insert(words.begin(), "skirmish");
  Options options;
  std::optional<int> done = ReadCommandLine(words, options, out, err);
  if (done) return *done;
  return options.command ? options.command() : -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch();  // quiet log
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  Engine engine;  // holds the command's store
  Prefs::SetCurrent(Prefs::OpenInMemory());
  std::ostringstream out, err;
  // Twice on the same store, so a value set by the first run is read back by the second.
  int code = Run(words, out, err);
  // A run that went on without a command is one that would have started the game: only options.
  if (code < -1 || code > 3) __builtin_trap();
  Run({"prefs", "list"}, out, err);
  return 0;
}
