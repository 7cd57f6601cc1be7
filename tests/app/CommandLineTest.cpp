// The command line as a player or a script types it: values no menu could store and scenes that
// do not exist are refused, with where to find help, and exit 2 before anything is stored; a seed
// runs exactly as typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
struct Refusal {
  const char* args;
  const char* says;
  bool usage = true;
};

class CommandLineRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CommandLineRefusal, IsRefusedBeforeAnythingIsStored) {
  TestFolder folder("sk-cli");
  const std::string data = folder.File("data");
  // "{folder}" and "{big}" stand for a folder and for a script file too large to be one.
  std::string args = GetParam().args;
  for (auto [name, path] : {std::pair<std::string, std::string>{"{folder}", folder.path.string()},
                            {"{big}", folder.Write("big.script", std::string((1 << 20) + 1, '\n'))}})
    if (size_t at = args.find(name); at != std::string::npos) args.replace(at, name.size(), path);
  RunResult r = Skirmish("--headless --seconds 1 " + args + " --data-dir " + data);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
  // A script file is no usage mistake: its message alone says what is wrong with it.
  if (GetParam().usage) {
    EXPECT_NE(r.out.find("Run skirmish --help"), std::string::npos) << r.out;
  }
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(data + "/prefs.db", ec)) << "a refused run stored something";
}

INSTANTIATE_TEST_SUITE_P(
    Values, CommandLineRefusal,
    testing::Values(Refusal{"--mode 0", "--mode needs a whole number from 1 to 5, not \"0\""},
                    Refusal{"--mode 6", "--mode needs a whole number from 1 to 5, not \"6\""},
                    Refusal{"--mode -1", "--mode needs a whole number from 1 to 5, not \"-1\""},
                    Refusal{"--level 0", "--level needs a whole number from 1 to 20, not \"0\""},
                    Refusal{"--level 21", "--level needs a whole number from 1 to 20, not \"21\""},
                    Refusal{"--level abc", "--level needs a whole number from 1 to 20, not \"abc\""},
                    Refusal{"--level 3x", "--level needs a whole number from 1 to 20, not \"3x\""},
                    Refusal{"--weapon 0", "--weapon needs a whole number from 1 to 20, not \"0\""},
                    Refusal{"--weapon=21", "--weapon needs a whole number from 1 to 20, not \"21\""},
                    Refusal{"--seconds nan", "--seconds needs a number from 0 to 10000000, not \"nan\""},
                    Refusal{"--seconds inf", "--seconds needs a number from 0 to 10000000, not \"inf\""},
                    Refusal{"--seed 1.5", "--seed needs a whole number from 0 to 18446744073709551615, not \"1.5\""},
                    Refusal{"--seed 18446744073709551616", "not \"18446744073709551616\""},
                    Refusal{"--scene GamePlay2 --level 1", "there is no scene \"GamePlay2\""},
                    Refusal{"--scene NoSuchScene", "there is no scene \"NoSuchScene\""},
                    Refusal{"--scene GamePlay0 --level 2 --script {folder}", "is a folder, not a file", false},
                    Refusal{"--scene GamePlay0 --level 2 --script /dev/zero", "/dev/zero: is not a plain file", false},
                    Refusal{"--scene GamePlay0 --level 2 --script {big}", "is larger than 1048576 bytes", false}));

TEST(CommandLineTest, TheSeedIsReadExactly) {
  for (const char* seed : {"9007199254740993", "18446744073709551615"}) {
    RunResult r = Skirmish(std::string("--headless --seconds 0 --seed ") + seed);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(LineOf(r.out, "scene=").find(std::string(" seed=") + seed + " "), std::string::npos) << r.out;
  }
}
}  // namespace
