/*
 * Reads the argument words from left to right into an Options and stops at the first one it
 * refuses, returning false with the reason in error. Three process-wide lists let other code add
 * sub-commands, hooks and options; the parser and the usage text both consult the option list, so
 * an option has to be added before either is called.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

// The list is created on first use, so code running during static initialisation can add to it
// whatever the order of the source files.
std::vector<Subcommand>& Subcommands() {
  static std::vector<Subcommand> list;
  return list;
}
std::vector<AppHook>& AppHooks() {
  static std::vector<AppHook> list;
  return list;
}
std::vector<AppOption>& ExtraOptions() {
  static std::vector<AppOption> list;
  return list;
}

// The returned pointer refers to a static string that each call rebuilds, so it should not be kept
// across another call.
const char* UsageText() {
  static std::string text;
  text =
      "usage: skirmish [options]\n"
      "       skirmish prefs list | get KEY | set KEY int|float|string VALUE   [--data-dir DIR]\n"
      "options:\n"
      "  --headless          run without a window or sound\n"
      "  --scene NAME        start in this scene (default: build position 0)\n"
      "  --seed N            seed of the random source\n"
      "  --seconds S         game seconds to run (headless default 60)\n"
      "  --data-dir DIR      saved data folder (default $XDG_DATA_HOME/skirmish)\n"
      "  --assets DIR        game data folder\n"
      "  --digest            print a hash of the final scene state\n"
      "  --screenshot FILE   save a PNG picture after the run\n"
      "  --record FILE       write the window session's input to FILE\n"
      "  --replay FILE       play a recorded session back headless (same --digest)\n"
      "  --check-scenes      check every scene and template file, then exit\n"
      "  --verbose           print debug log lines\n";
  for (const AppOption& o : ExtraOptions()) text += "  --" + o.name + (o.takesValue ? " VALUE" : "") + "  " + o.help + "\n";
  return text.c_str();
}

namespace {
// The whole text has to be used up: "12abc" stops at the a and is refused. Empty text, "inf",
// "nan" and an overflowing "1e999" are refused as well.
bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

/// Every digit counts: a seed printed by a run must start the same run again.
bool ParseSeed(const std::string& s, uint64_t& out) {
  // Reading directly as an integer avoids a double, which loses digits above 2 to the 53rd. A
  // minus sign, trailing text or a value too large for 64 bits fails.
  const char* end = s.data() + s.size();
  auto [at, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && at == end;
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  // Skips the program's name, so argc must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      // Splits at the first equals sign only: --scene=A=B gives the option --scene and the value
      // A=B.
      auto eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    }
    // Gives the inline value if there was one, otherwise takes the next word and moves the loop's
    // index past it, so that word is not read again as an option.
    auto need = [&](std::string& v) {
      if (hasInline) {
        v = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    if (a == "--headless") out.headless = true;
    else if (a == "--digest") out.digest = true;
    else if (a == "--check-scenes") out.checkScenes = true;
    else if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--verbose") out.verbose = true;
    else if (a == "--scene") { if (!need(out.scene)) return false; }
    else if (a == "--data-dir") { if (!need(out.dataDir)) return false; }
    else if (a == "--assets") { if (!need(out.assets)) return false; }
    else if (a == "--screenshot") { if (!need(out.screenshot)) return false; }
    else if (a == "--record") { if (!need(out.record)) return false; }
    else if (a == "--replay") { if (!need(out.replay)) return false; }
    else if (a == "--seed") {
      std::string v;
      if (!need(v)) return false;
      uint64_t seed;
      if (!ParseSeed(v, seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
        return false;
      }
      out.seed = seed;
    } else if (a == "--seconds") {
      std::string v;
      if (!need(v)) return false;
      double d;
      // The range is checked on the double, before it is narrowed to float.
      if (!ParseNumber(v, d) || d < 0 || d > 1e7) {
        error = "--seconds needs a number of seconds from 0 to 10000000, not \"" + v + "\"";
        return false;
      }
      out.seconds = static_cast<float>(d);
    } else if (a.rfind("--", 0) == 0) {
      bool known = false;
      // Reached only when no built-in name matched, so a built-in option wins over an added one of
      // the same name.
      for (const AppOption& o : ExtraOptions()) {
        if ("--" + o.name != a) continue;
        known = true;
        std::string v;
        if (o.takesValue) {
          if (!need(v)) return false;
        } else if (hasInline) {
          v = value;
        }
        // An empty answer means the value is accepted; any other text becomes the error, and the
        // value is not stored.
        if (o.refuse) {
          error = o.refuse(v);
          if (!error.empty()) return false;
        }
        out.extra[o.name] = v;
      }
      if (!known) {
        error = "unknown option " + a;
        return false;
      }
    } else {
      // The first plain word starts a sub-command; the rest are its arguments, but options such
      // as --data-dir may still follow it.
      out.subcommand.push_back(a);
    }
  }
  return true;
}
