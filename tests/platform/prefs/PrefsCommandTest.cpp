#include "platform/prefs/PrefsCommand.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempFolder.h"

namespace {

class PrefsCommandTest : public testing::Test {
 protected:
  void SetUp() override { previous = Prefs::SetCurrent(Prefs::OpenInMemory()); }
  void TearDown() override { Prefs::SetCurrent(std::move(previous)); }

  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunPrefsCommand(args, out, err);
  }
  Prefs& prefs() { return Prefs::Current(); }

  std::unique_ptr<Prefs> previous;
  std::ostringstream out, err;
};

TEST_F(PrefsCommandTest, ListPrintsEveryKeySortedWithTypeAndValue) {
  prefs().SetInt("coin", 500);
  prefs().SetInt("M4 ", 1);
  prefs().SetInt("M4", 0);
  prefs().SetFloat("sensitivity", 3.0f);
  prefs().SetString("playerName", "Player One");

  EXPECT_EQ(Run({"prefs", "list"}), 0);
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

  EXPECT_EQ(Run({"prefs", "get", "M4 "}), 0);
  EXPECT_EQ(out.str(), "1\n");
  EXPECT_EQ(Run({"prefs", "get", "sensitivity"}), 0);
  EXPECT_EQ(out.str(), "0.75\n");
  EXPECT_EQ(Run({"prefs", "get", "M4"}), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(Run({"get", "M4 "}), 0);
}

struct SetCase {
  std::vector<std::string> args;
  int exitCode;
  std::string stored;  // "type value" of key "k" afterwards, "" when nothing is there
  std::string error;   // part of the message on stderr
};

const SetCase kSetCases[] = {
    {{"set", "k", "int", "500"}, 0, "int 500", ""},
    {{"set", "k", "int", "-2147483648"}, 0, "int -2147483648", ""},
    {{"set", "k", "int", "12x"}, 2, "", "\"12x\" is not an int"},
    {{"set", "k", "int", ""}, 2, "", "is not an int"},
    {{"set", "k", "int", " 5"}, 2, "", "is not an int"},
    {{"set", "k", "int", "3.0"}, 2, "", "is not an int"},
    {{"set", "k", "int", "2147483648"}, 2, "", "outside the int range"},
    {{"set", "k", "int", "99999999999"}, 2, "", "outside the int range"},
    {{"set", "k", "float", "3"}, 0, "float 3", ""},
    {{"set", "k", "float", "-0.25"}, 0, "float -0.25", ""},
    {{"set", "k", "float", "1e39"}, 2, "", "outside the float range"},
    {{"set", "k", "float", "nan"}, 2, "", "is not a float"},
    {{"set", "k", "float", "inf"}, 2, "", "is not a float"},
    {{"set", "k", "float", "fast"}, 2, "", "is not a float"},
    {{"set", "k", "string", "Player One "}, 0, "string Player One ", ""},
    {{"set", "k", "string", ""}, 0, "string ", ""},
    {{"set", "k", "bool", "1"}, 2, "", "unknown type \"bool\""},
    {{"set", "k", "int"}, 2, "", "usage:"},
    {{"set", "k", "int", "1", "2"}, 2, "", "usage:"},
    {{"get"}, 2, "", "usage:"},
    {{"list", "all"}, 2, "", "usage:"},
    {{"remove", "k"}, 2, "", "unknown command \"remove\""},
    {{}, 2, "", "usage:"},
};

TEST_F(PrefsCommandTest, SetStoresOnlyValuesThatFitTheirType) {
  for (const SetCase& c : kSetCases) {
    std::vector<std::string> args = {"prefs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);

    Prefs::SetCurrent(Prefs::OpenInMemory());
    EXPECT_EQ(Run(args), c.exitCode);
    auto entry = prefs().Find("k");
    EXPECT_EQ(entry ? std::string(PrefTypeName(entry->type)) + " " + entry->value : "", c.stored);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    if (c.error.empty()) {
      EXPECT_EQ(err.str(), "");
    }
  }
}

TEST_F(PrefsCommandTest, FailedSetKeepsThePreviousValue) {
  prefs().SetInt("coin", 500);
  EXPECT_EQ(Run({"prefs", "set", "coin", "int", "12x"}), 2);
  EXPECT_EQ(prefs().GetInt("coin"), 500);
}

TEST_F(PrefsCommandTest, ValuesSetHereAreReadByTheGameWithTheirType) {
  EXPECT_EQ(Run({"prefs", "set", "sensitivity", "float", "2.5"}), 0);
  EXPECT_EQ(Run({"prefs", "set", "Sniper Rifle _ammo", "int", "40"}), 0);
  EXPECT_EQ(Run({"prefs", "set", "x'); DROP TABLE prefs;--", "string", "ok"}), 0);
  EXPECT_EQ(prefs().GetFloat("sensitivity"), 2.5f);
  EXPECT_EQ(prefs().GetInt("sensitivity"), 0);
  EXPECT_EQ(prefs().GetInt("Sniper Rifle _ammo"), 40);
  EXPECT_EQ(prefs().GetString("x'); DROP TABLE prefs;--"), "ok");
}

TEST_F(PrefsCommandTest, UnusableStoreFailsWithExitCodeThree) {
  TempFolder folder;
  {
    std::ofstream(folder.File("file")) << "x";
  }
  Prefs::SetCurrent(Prefs::Open(folder.File("file") + "/prefs.db"));
  EXPECT_EQ(Run({"prefs", "set", "coin", "int", "5"}), 3);
  EXPECT_NE(err.str().find("cannot be used"), std::string::npos);
  EXPECT_EQ(Run({"prefs", "list"}), 3);
}

}  // namespace
