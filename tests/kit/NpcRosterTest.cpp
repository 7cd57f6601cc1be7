// The roster's target choice: the nearest hostile soldier by the faction table, or the player when he
// is nearer and within the detection distance (shorter while he crouches or lies prone); destroyed,
// dead and switched-off soldiers in the list are passed over; companions are sent to a point.
#include "kit/StandInSoldier.h"

#include <limits>

#include "kit/NpcRoster.h"
#include "kit/PlayerMover.h"
#include "platform/physics/CharacterController.h"

namespace soldier_kit_test {
namespace {

class NpcRosterTest : public SoldierKitTest {
 protected:
  NpcRosterTest() {
    roster = engine.CreateObject("NPC Manager")->AddComponent<NpcRoster>();
    me = MakeSoldier("Me", {0, 0.9f, 0});
    roster->Add(me);
  }
  /// The player: capsule (height 1.9) and mover, centre at `at`.
  PlayerMover* MakePlayer(Vec3 at) {
    engine.BeginConstruction();
    SceneObject* p = engine.CreateObject("Player");
    p->SetLayer(Layers::Player);
    p->transform()->SetPosition(at);
    auto* cc = p->AddComponent<CharacterController>();
    cc->height = 1.9f;
    cc->radius = 0.4f;
    auto* mover = p->AddComponent<PlayerMover>();
    mover->capsule = cc;
    engine.EndConstruction();
    mover->SetEnabled(false);
    return mover;
  }
  void Choose(float range = 30) {
    roster->FindClosestTarget(me->gameObject(), me, me->transform()->position(), range, me->faction);
  }
  NpcRoster* roster = nullptr;
  StandInAgent* me = nullptr;
};

TEST_F(NpcRosterTest, PlayerDetectionDistanceShrinksWhenHeCrouchesOrLiesProne) {
  struct Case {
    const char* stance;
    float distance;
    bool heard;
    bool picked;
  };
  const Case cases[] = {
      {"crouched", 10, false, true},   {"crouched", 13, false, false},  // 0.4 x 30 = 12
      {"prone", 10, false, false},     {"prone", 8.5f, false, true},    // 0.4 x 0.75 x 30 = 9
      {"standing", 29.5f, false, true}, {"standing", 30.5f, false, false},
      {"crouched", 13, true, true},    // a soldier that heard him uses its whole range
  };
  PlayerMover* player = MakePlayer({0, 0.9f, 10});
  roster->playerObj = player->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stance) + " at " + std::to_string(c.distance));
    player->crouched = std::string(c.stance) == "crouched";
    player->prone = std::string(c.stance) == "prone";
    player->transform()->SetPosition({0, 0.9f, c.distance});
    me->heard = c.heard;
    me->target = nullptr;
    Choose();
    EXPECT_EQ(me->target == player->transform(), c.picked);
    if (c.picked) {
      EXPECT_FLOAT_EQ(me->targetEye, 1.9f * 0.25f);
    }
  }
}

TEST_F(NpcRosterTest, FactionsDecideWhoFightsWhom) {
  struct Case {
    int attacker, other;
    bool hostile;
  };
  const Case cases[] = {{1, 1, false}, {1, 2, true}, {1, 3, true}, {2, 1, true}, {2, 2, false},
                        {2, 3, true},  {3, 1, true}, {3, 2, true}, {3, 3, false}};
  for (const Case& c : cases) EXPECT_EQ(NpcRoster::IsHostile(c.attacker, c.other), c.hostile) << c.attacker << " vs " << c.other;

  // The player's side never gets the player as its target, however close.
  PlayerMover* player = MakePlayer({0, 0.9f, 2});
  roster->playerObj = player->gameObject();
  me->faction = 1;
  Choose();
  EXPECT_EQ(me->target, nullptr);
  me->faction = 3;
  Choose();
  EXPECT_EQ(me->target, player->transform());
}

