// The team-assignment screen: members join one at a time with names, flags and portraits from
// the pools; the countdown starts with the fifth team A member; both lists go to the match by
// reference; a second entry starts over; a pool that runs out or is empty never hangs the screen.
#include "game/tdm/TDMTeams.h"

#include <set>

#include "game/tdm/TDMTestSupport.h"
#include "platform/core/Log.h"

namespace {
using GC = GameConfiguration;

class TDMTeamsTest : public TDMTest {};

/// Runs frames until `done` or `seconds` of game time have passed; returns whether `done` came.
template <class F>
bool RunUntil(Engine& engine, float seconds, F done) {
  // Takes a frame as a sixtieth of a second, so 20 seconds means at most 1200 steps. The condition
  // is tested before each step, so one that already holds costs no frame, and once more after the
  // last step.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    engine.Step();
  }
  return done();
}
}  // namespace

TEST_F(TDMTeamsTest, TheTeamsFillWithThePlayerFirstAndEveryOtherMemberAtItsOwnPoolPosition) {
  // Several seeds, so that a repeated draw cannot stay hidden behind one lucky random sequence.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::Seed(seed);
    // With four names for four companions there is no slack: a position drawn twice would leave
    // fewer than four different names in the set below.
    TDMTeams* teams = MakeRoster(5, 6, 12, 4, 30);  // exactly as many companion names as companions
    teams->Init();
    ASSERT_TRUE(RunUntil(engine, 30, [&] { return teams->teamAData->size() == 5 && teams->teamBData->size() == 6; }));
    const TDMMemberList& a = *teams->teamAData;
    EXPECT_EQ(a[0]->name, "Player") << "the first member is the player with the stored name";
    const std::vector<std::string> names = Names(a);
    const std::vector<std::string> mates(names.begin() + 1, names.end());
    EXPECT_EQ(std::set<std::string>(mates.begin(), mates.end()).size(), 4u) << "four companions, four pool positions";
    for (const std::string& name : mates) EXPECT_EQ(name.rfind("Mate", 0), 0u);
    // Both marks must occur: the opponent pool holds at least ten names and only six are taken, so
    // some positions stay 0.
    EXPECT_EQ(std::set<int>(teams->checkForTeamB.begin(), teams->checkForTeamB.end()), (std::set<int>{0, 1}));
    int used = 0;
    // The marks are 0 or 1, so their sum is the number of positions taken. Names would not do for
    // this count, because the pool may hold the same bot name twice.
    for (int mark : teams->checkForTeamB) used += mark;
    EXPECT_EQ(used, 6) << "six opponents, six marked positions of the opponent pool";
    for (size_t i = 0; i < a.size(); ++i) {
      // Entry i of the panel shows member i of the list; the two are matched by index alone.
      MemberItem* entry = teams->teamA[i].Get();
      EXPECT_TRUE(entry->gameObject()->activeSelf()) << "an assigned entry shows";
      EXPECT_EQ(entry->name->text, a[i]->name);
      EXPECT_EQ(entry->flag->sprite, a[i]->flag);
      EXPECT_EQ(entry->avatar->sprite, a[i]->avatar);
      EXPECT_TRUE(a[i]->flag && a[i]->avatar);
      EXPECT_FALSE(entry->dead->activeSelf());
      EXPECT_EQ(a[i]->kills + a[i]->deaths, 0);
    }
    // The engine is shared by all five rounds, so the old roster is removed and a frame run before
    // the next one is built.
    Destroy(teams->gameObject());
    engine.Step();
  }
}

