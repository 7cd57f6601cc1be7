// The command line of skirmish on CLI11. Every option is registered by an explicit call: the run's
// own and the `prefs` command here, the game's in app/GameOptions.cpp. Numbers go through the one
// number parser (platform/core/NumberText.h), so every refusal reads `--NAME needs ..., not "TEXT"`;
// --help is generated from the registrations.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/core/NumberText.h"

/// --NAME N: a whole number from `lo` to `hi` into `out`.
template <class T>
CLI::Option* AddWholeOption(CLI::App& app, const std::string& name, std::optional<T>& out, T lo, T hi,
                            const std::string& help) {
  const std::string flag = "--" + name;
  auto read = [&out, flag, lo, hi](const std::string& text) {
    std::string error;
    out = ParseWhole<T>(text, lo, hi, flag, &error);
    if (!out) throw CLI::ValidationError(error);
  };
  return app.add_option_function<std::string>(flag, read, help)->type_name(std::to_string(lo) + ".." + std::to_string(hi));
}

/// --NAME X: a finite number from `lo` to `hi` into `out`.
CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, std::optional<float>& out, double lo, double hi,
                             const std::string& help);

/// Reads the command line (`args[0]` is the program) into `out`. Nothing when the run goes on;
/// otherwise its exit code: 0 after --help (printed on `out`), 2 when the command line is refused
/// (the reason, the usage line and where help is on `err`). `out` and `err` also serve a
/// sub-command that `options.command` runs later, so they must outlive it.
std::optional<int> ReadCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out,
                                   std::ostream& err);

/// Reads the options a tape carries (as Options::carried: name -> text) into `options`, in place of
/// any the command line gave, with the command line's checks. False, with `error`, for a value the
/// command line would refuse or a name this game has no such option for.
bool ReadCarriedOptions(const std::map<std::string, std::string>& carried, Options& options, std::string& error);
