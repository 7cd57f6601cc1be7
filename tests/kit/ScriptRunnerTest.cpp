// A script's numbers are read once, when it is parsed, by the one number parser: a time, a slider
// value or a look move that is no number a float can hold refuses the script with its line.
#include <gtest/gtest.h>

#include <string>

#include "kit/ScriptRunner.h"

namespace {
TEST(ScriptRunnerTest, NumbersAreReadWhenTheScriptIsParsed) {
  std::string error;
  auto actions = ScriptRunner::Parse("0.5 slider HUD/sldrSenstivity 4.5\n1 look 30 -2.25\n", "road.script", error);
  ASSERT_TRUE(actions) << error;
  ASSERT_EQ(actions->size(), 2u);
  EXPECT_EQ((*actions)[0].time, 0.5);
  EXPECT_EQ((*actions)[0].numbers[0], 4.5f);
  EXPECT_EQ((*actions)[1].numbers[0], 30.0f);
  EXPECT_EQ((*actions)[1].numbers[1], -2.25f);
}

TEST(ScriptRunnerTest, ANumberThatIsNoneRefusesTheScriptWithItsLine) {
  struct Case {
    const char* line;
    const char* says;
  };
  for (const Case& c : {Case{"soon press Play", "s:2: the time in seconds needs a number of 0 or more, not \"soon\""},
                        Case{"-1 quit", "s:2: the time in seconds needs a number of 0 or more, not \"-1\""},
                        Case{"1 slider S fast", "s:2: the slider value needs a number, not \"fast\""},
                        Case{"1 slider S 1e39", "s:2: the slider value needs a number from -3.40282e+38 to 3.40282e+38, not \"1e39\""},
                        Case{"1 look 3 nan", "s:2: the look's y move needs a number, not \"nan\""}}) {
    std::string error;
    EXPECT_FALSE(ScriptRunner::Parse(std::string("0 quit\n") + c.line + "\n", "s", error)) << c.line;
    EXPECT_EQ(error, c.says);
  }
}
}  // namespace