TEST_F(TDMTeamsTest, TheOpponentPoolHoldsTenToFourteenDrawsFromTheBotNames) {
  TDMTeams* teams = MakeRoster();
  std::set<size_t> sizes;
  // If the five sizes are about equally likely, 200 draws leave practically no chance of missing
  // one. Repeated calls on one roster also show that each call replaces the pool: appending would
  // soon exceed 14.
  for (int i = 0; i < 200; ++i) {
    teams->CreateBotTeamStats();
    EXPECT_EQ(teams->availableOpenentTeam.name, "OpenentTeam");
    sizes.insert(teams->availableOpenentTeam.members.size());
    for (const std::string& name : teams->availableOpenentTeam.members) EXPECT_EQ(name.rfind("Bot", 0), 0u) << name;
  }
  EXPECT_EQ(sizes, (std::set<size_t>{10, 11, 12, 13, 14}));
}

TEST_F(TDMTeamsTest, AMenuThatNeverOpensTheScreenDrawsNothingFromTheRandomSource) {
  Random::Seed(9);
  // The first number after seed 9 is the reference. After seeding again, the same number comes
  // next only if nothing has drawn in between, so a single draw made while the roster starts would
  // show.
  const uint32_t untouched = Random::Next();
  Random::Seed(9);
  MakeRoster();
  engine.RunFrames(3);  // started
  EXPECT_EQ(Random::Next(), untouched);
}

// The countdown length in seconds, as the scene would set it.
struct CountdownCase {
  int timer;
};
class TDMCountdownTest : public TDMTeamsTest, public testing::WithParamInterface<CountdownCase> {};

TEST_P(TDMCountdownTest, TheCountdownShowsEverySecondFromItsLengthToZeroThenHandsTheTeamsOver) {
  const int timer = GetParam().timer;
  TDMTeams* teams = MakeRoster(5, 10, 14, 6, timer);
  teams->Init();
  ASSERT_TRUE(RunUntil(engine, 20, [&] { return teams->teamAData->size() == 5; }));
  // The condition is tested every frame, so this is the moment of the fifth member to within a
  // frame, and it is the zero point for the times below.
  const double fifth = engine.time().time;
  std::vector<std::pair<double, std::string>> shown;
  // The condition doubles as a recorder: it runs once per frame and notes each change of the line
  // with its time, before it looks at the flag. The limit is two seconds longer than the expected
  // timer + 1.
  ASSERT_TRUE(RunUntil(engine, static_cast<float>(timer) + 3, [&] {
    const std::string& line = teams->txt_Dtails->text;
    if (shown.empty() || shown.back().second != line) shown.emplace_back(engine.time().time - fifth, line);
    return static_cast<bool>(GC::isTDM);
  }));
  // A timer of 3 shows 3, 2, 1 and 0, which is four lines; a timer of 0 still shows its single 0.
  ASSERT_EQ(shown.size(), static_cast<size_t>(timer + 1));
  for (int k = 0; k <= timer; ++k) {
    // With a timer of 3, line k = 1 reads "Match Starts in 2 sec..." and appears about one second
    // after the fifth member.
    EXPECT_EQ(shown[static_cast<size_t>(k)].second, "Match Starts in " + std::to_string(timer - k) + " sec...");
    EXPECT_NEAR(shown[static_cast<size_t>(k)].first, k, 0.05) << "one line a second, from the fifth member on";
  }
  EXPECT_NEAR(engine.time().time - fifth, timer + 1, 0.05) << "the match starts one second after 0 is shown";
  std::shared_ptr<TDMMemberList> a = HandedA(), b = HandedB();
  EXPECT_EQ(a, teams->teamAData) << "the match gets the roster's own list";
  EXPECT_EQ(b, teams->teamBData);
  // b is the same list the roster fills, so a member who joined after the start would change its
  // size during the 30 seconds below.
  const size_t onTheScreen = b->size();
  EXPECT_LE(onTheScreen, 10u);
  engine.RunSeconds(30);
  EXPECT_EQ(b->size(), onTheScreen) << "team B members not assigned by the start stay out of the match";
}

// The length 0 covers a countdown with nothing to count, 3 the ordinary case. The generator names
// the cases timer0 and timer3.
INSTANTIATE_TEST_SUITE_P(Lengths, TDMCountdownTest, testing::Values(CountdownCase{0}, CountdownCase{3}),
                         [](const testing::TestParamInfo<CountdownCase>& info) { return "timer" + std::to_string(info.param.timer); });

