// The skirmish executable as a headless runner: summary line, digest, refused scenes.
#include <gtest/gtest.h>

#include <string>

#include "support/RunSkirmish.h"

namespace {
// The runner's own small scenes, not the game's.
RunResult RunInTestData(const std::string& args) { return Skirmish(args, SKIRMISH_TEST_DATA "/platform/scene/data"); }
}  // namespace

TEST(RunnerTest, HeadlessRunPrintsSummaryAndRepeatableDigest) {
  RunResult a = RunInTestData("--headless --scene Plain --seed 3 --seconds 2 --digest");
  RunResult b = RunInTestData("--headless --scene Plain --seed 3 --seconds 2 --digest");
  ASSERT_EQ(a.exitCode, 0) << a.out;
  EXPECT_EQ(LineOf(a.out, "scene="), "scene=Plain seconds=2.00 frames=120 seed=3 objects=4");
  EXPECT_FALSE(LineOf(a.out, "digest=").empty());
  EXPECT_EQ(LineOf(a.out, "digest="), LineOf(b.out, "digest="));
}

TEST(RunnerTest, StartsAtBuildPositionZeroWithoutScene) {
  RunResult r = RunInTestData("--headless --seconds 0.5");
  // Build position 0 of the test data is "Arena", whose test components this binary lacks.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("Arena.json"), std::string::npos) << r.out;
}

TEST(RunnerTest, RefusedSceneEndsTheRunWithItsMessage) {
  RunResult r = RunInTestData("--headless --scene Broken --seconds 1");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("Broken.json: /objects/0/components/0/type: unknown component type \"NoSuchComponent\""),
            std::string::npos)
      << r.out;
}

TEST(RunnerTest, BadOptionsAreRefused) {
  for (const char* args : {"--seed abc", "--seconds -1", "--frobnicate", "--scene"}) {
    RunResult r = RunInTestData(std::string("--headless ") + args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("Usage: skirmish"), std::string::npos) << args;
  }
}
