// --record and --replay through the executable: a window session (offscreen) recorded from a fresh
// data folder replays headless to the same digest, in a data folder of its own; the player's own
// store is never written by a replay, and the command line refuses what cannot work.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
class ReplayRunTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return folder.File(name); }
  TestFolder folder{"sk-replay"};
};
}  // namespace

TEST_F(ReplayRunTest, AWindowSessionReplaysHeadlessToTheSameDigest) {
  std::ofstream(Path("road.script")) << "1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n"
                                        "4.5 press \"UI Root/MainMenu/btn_Play\"\n";
  // A player who has played before: the replay must start from this store, not from a fresh install.
  ASSERT_EQ(Skirmish("--headless --seconds 1 --data-dir " + Path("player")).exitCode, 0);
  ASSERT_EQ(Skirmish("prefs set coin int 1234 --data-dir " + Path("player")).exitCode, 0);
  RunResult played = Skirmish("--record " + Path("s.tape") + " --script " + Path("road.script") +
                              " --seconds 6 --seed 5 --digest --data-dir " + Path("player"));
  if (played.exitCode != 0 && played.out.find("GL context") != std::string::npos) GTEST_SKIP() << "no GL context";
  ASSERT_EQ(played.exitCode, 0) << played.out;
  std::string digest = LineOf(played.out, "digest=");
  ASSERT_FALSE(digest.empty()) << played.out;

  // The tape carries the script's text and names no file: the replay runs without the script file.
  std::ifstream tapeFile(Path("s.tape"));
  const std::string tapeText((std::istreambuf_iterator<char>(tapeFile)), {});
  EXPECT_EQ(tapeText.find(folder.path.string()), std::string::npos) << "the tape names a file of the session";
  EXPECT_NE(tapeText.find("btn_Accept"), std::string::npos) << "the tape lacks the script";
  std::filesystem::remove(Path("road.script"));

  const std::string storeAfterSession = Skirmish("prefs list --data-dir " + Path("player")).out;
  EXPECT_NE(storeAfterSession.find("1234"), std::string::npos) << storeAfterSession;
  RunResult replayed = Skirmish("--replay " + Path("s.tape") + " --headless --digest");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  EXPECT_EQ(LineOf(replayed.out, "digest="), digest) << replayed.out;
  EXPECT_NE(LineOf(replayed.out, "scene=Main seconds=6.00 frames=360 seed=5"), "") << replayed.out;

  // Replaying into a folder that holds a player's data would overwrite it: refused.
  RunResult refused = Skirmish("--replay " + Path("s.tape") + " --data-dir " + Path("player"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.out.find("needs an empty --data-dir"), std::string::npos) << refused.out;
  EXPECT_EQ(Skirmish("prefs list --data-dir " + Path("player")).out, storeAfterSession) << "a replay wrote the player's store";
}

TEST_F(ReplayRunTest, AnInterstitialHoldsTheWindowSessionAndItsReplayAlike) {
  // Settings opens with an interstitial, which a window leaves up until the player closes it: the
  // press on play a second later lands on the ad, in the session and in its replay.
  std::ofstream(Path("ad.script")) << "1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n"
                                      "4.5 press \"UI Root/MainMenu/btn_Settings\"\n"
                                      "5.5 press \"UI Root/MainMenu/btn_Play\"\n";
  RunResult played = Skirmish("--record " + Path("ad.tape") + " --script " + Path("ad.script") +
                              " --seconds 7 --seed 5 --digest --data-dir " + Path("fresh"));
  if (played.exitCode != 0 && played.out.find("GL context") != std::string::npos) GTEST_SKIP() << "no GL context";
  ASSERT_EQ(played.exitCode, 0) << played.out;
  const char* dropped = "\"UI Root/MainMenu/btn_Play\" is under a full-screen ad";
  EXPECT_NE(played.out.find(dropped), std::string::npos) << played.out;
  RunResult replayed = Skirmish("--replay " + Path("ad.tape") + " --headless --digest");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  EXPECT_NE(replayed.out.find(dropped), std::string::npos) << replayed.out;
  EXPECT_EQ(LineOf(replayed.out, "digest="), LineOf(played.out, "digest=")) << replayed.out;
}

TEST_F(ReplayRunTest, TheCommandLineRefusesWhatCannotWork) {
  std::ofstream(Path("junk.tape")) << "not a tape\n";
  auto withOptions = [&](const std::string& name, const std::string& options) {
    std::ofstream(Path(name)) << R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"GamePlay0","options":)" << options
                              << R"(,"screen":[1280,720],"prefs":[],"files":{}})" << "\n{\"end\":30}\n";
    return Path(name);
  };
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--headless --record " + Path("x.tape"), "nothing to record"},
      {"--replay " + Path("junk.tape"), "junk.tape:1: not a JSON line"},
      {"--replay " + Path("missing.tape"), "cannot be read"},
      {"--replay " + Path("junk.tape") + " --record " + Path("y.tape"), "cannot be used together"},
      {"--replay " + withOptions("level.tape", R"({"level":"99"})"), "--level needs a whole number from 1 to 20, not \"99\""},
      {"--replay " + withOptions("unknown.tape", R"({"volume":"11"})"), "this game has no option --volume"},
      {"--record " + Path("z.tape") + " --scene " + SKIRMISH_ASSETS + "/scenes/Main.json", "names its scene from assets/scenes/build.json"},
  };
  for (const Case& c : cases) {
    RunResult r = Skirmish(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

namespace {
const std::string kHead =
    R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"","options":{},"screen":[1280,720],"prefs":[],"files":{})";

/// Replay folders the game left in `tmp`.
int ReplayFolders(const std::filesystem::path& tmp) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tmp))
    n += entry.path().filename().string().rfind("skirmish-replay-", 0) == 0;
  return n;
}

