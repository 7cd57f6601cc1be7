// The game's own options on a real run: --dump-soldiers lists every soldier at the end and, being
// only a look, leaves the run exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(GameOptionsTest, DumpSoldiersListsEverySoldierAndChangesNothing) {
  TestFolder folder("sk-dump");
  const std::string run = "--headless --digest --scene GamePlay0 --level 1 --mode 1 --autopilot --seed 3 --seconds 6";
  RunResult plain = Skirmish(run + " --data-dir " + folder.File("a"));
  RunResult dumped = Skirmish(run + " --data-dir " + folder.File("b") + " --dump-soldiers");
  ASSERT_EQ(plain.exitCode, 0) << plain.out;
  ASSERT_EQ(dumped.exitCode, 0) << dumped.out;
  EXPECT_EQ(LineOf(dumped.out, "digest="), LineOf(plain.out, "digest=")) << dumped.out;
  EXPECT_EQ(LineOf(plain.out, "soldiers: "), "");

  // The first level places three soldiers, a quarter of a second apart.
  EXPECT_EQ(LineOf(dumped.out, "soldiers: ").rfind("soldiers: 3 at 6.00 s; the player at (", 0), 0u) << dumped.out;
  EXPECT_EQ(Count(dumped.out, "\n  state: "), 3) << dumped.out;
  EXPECT_EQ(Count(dumped.out, "\n  last seen: "), 3) << dumped.out;
}

}  // namespace
