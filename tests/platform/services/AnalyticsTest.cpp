/*
 * Logs events through the static analytics interface and checks both places they end up: the
 * in-memory list and, when it can be written, a file with one JSON object per line. The fixture's
 * clock returns `now`, so a test sets that field before each event it wants to time.
 */
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

class AnalyticsTest : public testing::Test {
 protected:
  // The engine member is already built when this runs, so the clock is set while that engine is
  // current.
  void SetUp() override { Analytics::SetClock([this] { return now; }); }
  TempDataFolder data;
  double now = 0;
  Engine engine;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithGameTimeAndTheEscapedName) {
  const std::string awkward = "Level \"1\"\n\\done\t\x01";
  now = 1.5;
  Analytics::LogEvent("Game_Paused");
  now = 42.25;
  Analytics::LogEvent(awkward);

  ASSERT_EQ(Analytics::Events().size(), 2u);
  EXPECT_EQ(Analytics::Events()[1].name, awkward);
  // Both times are exact binary fractions, so plain equality holds here and after the trip through
  // JSON text.
  EXPECT_EQ(Analytics::Events()[1].time, 42.25);

  std::ifstream in(data.File("events.jsonl"));
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (nlohmann::json{{"time", 1.5}, {"event", "Game_Paused"}}));
  EXPECT_EQ(lines[1]["event"], awkward);
  EXPECT_EQ(lines[1]["time"], 42.25);
}

TEST_F(AnalyticsTest, UnwritableFileWarnsOnceAndKeepsEventsInMemory) {
  // A folder where the file should be makes the append fail, also when run as root.
  std::filesystem::create_directories(data.File("events.jsonl"));
  LogCapture log;
  Analytics::LogEvent("Game_Exit_Button_Pressed");
  Analytics::LogEvent("Game_Home_Button_Pressed");
  EXPECT_EQ(log.Count("Cannot append analytics events"), 1);
  EXPECT_EQ(Analytics::Events().size(), 2u);
}

}  // namespace
