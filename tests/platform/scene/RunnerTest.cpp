// The skirmish executable as a headless runner: summary line, digest, refused scenes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {
struct RunResult {
  int exitCode;
  std::string out;
};

RunResult Skirmish(const std::string& args) {
  std::string cmd = std::string(SKIRMISH_BINARY) + " --assets " SKIRMISH_TEST_DATA "/platform/scene/data " + args + " 2>&1";
  RunResult r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Line(const std::string& out, const std::string& prefix) {
  size_t at = out.find(prefix);
  if (at == std::string::npos) return "";
  return out.substr(at, out.find('\n', at) - at);
}
}  // namespace

TEST(RunnerTest, HeadlessRunPrintsSummaryAndRepeatableDigest) {
  RunResult a = Skirmish("--headless --scene Plain --seed 3 --seconds 2 --digest");
  RunResult b = Skirmish("--headless --scene Plain --seed 3 --seconds 2 --digest");
  ASSERT_EQ(a.exitCode, 0) << a.out;
  EXPECT_EQ(Line(a.out, "scene="), "scene=Plain seconds=2.00 frames=120 seed=3");
  EXPECT_FALSE(Line(a.out, "digest=").empty());
  EXPECT_EQ(Line(a.out, "digest="), Line(b.out, "digest="));
}

TEST(RunnerTest, StartsAtBuildPositionZeroWithoutScene) {
  RunResult r = Skirmish("--headless --seconds 0.5");
  // Build position 0 of the test data is "Arena", whose test components this binary lacks.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("Arena.json"), std::string::npos) << r.out;
}

TEST(RunnerTest, RefusedSceneEndsTheRunWithItsMessage) {
  RunResult r = Skirmish("--headless --scene Broken --seconds 1");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("Broken.json: /objects/0/components/0/type: unknown component type \"NoSuchComponent\""),
            std::string::npos)
      << r.out;
}

TEST(RunnerTest, BadOptionsAreRefused) {
  for (const char* args : {"--seed abc", "--seconds -1", "--frobnicate", "--scene"}) {
    RunResult r = Skirmish(std::string("--headless ") + args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("usage:"), std::string::npos) << args;
  }
}
