/*
 * Runs the list, get and set commands for prefs and checks exit code, output and error text
 * together. The commands are not handed a store: they work on the current one, which the fixture
 * installs in memory before each test and some tests replace. Both streams are emptied before each
 * command, so a check sees the latest command alone. The exit codes held here are 0 for success, 1
 * for an absent key, 2 for a value that does not fit its type and 3 for a store that cannot be
 * used.
 */
#include "platform/prefs/PrefsCommand.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempFolder.h"

namespace {

class PrefsCommandTest : public testing::Test {
 protected:
  void SetUp() override { Prefs::SetCurrent(Prefs::OpenInMemory()); }

  void Clear() {
    out.str("");
    err.str("");
  }
  // The comma operator clears the streams first, then yields the command's exit code.
  int List() { return Clear(), PrefsList(out, err); }
  int Get(const std::string& key) { return Clear(), PrefsGet(key, out, err); }
  int Set(const std::string& key, PrefType type, const std::string& value) { return Clear(), PrefsSet(key, type, value, err); }
  Prefs& prefs() { return Prefs::Current(); }

  Engine engine;  // holds the store the command works on
  std::ostringstream out, err;
};

TEST_F(PrefsCommandTest, ListPrintsEveryKeySortedWithTypeAndValue) {
  prefs().SetInt("coin", 500);
  prefs().SetInt("M4 ", 1);
  prefs().SetInt("M4", 0);
  prefs().SetFloat("sensitivity", 3.0f);
  prefs().SetString("playerName", "Player One");

  EXPECT_EQ(List(), 0);
  EXPECT_EQ(out.str(),
            "M4\tint\t0\n"
            "M4 \tint\t1\n"
            "coin\tint\t500\n"
            "playerName\tstring\tPlayer One\n"
            "sensitivity\tfloat\t3\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(PrefsCommandTest, GetPrintsTheValueOrNothingWithExitCodeOne) {
  prefs().SetInt("M4 ", 1);
  prefs().SetFloat("sensitivity", 0.75f);

  EXPECT_EQ(Get("M4 "), 0);
  EXPECT_EQ(out.str(), "1\n");
  EXPECT_EQ(Get("sensitivity"), 0);
  EXPECT_EQ(out.str(), "0.75\n");
  // "M4" without the space is another key than the stored "M4 ", so a lookup that trimmed keys
  // would print 1 here and exit with 0.
  EXPECT_EQ(Get("M4"), 1);
  EXPECT_EQ(out.str(), "");
}

struct SetCase {
  PrefType type;
  std::string value;
  int exitCode;
  std::string stored;  // "type value" of key "k" afterwards, "" when nothing is there
  std::string error;   // the message on stderr, "" for none
};

const std::string kIntRange = "needs a whole number from -2147483648 to 2147483647, not ";
const std::string kFloatRange = "needs a number from -3.40282e+38 to 3.40282e+38, not ";
const std::string kFloat = "needs a number, not ";

// The rows probe the edges of each type: -2147483648 is still an int, 2147483648 is one too many.
// 1e39 gets the range message because it is a number, only too large for a float, while nan and
// inf count as no number. Empty text is refused as an int but is a valid string.
const SetCase kSetCases[] = {
    {PrefType::Int, "500", 0, "int 500", ""},
    {PrefType::Int, "-2147483648", 0, "int -2147483648", ""},
    {PrefType::Int, "12x", 2, "", "prefs set: an int " + kIntRange + "\"12x\"; nothing was stored.\n"},
    {PrefType::Int, "", 2, "", "prefs set: an int " + kIntRange + "\"\"; nothing was stored.\n"},
    {PrefType::Int, " 5", 2, "", "prefs set: an int " + kIntRange + "\" 5\"; nothing was stored.\n"},
    {PrefType::Int, "3.0", 2, "", "prefs set: an int " + kIntRange + "\"3.0\"; nothing was stored.\n"},
    {PrefType::Int, "2147483648", 2, "", "prefs set: an int " + kIntRange + "\"2147483648\"; nothing was stored.\n"},
    {PrefType::Int, "99999999999", 2, "", "prefs set: an int " + kIntRange + "\"99999999999\"; nothing was stored.\n"},
    {PrefType::Float, "3", 0, "float 3", ""},
    {PrefType::Float, "-0.25", 0, "float -0.25", ""},
    {PrefType::Float, "1e39", 2, "", "prefs set: a float " + kFloatRange + "\"1e39\"; nothing was stored.\n"},
    {PrefType::Float, "nan", 2, "", "prefs set: a float " + kFloat + "\"nan\"; nothing was stored.\n"},
    {PrefType::Float, "inf", 2, "", "prefs set: a float " + kFloat + "\"inf\"; nothing was stored.\n"},
    {PrefType::Float, "fast", 2, "", "prefs set: a float " + kFloat + "\"fast\"; nothing was stored.\n"},
    {PrefType::String, "Player One ", 0, "string Player One ", ""},
    {PrefType::String, "", 0, "string ", ""},
};

TEST_F(PrefsCommandTest, SetStoresOnlyValuesThatFitTheirType) {
  for (const SetCase& c : kSetCases) {
    SCOPED_TRACE(std::string(PrefTypeName(c.type)) + " [" + c.value + "]");
    // Each row writes the key "k", so without a new store a value left by the row before would
    // look like one stored by a refused write.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    EXPECT_EQ(Set("k", c.type, c.value), c.exitCode);
    auto entry = prefs().Find("k");
    EXPECT_EQ(entry ? std::string(PrefTypeName(entry->type)) + " " + entry->value : "", c.stored);
    EXPECT_EQ(err.str(), c.error);
  }
}

TEST_F(PrefsCommandTest, FailedSetKeepsThePreviousValue) {
  prefs().SetInt("coin", 500);
  EXPECT_EQ(Set("coin", PrefType::Int, "12x"), 2);
  EXPECT_EQ(prefs().GetInt("coin"), 500);
}

TEST_F(PrefsCommandTest, ValuesSetHereAreReadByTheGameWithTheirType) {
  EXPECT_EQ(Set("sensitivity", PrefType::Float, "2.5"), 0);
  EXPECT_EQ(Set("Sniper Rifle _ammo", PrefType::Int, "40"), 0);
  EXPECT_EQ(Set("x'); DROP TABLE prefs;--", PrefType::String, "ok"), 0);
  EXPECT_EQ(prefs().GetFloat("sensitivity"), 2.5f);
  EXPECT_EQ(prefs().GetInt("sensitivity"), 0);
  EXPECT_EQ(prefs().GetInt("Sniper Rifle _ammo"), 40);
  EXPECT_EQ(prefs().GetString("x'); DROP TABLE prefs;--"), "ok");
}

TEST_F(PrefsCommandTest, UnusableStoreFailsWithExitCodeThree) {
  TempFolder folder;
  {
    // A regular file stands where the path below needs a folder, so no database can be made there
    // whatever rights the user has.
    std::ofstream(folder.File("file")) << "x";
  }
  Prefs::SetCurrent(Prefs::Open(folder.File("file") + "/prefs.db"));
  EXPECT_EQ(Set("coin", PrefType::Int, "5"), 3);
  EXPECT_NE(err.str().find("cannot be used"), std::string::npos);
  EXPECT_EQ(List(), 3);
  // Not 1, which would tell the caller that the store works and the key is just absent.
  EXPECT_EQ(Get("coin"), 3);
}

}  // namespace