/// The system temp folder, pointed at a folder of the test's own while it lives.
class OwnTempFolder {
 public:
  explicit OwnTempFolder(const std::filesystem::path& path) {
    if (const char* old = std::getenv("TMPDIR")) previous = old, hadOne = true;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~OwnTempFolder() { hadOne ? setenv("TMPDIR", previous.c_str(), 1) : unsetenv("TMPDIR"); }

 private:
  std::string previous;
  bool hadOne = false;
};

struct Ending {
  const char* what;
  std::string tape;
  int exitCode;
};

class ReplayEnding : public testing::TestWithParam<Ending> {};

TEST_P(ReplayEnding, RemovesTheReplaysFolder) {
  TestFolder tmp("sk-replay-tmp");
  const std::string tape = tmp.Write("t.tape", GetParam().tape);
  OwnTempFolder own(tmp.path);
  RunResult r = Skirmish("--replay " + tape + " --headless");
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.out;
  EXPECT_EQ(ReplayFolders(tmp.path), 0) << GetParam().what << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReplayEnding,
    testing::Values(Ending{"played to its end", kHead + "}\n{\"end\":30}\n", 0},
                    Ending{"a scene not on the build list",
                           R"({"tape":"skirmish-tape","version":1,"seed":1,"scene":"Nowhere","options":{},"screen":[1280,720],"prefs":[],"files":{}})"
                           "\n{\"end\":30}\n",
                           2},
                    Ending{"a script that does not parse", kHead + R"(,"script":"soon press"})" "\n{\"end\":30}\n", 2},
                    Ending{"a script that fails", kHead + R"(,"script":"0.1 press \"Nothing/Here\""})" "\n{\"end\":60}\n", 3}));

TEST(ReplaySignalTest, AnInterruptedOrTerminatedReplayRemovesItsFolder) {
  for (int sig : {SIGINT, SIGTERM}) {
    TestFolder tmp("sk-replay-tmp");
    TestFolder home("sk-replay-home");
    const std::string tape = tmp.Write("long.tape", kHead + "}\n{\"end\":2000000}\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TMPDIR", tmp.path.c_str(), 1);
      setenv("HOME", home.path.c_str(), 1);
      setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execl(SKIRMISH_BINARY, SKIRMISH_BINARY, "--assets", SKIRMISH_ASSETS, "--replay", tape.c_str(), "--headless",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // The handlers are in place before the folder is made: wait for it, then stop the replay.
    bool started = false;
    for (int i = 0; i < 3000 && !started; ++i) {
      started = ReplayFolders(tmp.path) > 0;
      if (!started) usleep(10000);
    }
    EXPECT_TRUE(started);
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
    EXPECT_EQ(ReplayFolders(tmp.path), 0) << "signal " << sig;
  }
}
}  // namespace