TEST_F(NpcRosterTest, NearestHostileSoldierWinsAndTheEarlierOneOnATie) {
  PlayerMover* player = MakePlayer({0, 0.9f, 12});
  roster->playerObj = player->gameObject();
  StandInAgent* friendNear = MakeSoldier("Friend", {0, 0.9f, 3}, 2);
  StandInAgent* first = MakeSoldier("First", {8, 0.9f, 0}, 1);
  StandInAgent* second = MakeSoldier("Second", {-8, 0.9f, 0}, 3);
  StandInAgent* far = MakeSoldier("Far", {40, 0.9f, 0}, 1);
  for (StandInAgent* a : {friendNear, first, second, far}) roster->Add(a);
  Choose();
  EXPECT_EQ(me->targetSoldier, first) << "same faction is no target; of two at 8 the earlier wins";
  EXPECT_FLOAT_EQ(me->targetEye, first->eye);

  player->transform()->SetPosition({0, 0.9f, 5});
  Choose();
  EXPECT_EQ(me->target, player->transform()) << "the player is nearer than any soldier now";

  me->hunter = true;
  player->transform()->SetPosition({0, 0.9f, 500});
  Choose();
  EXPECT_EQ(me->target, player->transform()) << "a hunter always takes the player";
}

TEST_F(NpcRosterTest, GoneDeadAndSwitchedOffSoldiersArePassedOver) {
  StandInAgent* destroyed = MakeSoldier("Destroyed", {2, 0.9f, 0}, 1);
  StandInAgent* dead = MakeSoldier("Dead", {3, 0.9f, 0}, 1);
  StandInAgent* off = MakeSoldier("Off", {4, 0.9f, 0}, 1);
  StandInAgent* alive = MakeSoldier("Alive", {6, 0.9f, 0}, 1);
  for (StandInAgent* a : {destroyed, dead, off, alive}) roster->Add(a);
  Destroy(destroyed->gameObject());
  engine.Step();
  dead->dead = true;
  off->SetEnabled(false);
  Choose();
  EXPECT_EQ(me->targetSoldier, alive);
  EXPECT_EQ(roster->Npcs.size(), 4u) << "the destroyed soldier's handle was dropped";

  // With no candidate at all nothing changes.
  me->target = nullptr;
  alive->faction = 2;
  Choose();
  EXPECT_EQ(me->target, nullptr);
}

TEST_F(NpcRosterTest, ChangesBetweenTwoChoicesInOneFrameAreSeenAtOnce) {
  // Alone, then among many of the enemy side standing far off (a side so large it is searched
  // through its grid).
  for (int farOff : {0, 80}) {
    SCOPED_TRACE(std::to_string(farOff) + " more far off");
    roster->Npcs.clear();
    roster->Add(me);
    for (int i = 0; i < farOff; ++i) roster->Add(MakeSoldier("Far", {200.0f + static_cast<float>(i), 0.9f, 0}, 1));
    StandInAgent* friendly = MakeSoldier("Friend", {3, 0.9f, 0}, 2);
    StandInAgent* enemy = MakeSoldier("Enemy", {5, 0.9f, 0}, 1);
    for (StandInAgent* a : {friendly, enemy}) roster->Add(a);
    Choose();
    EXPECT_EQ(me->targetSoldier, enemy);

    friendly->SetFaction(1);
    Choose();
    EXPECT_EQ(me->targetSoldier, friendly) << "it changed side";

    friendly->transform()->SetPosition({7, 0.9f, 0});
    Choose();
    EXPECT_EQ(me->targetSoldier, enemy) << "it walked further off than the other";

    friendly->transform()->SetPosition({-4, 0.9f, 0});
    Choose();
    EXPECT_EQ(me->targetSoldier, friendly) << "it came back, from the other side";

    engine.DestroyImmediate(friendly->gameObject());
    Choose();
    EXPECT_EQ(me->targetSoldier, enemy) << "the nearer one is gone";
    EXPECT_EQ(roster->Npcs.size(), 2u + static_cast<size_t>(farOff));

    StandInAgent* written = MakeSoldier("Written", {1, 0.9f, 0}, 3);
    roster->Npcs.emplace_back(written);
    Choose();
    EXPECT_EQ(me->targetSoldier, written) << "joined by writing the list";
  }
}

// The choice made by walking every listed soldier, as the rule reads: nearest by distance, the
// earlier one on a tie, hostile, alive and switched on. The roster must agree with it however the
// soldiers move, die, switch off, change side, go or join between two choices in one frame.
SoldierAgent* WalkWholeList(const NpcRoster& roster, StandInAgent* me, float range) {
  SoldierAgent* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& r : roster.Npcs) {
    SoldierAgent* other = r.Get();
    if (!other || other == me) continue;
    const float d = Math::Distance(me->transform()->position(), other->transform()->position());
    if (d < range && d < bestDistance && NpcRoster::IsHostile(me->faction, other->Faction()) && !other->IsDead() &&
        other->isActiveAndEnabled()) {
      best = other;
      bestDistance = d;
    }
  }
  return best;
}

