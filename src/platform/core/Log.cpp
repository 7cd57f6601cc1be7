/*
 * Sends each line to stderr if its level is high enough, then to every sink whatever the level,
 * from one state shared by the whole process. LogCapture is itself such a sink, registered for as
 * long as it lives.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace {
struct LogState {
  LogLevel printLevel = LogLevel::Info;
  int nextSink = 1;
  std::map<int, Log::Sink> sinks;
};

// Process-wide: the log is set up before any engine (from the command line) and outlives them all.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  if (level >= state.printLevel) {
    // A string_view need not end in a zero, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  // Copy: a sink may remove itself while it runs.
  auto sinks = state.sinks;
  for (auto& [id, sink] : sinks) sink(level, message);
}

void Log::SetPrintLevel(LogLevel level) { State().printLevel = level; }

int Log::AddSink(Sink sink) {
  LogState& state = State();
  // Ids are not reused, so removing an old one twice cannot hit a newer sink.
  int id = state.nextSink++;
  state.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
  // The sink keeps `this`, so the destructor must remove it before `lines` goes away.
  sinkId = Log::AddSink([this](LogLevel, std::string_view message) { lines.emplace_back(message); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}
