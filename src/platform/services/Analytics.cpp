#include "platform/services/Analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// The running engine's events: a new engine starts with none kept, the game clock, and the file on.
struct AnalyticsState {
  std::function<double()> clock;
  bool toFile = true;
  bool warned = false;
  std::vector<Analytics::Event> events;
};

AnalyticsState& State() { return Engine::Get().Service<AnalyticsState>(); }

// Opened per event: events are rare, and the data folder can change between runs of a test suite.
void Append(const Analytics::Event& event) {
  AnalyticsState& s = State();
  nlohmann::json line = {{"time", event.time}, {"event", event.name}};
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string path = DataFolder::File("events.jsonl");
  std::FILE* f = std::fopen(path.c_str(), "ab");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (ok) {
    s.warned = false;
  } else if (!s.warned) {
    s.warned = true;  // once per run of failures, not once per event
    Log::Warning("Cannot append analytics events to " + path + "; they are kept in memory only");
  }
}
}  // namespace

void Analytics::LogEvent(const std::string& name) {
  AnalyticsState& s = State();
  Event event{s.clock ? s.clock() : Time::timeAsDouble(), name};
  s.events.push_back(event);
  if (s.toFile) Append(event);
}

void Analytics::SetClock(std::function<double()> clock) { State().clock = std::move(clock); }
void Analytics::WriteToFile(bool on) { State().toFile = on; }
const std::vector<Analytics::Event>& Analytics::Events() { return State().events; }
