// A soldier's health: hits are reported to the agent before they are subtracted, the player's shots
// never touch a companion, a killing hit runs the death once (agent, listeners, minimap marker, the
// game's kill report with the killer, the voice, colliders to layer 0), and the corpse goes later.
#include "kit/StandInSoldier.h"

#include "kit/MinimapMarker.h"

namespace soldier_kit_test {
namespace {

class NpcHealthTest : public SoldierKitTest {
 protected:
  NpcHealthTest() {
    soldier = MakeSoldier("Soldier", {0, 0.9f, 0});
    soldier->gameObject()->AddComponent<MinimapMarker>();
    health = soldier->gameObject()->GetComponent<NpcHealth>();
    health->hitPoints = 50;
    health->corpseTime = 3;
    killer = engine.CreateObject("Killer");
    engine.Step();
  }
  DamageInfo Hit(float amount, bool byPlayer = false) {
    DamageInfo hit;
    hit.amount = amount;
    hit.attacker = killer;
    hit.byPlayer = byPlayer;
    return hit;
  }
  StandInAgent* soldier = nullptr;
  NpcHealth* health = nullptr;
  SceneObject* killer = nullptr;
};

TEST_F(NpcHealthTest, HitsAreReportedBeforeTheyAreSubtracted) {
  EXPECT_EQ(health->initialHitPoints, 50) << "taken at start";
  EXPECT_FALSE(health->TakeHit(Hit(20)));
  EXPECT_FALSE(health->TakeHit(Hit(20)));
  EXPECT_EQ(soldier->damageBefore, (std::vector<float>{50, 30}));
  EXPECT_FLOAT_EQ(health->hitPoints, 10);
}

TEST_F(NpcHealthTest, PlayersShotsDoNothingToACompanion) {
  soldier->companion = true;
  EXPECT_FALSE(health->TakeHit(Hit(100, true)));
  EXPECT_FLOAT_EQ(health->hitPoints, 50);
  EXPECT_TRUE(soldier->damageBefore.empty());
  EXPECT_TRUE(health->TakeHit(Hit(100, false)));
}

TEST_F(NpcHealthTest, KillingHitRunsTheDeathOnceAndTheCorpseGoesLater) {
  Ref<SceneObject> body = soldier->gameObject();
  EXPECT_TRUE(health->TakeHit(Hit(60, true)));
  EXPECT_FALSE(health->TakeHit(Hit(60, true))) << "a dead soldier ignores further hits";
  EXPECT_EQ(soldier->deaths, 1);
  EXPECT_EQ(soldier->silenced, 1);
  ASSERT_EQ(hooks.kills.size(), 1u);
  EXPECT_EQ(hooks.kills[0].victim, health);
  EXPECT_EQ(hooks.kills[0].killer, killer);
  EXPECT_TRUE(hooks.kills[0].byPlayer);
  EXPECT_FALSE(soldier->enabled());
  EXPECT_FALSE(body->GetComponent<NpcGun>()->enabled());
  engine.Step();
  EXPECT_EQ(body->GetComponent<MinimapMarker>(), nullptr);
  for (Collider* c : body->GetComponentsInChildren<Collider>(true)) EXPECT_EQ(c->gameObject()->layer(), 0);
  engine.RunSeconds(2.5f);
  EXPECT_TRUE(body);
  engine.RunSeconds(1);
  EXPECT_FALSE(body);
}

}  // namespace
}  // namespace soldier_kit_test