TEST_F(TDMTeamsTest, ASecondEntryStartsOverInsteadOfAppendingASecondSetOfMembers) {
  TDMTeams* teams = MakeRoster(5, 6, 12, 4, 2);
  teams->Init();
  ASSERT_TRUE(RunUntil(engine, 20, [&] { return teams->teamAData->size() == 5; }));
  // One and a half seconds into a countdown of two, the next tick is still pending, so leaving has
  // to cancel work already under way.
  engine.RunSeconds(1.5f);  // into the countdown
  // Holding the pointer keeps the first list alive after the second entry has made its own, and
  // the copied names show whether anything wrote to it later.
  std::shared_ptr<TDMMemberList> first = teams->teamAData;
  const std::vector<std::string> firstNames = Names(*first);

  teams->StopAssigning();  // the player went back
  // The countdown would have ended within this time, so a flag that is still false means it was
  // really stopped.
  engine.RunSeconds(10);
  EXPECT_FALSE(GC::isTDM) << "a screen that was left starts no match";

  // Capturing begins here so that only messages of the second entry count.
  LogCapture log;
  teams->Init();  // and came back
  // No frame has run since Init, so the lists, the timer, the line and the entries must all be
  // reset inside that call.
  EXPECT_TRUE(teams->teamAData->empty());
  EXPECT_TRUE(teams->teamBData->empty());
  EXPECT_EQ(teams->timer, 2) << "the countdown starts again at its scene length";
  EXPECT_EQ(teams->txt_Dtails->text, "Waiting for players...");
  for (const auto& entry : teams->teamA) EXPECT_FALSE(entry->gameObject()->activeSelf()) << "the entries fill again";
  ASSERT_TRUE(RunUntil(engine, 30, [&] { return static_cast<bool>(GC::isTDM); }));
  EXPECT_EQ(HandedA()->size(), 5u);
  EXPECT_EQ((*HandedA())[0]->name, "Player");
  EXPECT_EQ(Names(*first), firstNames) << "the list of the first entry was not written again";
  // The pool has exactly four names and the first entry used them all. Had its marks survived, the
  // first companion of the second entry would already find every name in use.
  EXPECT_FALSE(log.Contains("in use")) << "four companion names serve every entry";
}

TEST_F(TDMTeamsTest, AUniqueDrawWithEveryNameUsedStartsTheMarksOverInsteadOfDrawingForEver) {
  TDMTeams* teams = MakeRoster(5, 6, 12, 2);
  teams->Start();
  LogCapture log;
  std::multiset<std::string> drawn;
  // Four draws from two names make two full rounds. The order within a round is random, so the
  // result is compared as a multiset.
  for (int i = 0; i < 4; ++i) drawn.insert(teams->GetUniquePlayerTeamMemberName());
  EXPECT_EQ(drawn, (std::multiset<std::string>{"Mate0", "Mate0", "Mate1", "Mate1"})) << "each name once per round";
  EXPECT_TRUE(log.Contains("every name of the companion pool (2) is in use"));

  // Emptied after the roster has started, so each draw meets an empty pool directly and must
  // return an empty name or no picture instead of searching on.
  teams->playerTeam.members.clear();
  teams->availableOpenentTeam.members.clear();
  teams->botsName.clear();
  teams->countryFlags.clear();
  EXPECT_EQ(teams->GetUniquePlayerTeamMemberName(), "");
  EXPECT_EQ(teams->GetUniqueOpenentTeamMemberName(), "");
  EXPECT_EQ(teams->GetBotsName(), "");
  EXPECT_EQ(teams->GetCountryFlag(), nullptr);
  EXPECT_TRUE(log.Contains("the companion name pool is empty"));
}

