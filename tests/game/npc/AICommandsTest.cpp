// The player's orders to a companion: use it to make it stay or follow (it turns to him and says
// so), orders closer than half a second apart are ignored, soldiers that take no orders ignore the
// use entirely, and a long run of quick uses earns a joke.
#include "game/npc/NpcArena.h"

namespace npc_test {
namespace {

class AICommandsTest : public NpcArena {
 protected:
  int Played(std::initializer_list<const char*> clips) {
    int n = 0;
    for (const char* c : clips) n += AudioMixer::Get().CountPlayed(c);
    return n;
  }
  void Use(AI* soldier) { soldier->UsedByPlayer(*player.body); }
};

TEST_F(AICommandsTest, UsingAFollowingCompanionMakesItStayAndUsingItAgainMakesItFollow) {
  LoadArena("OpenGround");
  MakePlayer({1.5f, 0, 1.5f});  // close enough that the follower stands, with its back to him
  AI* companion = Spawn("CompanionSoldier", {0, 0, 0}, 180);
  companion->SetPlayerCampanionStat();
  Run(1.0f);
  const Quat facing = companion->transform()->rotation();
  Use(companion);
  EXPECT_FALSE(companion->followPlayer);
  EXPECT_TRUE(companion->turning);
  EXPECT_EQ(Played({"voice_stay_1", "voice_stay_2"}), 1);
  const Vec3 spot = companion->transform()->position();
  EXPECT_EQ(companion->startPosition, spot);

  player.PlaceFeet({15, 0, 15});
  Run(2.0f);
  EXPECT_GT(Math::Angle(companion->transform()->rotation(), facing), 10.0f) << "it turned towards the player";
  EXPECT_LT(Flat(companion->transform()->position(), spot), 0.3f) << "it holds the spot";

  Use(companion);
  EXPECT_TRUE(companion->followPlayer);
  EXPECT_EQ(Played({"voice_follow_1", "voice_follow_2"}), 1);
  Run(3.0f);
  EXPECT_LT(Flat(Feet(companion), player.Feet()), 8.0f);
}

TEST_F(AICommandsTest, SecondUseWithinHalfASecondChangesNothing) {
  LoadArena("OpenGround");
  MakePlayer({3, 0, 4});
  AI* companion = Spawn("CompanionSoldier", {0, 0, 0});
  companion->SetPlayerCampanionStat();
  Run(1.0f);
  Use(companion);
  ASSERT_FALSE(companion->followPlayer);
  Run(0.3f);
  Use(companion);
  EXPECT_FALSE(companion->followPlayer);
  EXPECT_EQ(Played({"voice_follow_1", "voice_follow_2"}), 0);
  Run(0.3f);
  Use(companion);
  EXPECT_TRUE(companion->followPlayer) << "0.6 s after the accepted order";
}

TEST_F(AICommandsTest, SoldiersThatTakeNoOrdersIgnoreTheUseControl) {
  LoadArena("OpenGround");
  MakePlayer({3, 0, 4});
  AI* enemy = Spawn("EnemySoldier", {0, 0, 0}, 0, [](AI& ai) { ai.followOnUse = true; });
  AI* deaf = Spawn("CompanionSoldier", {-3, 0, 0}, 0, [](AI& ai) { ai.followOnUse = false; });
  Run(1.0f);
  for (AI* soldier : {enemy, deaf}) {
    for (int i = 0; i < 40; ++i) {
      Use(soldier);
      Run(0.1f);
    }
    EXPECT_FALSE(soldier->followPlayer) << soldier->gameObject()->name;
    EXPECT_EQ(soldier->commandedTime, 0) << soldier->gameObject()->name;
    EXPECT_EQ(soldier->jokeCount, 0) << soldier->gameObject()->name;
  }
  EXPECT_EQ(Played({"voice_stay_1", "voice_stay_2", "voice_follow_1", "voice_follow_2", "voice_joke_1", "voice_joke_2"}),
            0);
}

TEST_F(AICommandsTest, JokeAfterMoreThanThirtyThreeQuickUses) {
  LoadArena("OpenGround");
  MakePlayer({3, 0, 4});
  AI* companion = Spawn("CompanionSoldier", {0, 0, 0});
  Run(1.0f);
  auto useQuickly = [&](int times) {
    for (int i = 0; i < times; ++i) {
      Use(companion);
      Run(0.3f);
    }
  };
  useQuickly(20);
  Run(0.6f);  // a slow use starts the count again
  useQuickly(33);
  EXPECT_EQ(Played({"voice_joke_1", "voice_joke_2"}), 0);
  EXPECT_EQ(companion->jokeCount, 32) << "the slow use itself reset the count; the next 32 counted";
  useQuickly(2);
  EXPECT_EQ(Played({"voice_joke_1", "voice_joke_2"}), 1);
  EXPECT_EQ(companion->jokeCount, 0);

  // While the joke plays, orders are taken but not answered.
  const int answers = Played({"voice_stay_1", "voice_stay_2", "voice_follow_1", "voice_follow_2"});
  const bool following = companion->followPlayer;
  useQuickly(3);
  EXPECT_NE(companion->followPlayer, following);
  EXPECT_EQ(Played({"voice_stay_1", "voice_stay_2", "voice_follow_1", "voice_follow_2"}), answers);
}

}  // namespace
}  // namespace npc_test