TEST_F(NpcRosterTest, ChoiceAgreesWithAWalkOverTheWholeListWhateverChangesBetweenChoices) {
  // Soldiers on a 1 m lattice, so many stand equally far from the chooser: a few on five sides
  // (each side walked whole), then many on two (each side kept in a grid and searched outwards).
  struct Layout {
    int soldiers, sides, spread, maxRange;
  };
  for (const Layout& layout : {Layout{40, 5, 6, 9}, Layout{160, 2, 30, 40}}) {
    SCOPED_TRACE(std::to_string(layout.soldiers) + " soldiers on " + std::to_string(layout.sides) + " sides");
    roster->Npcs.clear();
    int joined = 0;
    auto lattice = [&] { return static_cast<float>(Random::Range(-layout.spread, layout.spread + 1)); };
    auto join = [&](bool throughAdd) {
      StandInAgent* a = MakeSoldier("S" + std::to_string(++joined), {lattice(), 0.9f, lattice()},
                                    Random::Range(1, layout.sides + 1));
      if (throughAdd) roster->Add(a);
      else roster->Npcs.emplace_back(a);  // the list is open to be written directly
    };
    for (int i = 0; i < layout.soldiers; ++i) join(true);

    int chosen = 0;
    for (int round = 0; round < 600; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::vector<StandInAgent*> live;
      for (const auto& r : roster->Npcs)
        if (r) live.push_back(static_cast<StandInAgent*>(r.Get()));
      StandInAgent* who = live[static_cast<size_t>(Random::Range(0, static_cast<int>(live.size())))];
      switch (Random::Range(0, 10)) {
        case 0: who->SetFaction(Random::Range(1, layout.sides + 1)); break;
        case 1: who->dead = !who->dead; break;
        case 2: who->SetEnabled(!who->enabled()); break;
        case 3: who->gameObject()->SetActive(!who->gameObject()->activeSelf()); break;
        case 4: engine.DestroyImmediate(who->gameObject()); break;
        case 5: join(Random::Range(0, 2) == 0); break;
        case 6: engine.Step(); break;
        default:  // a step to a lattice point nearby, or far across the field
          who->transform()->SetPosition(Random::Range(0, 4) == 0
                                            ? Vec3(lattice(), 0.9f, lattice())
                                            : who->transform()->position() + Vec3(static_cast<float>(Random::Range(-1, 2)), 0,
                                                                                  static_cast<float>(Random::Range(-1, 2))));
      }
      me = static_cast<StandInAgent*>(roster->Npcs[static_cast<size_t>(Random::Range(0, static_cast<int>(roster->Npcs.size())))].Get());
      if (!me) continue;
      const float range = static_cast<float>(Random::Range(2, layout.maxRange + 1));
      SoldierAgent* expected = WalkWholeList(*roster, me, range);
      me->targetSoldier = nullptr;
      Choose(range);
      ASSERT_EQ(me->targetSoldier, expected);
      if (expected) ++chosen;
    }
    EXPECT_GT(chosen, 150) << "the layout should give most choices a candidate";
  }
}

TEST_F(NpcRosterTest, CompanionsThatFollowOrAreUnderOrdersAreSentToAPoint) {
  StandInAgent* following = MakeSoldier("Following", {1, 0.9f, 0}, 1);
  StandInAgent* ordered = MakeSoldier("Ordered", {2, 0.9f, 0}, 1);
  StandInAgent* leading = MakeSoldier("Leading", {3, 0.9f, 0}, 1);
  StandInAgent* staying = MakeSoldier("Staying", {4, 0.9f, 0}, 1);
  StandInAgent* enemy = MakeSoldier("Enemy", {5, 0.9f, 0}, 2);
  following->follows = true;
  ordered->ordered = true;
  leading->follows = leading->leads = true;
  enemy->follows = true;
  for (StandInAgent* a : {following, ordered, leading, staying, enemy}) roster->Add(a);
  roster->SendCompanionsTo({10, 0, 10});
  EXPECT_EQ(following->sentTo.size(), 1u);
  EXPECT_FALSE(following->follows);
  EXPECT_EQ(ordered->sentTo.size(), 1u);
  EXPECT_TRUE(leading->sentTo.empty());
  EXPECT_TRUE(staying->sentTo.empty());
  EXPECT_TRUE(enemy->sentTo.empty());
}

}  // namespace
}  // namespace soldier_kit_test