TEST_F(TDMTeamsTest, AssigningAtOnceFillsEveryEntryAndHandsOverWithoutTouchingTheScreen) {
  TDMTeams* teams = MakeRoster(5, 10, 12, 4);
  // Neither Init nor a frame comes before the checks: both lists are complete and handed over when
  // the call returns.
  ASSERT_TRUE(teams->AssignAtOnce());
  EXPECT_TRUE(GC::isTDM);
  ASSERT_EQ(HandedA(), teams->teamAData);
  ASSERT_EQ(HandedB(), teams->teamBData);
  EXPECT_EQ(HandedA()->size(), 5u);
  EXPECT_EQ(HandedB()->size(), 10u);
  EXPECT_EQ((*HandedA())[0]->name, "Player");
  // MakeRoster creates the entries inactive, and filling at once must leave them so.
  for (const auto& entry : teams->teamB) EXPECT_FALSE(entry->gameObject()->activeSelf());
}

// One way to spoil a sound roster. The name becomes part of the test's name, so it must be unique
// and made of letters and digits; spoil is a plain function pointer, so its lambdas cannot
// capture; message is a part of the expected text.
struct RosterFault {
  const char* name;
  void (*spoil)(TDMTeams&);
  const char* message;
};
class TDMRosterProblemsTest : public TDMTeamsTest, public testing::WithParamInterface<RosterFault> {};

TEST_P(TDMRosterProblemsTest, ARosterThatCannotFillTheTeamsSaysWhyAndHandsNothingOver) {
  TDMTeams* teams = MakeRoster(5, 10, 12, 4);
  // The roster is sound before it is spoiled, so the single problem expected below can come only
  // from that one change.
  EXPECT_TRUE(teams->RosterProblems().empty());
  GetParam().spoil(*teams);
  const std::vector<std::string> problems = teams->RosterProblems();
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
  EXPECT_NE(problems[0].find(GetParam().message), std::string::npos) << problems[0];
  LogCapture log;
  EXPECT_FALSE(teams->AssignAtOnce());
  // The reason has to reach the log as well as the returned list, because a caller of AssignAtOnce
  // sees only false.
  EXPECT_TRUE(log.Contains(GetParam().message));
  EXPECT_FALSE(GC::isTDM);
  EXPECT_FALSE(HandedA());
}

// Each case changes one thing in a roster of 5 and 10 entries with 12 bot and 4 companion names.
// Both teams therefore stand right at a limit: one companion name less leaves 3, and one opponent
// more makes 11, even though the added entry repeats the last one.
const RosterFault kFaults[] = {
    {"NoBotNames", [](TDMTeams& t) { t.botsName.clear(); }, "botsName is empty"},
    {"NoFlags", [](TDMTeams& t) { t.countryFlags.clear(); }, "countryFlags is empty"},
    {"NoPortraits", [](TDMTeams& t) { t.avatarIcons.clear(); }, "avatarIcons is empty"},
    {"AMissingPicture", [](TDMTeams& t) { t.avatarIcons.push_back(Sprite::Get("avatar_99")); }, "\"avatar_99\" of avatarIcons"},
    {"ThreeCompanionNames", [](TDMTeams& t) { t.playerTeam.members.pop_back(); }, "playerTeam.members has 3 names"},
    {"FourTeamAEntries", [](TDMTeams& t) { t.teamA.pop_back(); }, "teamA has 4 entries"},
    {"ElevenOpponents", [](TDMTeams& t) { t.teamB.push_back(t.teamB.back()); }, "teamB has 11 entries"},
    {"NoOpponents", [](TDMTeams& t) { t.teamB.clear(); }, "teamB has no entries"},
    {"ADeadEntry", [](TDMTeams& t) { t.teamB[3].Reset(); }, "teamB entry 3 names no MemberItem"},
};
INSTANTIATE_TEST_SUITE_P(Faults, TDMRosterProblemsTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<RosterFault>& info) { return std::string(info.param.name); });
