// The game's own pictures, taken as the README's are: the main menu after the consent question,
// and a mission with soldiers in view. Each must show something (not one flat colour, not the
// sky alone) and the two must differ.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "support/RunSkirmish.h"
#include "platform/render/PictureFile.h"
#include "support/TestFolder.h"

namespace {

struct Look {
  size_t colours = 0;   // distinct colours, to 4 bits per channel
  double spread = 0;    // standard deviation of brightness
};

// Needs a picture with at least one pixel, since the sums are divided by the pixel count; the test
// checks IsValid first.
Look Describe(const Picture& p) {
  std::set<int> colours;
  double sum = 0, sum2 = 0;
  const size_t n = static_cast<size_t>(p.width) * p.height;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* px = &p.rgba[i * 4];
    // Packs the top 4 bits of red, green and blue into one number: (255, 128, 16) becomes 15 << 8
    // | 8 << 4 | 1 = 3969. Shades that differ only in the low bits count as one colour.
    colours.insert((px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4));
    double y = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
    sum += y;
    sum2 += y * y;
  }
  double mean = sum / n;
  // Variance as the mean of the squares less the square of the mean. On a flat picture rounding
  // can push it just below zero, and without the max the root would be NaN.
  return {colours.size(), std::sqrt(std::max(0.0, sum2 / n - mean * mean))};
}

// Mean difference per byte, from 0 to 255, with alpha counted: pictures 80 apart in red, green and
// blue but equal in alpha score 60. The loop runs over the bytes of `a`, so `b` must be at least
// as large and `a` not empty.
double Difference(const Picture& a, const Picture& b) {
  double d = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return d / a.rgba.size();
}

class ScreenshotTest : public testing::Test {
 protected:

  /// Takes a picture; skips the test when this machine can make no GL context at all.
  Picture Take(const std::string& name, const std::string& args) {
    std::string file = (dir / name).string();
    // The data folder is named after the picture, so no shot starts from settings another one
    // stored.
    RunResult r = Skirmish(args + " --data-dir " + (dir / (name + "-data")).string() + " --screenshot " + file);
    if (r.exitCode != 0 && r.out.find("GL context") != std::string::npos) {
      // GTEST_SKIP returns without a value and cannot be used in a function that returns a
      // Picture, so callers must test this flag after each call.
      skipped = true;
      return {};
    }
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::optional<Picture> p = PictureFile::Load(file);
    EXPECT_TRUE(p) << r.out;
    return p ? *p : Picture{};
  }

  TestFolder folder{"sk-shots"};
  // Refers into `folder`, so it has to be declared after it.
  const std::filesystem::path& dir = folder.path;
  bool skipped = false;
};

}  // namespace

TEST_F(ScreenshotTest, MainMenuAndMissionAreDrawnAndDiffer) {
  std::ofstream((dir / "consent.script").string()) << "1.0 press \"Canvas/ConsentPopUp/Panel/btn_Accept\"\n";
  Picture menu = Take("menu.png", "--seconds 6 --seed 1 --script " + (dir / "consent.script").string());
  if (skipped) GTEST_SKIP() << "no GL context on this machine";
  Picture mission = Take("mission.png", "--scene GamePlay0 --level 4 --mode 1 --autopilot --seconds 9 --seed 1");
  if (skipped) GTEST_SKIP() << "no GL context on this machine";
  ASSERT_TRUE(menu.IsValid() && mission.IsValid());
  ASSERT_EQ(menu.width, 1280);
  ASSERT_EQ(menu.height, 720);
  ASSERT_EQ(mission.width, 1280);

  for (const auto& [name, pic] : {std::pair{"menu", &menu}, std::pair{"mission", &mission}}) {
    Look look = Describe(*pic);
    EXPECT_GT(look.colours, 60u) << name << " is nearly one colour";
    EXPECT_GT(look.spread, 12.0) << name << " is nearly flat";
  }
  EXPECT_GT(Difference(menu, mission), 20.0) << "the menu and the mission look alike";
}

TEST_F(ScreenshotTest, ARelativeAssetsFolderDrawsTheSamePictures) {
  const std::string args = "--seconds 2 --seed 1 --scene Main";
  Picture absolute = Take("absolute.png", args);
  if (skipped) GTEST_SKIP() << "no GL context on this machine";
  const std::filesystem::path here = std::filesystem::current_path();
  // A relative path is resolved from the working directory, which the game inherits from this
  // process.
  std::filesystem::current_path(dir);
  const std::string relative = std::filesystem::relative(SKIRMISH_ASSETS, dir).string();
  std::string file = (dir / "relative.png").string();
  RunResult r = Skirmish(args + " --data-dir " + (dir / "relative-data").string() + " --screenshot " + file, relative);
  // Restored before the first ASSERT, which may leave the test early and would strand later tests
  // in a folder that is about to be deleted.
  std::filesystem::current_path(here);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::optional<Picture> picture = PictureFile::Load(file);
  ASSERT_TRUE(picture && absolute.IsValid()) << r.out;
  EXPECT_LT(Difference(absolute, *picture), 0.5) << "pictures missing with --assets " << relative << "\n" << r.out;
}
