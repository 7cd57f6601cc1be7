// Custom analytics events by name. Each event is appended as one JSON line, {"time":...,"event":...},
// to DataFolder::File("events.jsonl") and kept in memory for tests, in the running engine (the
// file is the data folder's and goes on across engines). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Analytics {
 public:
  struct Event {
    double time = 0;  ///< game seconds when it was sent
    std::string name;
  };

  /// Sends one event with no parameters. A file that cannot be written costs a log line (once until
  /// a write works again), never the event: the in-memory list still has it.
  static void LogEvent(const std::string& name);

  /// Where the game time of an event comes from; the engine's game time (Time::timeAsDouble) when
  /// none is set.
  static void SetClock(std::function<double()> clock);
  /// Off keeps events in memory only (benchmarks); on by default.
  static void WriteToFile(bool on);

  /// What this engine sent, oldest first.
  static const std::vector<Event>& Events();
};
