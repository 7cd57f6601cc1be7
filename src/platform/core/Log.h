// The engine's debug log: levelled lines to stderr, plus sinks that tests use to capture and
// assert on what was logged. Main thread only, like everything in the engine core.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  /// Lines below this level are not printed to stderr (sinks still see every line).
  static void SetPrintLevel(LogLevel level);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

/// Collects every log line written while it lives. Tests use it as
/// `LogCapture log; ...; EXPECT_TRUE(log.Contains("no navmesh"));`
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines; }
  bool Contains(std::string_view text) const;
  /// Number of lines that contain `text`.
  int Count(std::string_view text) const;
  void Clear() { lines.clear(); }

 private:
  int sinkId;
  std::vector<std::string> lines;
};
