// A match started without the menu gets the roster the menu would have built, from the menu's own
// template; a template that cannot fill the teams hands nothing over and says why.
#include "game/tdm/TDMRosterWithoutMenu.h"

#include <set>

#include "game/tdm/TDMTestSupport.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace {
// The roster template is read through the asset root, which two of these tests move to a folder of
// their own to supply a spoiled template. The destructor puts the shipped root back, because the
// root is set through a static call and would otherwise outlast the test.
class TDMRosterWithoutMenuTest : public TDMTest {
 protected:
  ~TDMRosterWithoutMenuTest() override { Assets::SetRoot(SKIRMISH_ASSETS); }
};
}  // namespace

TEST_F(TDMRosterWithoutMenuTest, ThePlayerFourCompanionsAndEveryOpponentEntryOfTheMenusTemplate) {
  // The expected names and counts come from the template itself, so editing the shipped pools does
  // not break the test as long as the companion names stay different.
  const Json& shipped = SceneLoader::Template(kTDMRosterTemplate);
  Json pools;
  // Without a TDMTeams component pools stays null, and the assertion below stops the test before
  // anything indexes into it.
  for (const Json& c : shipped["components"])
    if (c.value("type", "") == "TDMTeams") pools = c;
  ASSERT_TRUE(pools.is_object()) << "the template carries the roster";
  const std::vector<std::string> companions = pools["playerTeam"]["members"].get<std::vector<std::string>>();
  const std::vector<std::string> bots = pools["botsName"].get<std::vector<std::string>>();
  const size_t opponents = pools["teamB"].size();

  GameConfiguration::SetStringGameKeyValue(GameConfiguration::gamePlayerNameKey, "Ada");
  // Counted before the hand-over and compared after one more frame, so objects built from the
  // template have that frame to go away.
  const size_t objects = engine.objects().size();
  ASSERT_TRUE(HandOverTDMRosterWithoutMenu());
  EXPECT_TRUE(GameConfiguration::isTDM);
  ASSERT_TRUE(HandedA() && HandedB());
  const TDMMemberList& a = *HandedA();
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0]->name, "Ada");
  std::set<std::string> mates;
  // Slot 0 is the player under the stored name, which need not be in the companion pool, so the
  // search starts at 1.
  for (size_t i = 1; i < a.size(); ++i) {
    EXPECT_NE(std::find(companions.begin(), companions.end(), a[i]->name), companions.end()) << a[i]->name;
    mates.insert(a[i]->name);
  }
  EXPECT_EQ(mates.size(), 4u) << "the template's companion names are all different";
  EXPECT_EQ(HandedB()->size(), opponents);
  for (const auto& m : *HandedB()) {
    // Only membership in the pool is checked here, because two opponents may carry the same bot
    // name.
    EXPECT_NE(std::find(bots.begin(), bots.end(), m->name), bots.end()) << m->name;
    EXPECT_TRUE(m->flag && m->flag->found && m->avatar && m->avatar->found) << m->name;
  }
  engine.Step();
  EXPECT_EQ(engine.objects().size(), objects) << "nothing of the template stays in the scene";
}

TEST_F(TDMRosterWithoutMenuTest, ATemplateWithEmptyPoolsHandsNothingOverAndSaysWhy) {
  TestFolder folder("sk-tdm-roster");
  // Valid JSON with a roster that has only a timer: the pools and both teams are empty, and one
  // run has to log more than one reason.
  folder.Write("templates/TDMRoster.json", R"({"name": "TDMRoster", "components": [{"type": "TDMTeams", "timer": 3}]})");
  Assets::SetRoot(folder.path.string());
  LogCapture log;
  EXPECT_FALSE(HandOverTDMRosterWithoutMenu());
  EXPECT_TRUE(log.Contains("botsName is empty"));
  EXPECT_TRUE(log.Contains("teamA has 0 entries"));
  EXPECT_FALSE(GameConfiguration::isTDM);
  EXPECT_FALSE(HandedA());
}

TEST_F(TDMRosterWithoutMenuTest, ABrokenTemplateHandsNothingOverAndSaysWhy) {
  TestFolder folder("sk-tdm-roster");
  // The text ends after the first key, so parsing fails before there is a roster to examine. The
  // caller must still get false and a logged reason rather than an exception.
  folder.Write("templates/TDMRoster.json", "{\"name\": ");
  Assets::SetRoot(folder.path.string());
  LogCapture log;
  EXPECT_FALSE(HandOverTDMRosterWithoutMenu());
  EXPECT_TRUE(log.Contains("could not be made"));
  EXPECT_FALSE(HandedA());
}
