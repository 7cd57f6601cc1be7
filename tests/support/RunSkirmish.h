// Runs the skirmish executable as a player or CI would (with the shipped game data unless another
// folder is named), under SDL's offscreen video and silent audio, and returns its exit code and
// everything it printed. Each run gets a fresh empty HOME and XDG_DATA_HOME of its own, so a run
// without --data-dir sees a fresh machine and never the user's saved data.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "support/TestFolder.h"

struct RunResult {
  int exitCode = -1;
  std::string out;
};

inline RunResult Skirmish(const std::string& args, const std::string& assets = SKIRMISH_ASSETS) {
  TestFolder home("sk-home");
  std::string cmd = "HOME='" + home.path.string() + "' XDG_DATA_HOME='" + home.File("data") +
                    "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + SKIRMISH_BINARY + " --assets " + assets +
                    " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// The line of `out` that starts with `prefix`, or "".
inline std::string LineOf(const std::string& out, const std::string& prefix) {
  size_t at = out.find(prefix);
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}
