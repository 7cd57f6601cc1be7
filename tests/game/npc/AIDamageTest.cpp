// What a hit does to a soldier's agent: the player's shots never hurt a companion, a badly hurt
// soldier turns on whoever shot it (unless that is its own side, an explosion, or the player when it
// ignores friendly fire), and a death stops the agent, hides its markers, lays the body down on
// layer 0 and removes it a few seconds later.
#include "game/npc/NpcArena.h"

#include "kit/MinimapMarker.h"
#include "platform/physics/Collider.h"

namespace npc_test {
namespace {

// Deals hits straight to a soldier's health and checks how its agent answers. SetUp gives every
// test the same open arena with a player 30 units from the origin, and From builds a hit from a
// shooter, an amount and whether the player fired it. Most reactions are checked right after
// ApplyDamage, without a step in between, so they have to happen inside that call; the body's fall
// and removal need Run.
class AIDamageTest : public NpcArena {
 protected:
  void SetUp() override {
    LoadArena("OpenGround");
    MakePlayer({0, 0, -30});
  }
  // The byPlayer flag is not derived from the shooter, so callers must keep the two in agreement.
  // Without a shooter the attacker position is the origin.
  DamageInfo From(SceneObject* shooter, float amount, bool byPlayer) {
    DamageInfo hit;
    hit.amount = amount;
    hit.attacker = shooter;
    hit.byPlayer = byPlayer;
    hit.attackerPosition = shooter ? shooter->transform()->position() : Vec3(0);
    return hit;
  }
};

TEST_F(AIDamageTest, PlayersShotsNeverHurtACompanion) {
  AI* companion = Spawn("CompanionSoldier", {0, 0, 0});
  AI* enemy = Spawn("EnemySoldier", {5, 0, 0}, 0, [](AI& ai) { ai.standWatch = true; });
  Run(0.2f);
  NpcHealth* health = companion->NpcHealthComponent.Get();
  const float full = health->hitPoints;
  for (int i = 0; i < 10; ++i) health->ApplyDamage(From(player.object, 30, true));
  EXPECT_EQ(health->hitPoints, full);
  EXPECT_FALSE(companion->playerAttacked);
  EXPECT_FALSE(companion->damaged);
  EXPECT_EQ(companion->attackedTime, -16) << "not even counted as an attack";
  EXPECT_FALSE(health->dead());

  // The same amount from an enemy does count, which shows that the shooter made the difference
  // above and not some general immunity.
  health->ApplyDamage(From(enemy->gameObject(), 30, false));
  EXPECT_EQ(health->hitPoints, full - 30);
}

TEST_F(AIDamageTest, BadlyHurtSoldierTurnsOnItsAttacker) {
  struct Case {
    const char* what;
    const char* shooterTemplate;  // nullptr: the player
    bool explosion, ignoreFriendlyFire;
    bool turns;
  };
  const Case cases[] = {
      {"a soldier of the other side", "CompanionSoldier", false, false, true},
      {"a soldier of its own side", "EnemySoldier", false, false, false},
      {"an explosion", "CompanionSoldier", true, false, false},
      {"the player", nullptr, false, false, true},
      {"the player, friendly fire ignored", nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI* soldier = Spawn("EnemySoldier", {0, 0, 0}, 0, [&](AI& ai) {
      ai.standWatch = true;
      ai.ignoreFriendlyFire = c.ignoreFriendlyFire;
    });
    AI* shooter = c.shooterTemplate ? Spawn(c.shooterTemplate, {20, 0, 20}, 0, [](AI& ai) { ai.standWatch = true; })
                                    : nullptr;
    Run(0.2f);
    SceneObject* from = shooter ? shooter->gameObject() : player.object;
    NpcHealth* health = soldier->NpcHealthComponent.Get();
    // Round numbers make the 65 % limit easy to follow: two hits of 40 take the soldier from 100
    // to 60 to 20. The share is judged before a hit is subtracted, so the first, judged at 100,
    // turns nobody although it leaves 60.
    health->hitPoints = 100;
    health->initialHitPoints = 100;
    DamageInfo hit = From(from, 40, shooter == nullptr);
    hit.explosion = c.explosion;
    health->ApplyDamage(hit);
    EXPECT_FALSE(soldier->damaged) << "at 100 of 100 it does not turn yet";
    health->ApplyDamage(hit);  // taken at 60 of 100, below 65 %
    EXPECT_EQ(soldier->damaged, c.turns);
    if (c.turns) {
      EXPECT_EQ(soldier->target.Get(), from->transform());
      // For the player the shooter is null, so this also checks that no soldier is recorded as the
      // target.
      EXPECT_EQ(soldier->TargetAIComponent.Get(), shooter);
      EXPECT_EQ(soldier->playerAttacked, shooter == nullptr);
    }
    // The attack is noted in every case, even where the soldier does not turn.
    EXPECT_GT(soldier->attackedTime, 0);
    // The next case spawns at the same spots, so both soldiers must go first; the short run gives
    // their removal a few frames.
    Destroy(soldier->gameObject());
    if (shooter) Destroy(shooter->gameObject());
    Run(0.05f);
  }
}

TEST_F(AIDamageTest, DeathStopsTheAgentLaysTheBodyDownAndRemovesItLater) {
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0});
  Run(1.5f);
  ASSERT_NE(soldier->gameObject()->GetComponent<MinimapMarker>(), nullptr);
  // The body is destroyed before the test ends. This reference then tests false, so the later
  // checks go through it and not through the soldier pointer.
  Ref<SceneObject> body = soldier->gameObject();
  DamageInfo hit = From(player.object, 1000, true);
  hit.direction = {0, 0, 1};
  soldier->NpcHealthComponent->ApplyDamage(hit);

  EXPECT_TRUE(soldier->die);
  EXPECT_EQ(soldier->state(), SoldierState::Dead);
  EXPECT_FALSE(soldier->assistPointRef->activeSelf()) << "the aim-assist marker goes with the soldier";
  EXPECT_FALSE(soldier->IsRoutineRunning("StandWatch"));
  EXPECT_FALSE(soldier->IsRoutineRunning("PlayFootSteps"));
  EXPECT_FALSE(soldier->enabled());
  Run(0.6f);
  EXPECT_EQ(body->GetComponent<MinimapMarker>(), nullptr);
  for (Collider* c : body->GetComponentsInChildren<Collider>(true)) EXPECT_EQ(c->gameObject()->layer(), 0);
  // Upright would give 1; below 0.2 the body leans more than about 78 degrees.
  EXPECT_LT(glm::dot(body->transform()->up(), Math::Up), 0.2f) << "the body lies on the ground";
  // Brings the time since death to 3.6 s, and the next run to 5.6 s, so the removal must fall
  // between the two.
  Run(3.0f);
  EXPECT_TRUE(body) << "the corpse stays a few seconds";
  Run(2.0f);
  EXPECT_FALSE(body) << "then it is removed";
}

}  // namespace
}  // namespace npc_test
