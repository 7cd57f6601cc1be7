// Where a soldier's death goes: one mission kill and one lifetime kill for every enemy, whoever shot
// it, none for a companion; in a Team Deathmatch the kill entry point by who killed whom; and head
// shots, which count only for the player's close killing shot on the head.
#include "game/npc/NpcArena.h"

namespace npc_test {
namespace {

// Builds hits by hand and applies them directly to a soldier's hit zones, so no gun, aim or bullet
// takes part. The results are read from two places: the counters in the recording mission and the
// lifetime totals in the in-memory store. They are checked right after ApplyDamage with no step in
// between, so a death has to be reported within that call. Soldiers run for a moment after
// spawning and before the first hit. The mission and the store live for a whole test, so counts
// add up across its hits.
class SoldierDeathRoutingTest : public NpcArena {
 protected:
  void SetUp() override {
    LoadArena("OpenGround");
    MakePlayer({0, 0, -30});
  }
  static int Stored(const std::string& key) { return GameConfiguration::GetGameIntegerGameValue(key); }

  /// A hit on `zone` of `victim` from `shooterAt`.
  static DamageInfo HitFrom(Vec3 shooterAt, float amount, bool byPlayer, SceneObject* shooter = nullptr) {
    DamageInfo hit;
    hit.amount = amount;
    hit.byPlayer = byPlayer;
    hit.attacker = shooter;
    hit.attackerPosition = shooterAt;
    return hit;
  }
  // The name must match a child of Model in the template, such as Head or Torso, and that child
  // must carry the hit zone, because the result of Find is used directly.
  static NpcHitZone* Zone(AI* soldier, const std::string& name) {
    return soldier->gameObject()->transform()->Find("Model/" + name)->gameObject()->GetComponent<NpcHitZone>();
  }
};

TEST_F(SoldierDeathRoutingTest, EveryEnemyDeathIsOneMissionKillWhoeverShotIt) {
  AI* enemy = Spawn("EnemySoldier", {0, 0, 0});
  AI* other = Spawn("EnemySoldier", {10, 0, 0});
  AI* companion = Spawn("CompanionSoldier", {-10, 0, 0});
  Run(0.2f);
  NpcHitZone* torso = Zone(enemy, "Torso");
  torso->ApplyDamage(HitFrom(player.transform()->position(), 1000, true, player.object));
  EXPECT_EQ(mission.kills, 1);
  EXPECT_EQ(Stored(GameConfiguration::gameKillsKey), 1);
  // The same killing hit again: the zone still takes the call, but a soldier dies only once.
  torso->ApplyDamage(HitFrom(player.transform()->position(), 1000, true, player.object));
  EXPECT_EQ(mission.kills, 1) << "a body that is down counts no more";

  Zone(other, "Torso")->ApplyDamage(HitFrom(Vec3(0), 1000, false, companion->gameObject()));
  EXPECT_EQ(mission.kills, 2) << "a companion's kill counts for the mission too";
  EXPECT_EQ(Stored(GameConfiguration::gameKillsKey), 2);

  Zone(companion, "Torso")->ApplyDamage(HitFrom(Vec3(0), 1000, false, other->gameObject()));
  EXPECT_TRUE(companion->die);
  EXPECT_EQ(mission.kills, 2) << "a fallen companion is no kill";
  EXPECT_EQ(Stored(GameConfiguration::gameKillsKey), 2);
}

TEST_F(SoldierDeathRoutingTest, TeamDeathmatchKillsGoToTheMatchByWhoKilledWhom) {
  GameConfiguration::isTDM = true;
  AI* bot = Spawn("EnemySoldier", {0, 0, 0});
  AI* bot2 = Spawn("EnemySoldier", {5, 0, 0});
  AI* mate = Spawn("CompanionSoldier", {-5, 0, 0});
  AI* mate2 = Spawn("CompanionSoldier", {-10, 0, 0});
  // Each soldier gets a different id, so a swapped killer and victim would show in the records.
  bot->NpcGunComponent->id = 4;
  bot2->NpcGunComponent->id = 5;
  mate->NpcGunComponent->id = 2;
  mate2->NpcGunComponent->id = 3;
  Run(0.2f);
  // The label is switched on by hand, so finding it off later shows that the death did it.
  mate2->campanionAttributes.canvas->SetActive(true);

  Zone(bot, "Head")->ApplyDamage(HitFrom(player.transform()->position(), 1000, true, player.object));
  Zone(bot2, "Torso")->ApplyDamage(HitFrom(Vec3(0), 1000, false, mate->gameObject()));
  Zone(mate2, "Torso")->ApplyDamage(HitFrom(Vec3(0), 1000, false, bot2->gameObject()));

  // The records are indexed below, so the test stops here if one is missing. They come in the
  // order of the three hits above.
  ASSERT_EQ(mission.tdmKills.size(), 3u);
  EXPECT_TRUE(mission.tdmKills[0].byA);
  // The player is reported as killer 0, which none of the soldiers here uses as an id.
  EXPECT_EQ(mission.tdmKills[0].killer, 0);
  EXPECT_EQ(mission.tdmKills[0].killed, 4);
  EXPECT_TRUE(mission.tdmKills[1].byA);
  EXPECT_EQ(mission.tdmKills[1].killer, 2);
  EXPECT_EQ(mission.tdmKills[1].killed, 5);
  EXPECT_FALSE(mission.tdmKills[2].byA);
  EXPECT_EQ(mission.tdmKills[2].killer, 5);
  EXPECT_EQ(mission.tdmKills[2].killed, 3);
  EXPECT_FALSE(mate2->campanionAttributes.canvas->activeSelf()) << "the fallen companion's label goes";
  EXPECT_EQ(Stored(GameConfiguration::gameKillsKey), 1) << "only the player's kill is a lifetime kill";
  // In a Team Deathmatch the ordinary mission count stays untouched, even for the player's own
  // kill.
  EXPECT_EQ(mission.kills, 0);
}

TEST_F(SoldierDeathRoutingTest, HeadShotCountsOnlyForThePlayersCloseKillingShotOnTheHead) {
  struct Case {
    const char* what;
    const char* zone;
    float distance;
    float hitPoints;  // before the shot (the shot does 1000 times the zone's multiplier)
    bool byPlayer, explosion;
    int headShots;
  };
  // The first row is the one that counts, and each later row changes a single condition of it, so
  // a failure names the rule that broke. The distance limit lies somewhere between 10 and 20
  // units. With a head multiplier of 3 the shot does 3000, which kills at 150 hit points but not
  // at 1e6.
  const Case cases[] = {
      {"killing shot to the head from 10 units", "Head", 10, 150, true, false, 1},
      {"killing shot to the head from 20 units", "Head", 20, 150, true, false, 0},
      {"head shot that does not kill", "Head", 10, 1e6f, true, false, 0},
      {"explosion", "Head", 10, 150, true, true, 0},
      {"killing shot to the body", "Torso", 10, 150, true, false, 0},
      {"a soldier's killing shot to the head", "Head", 10, 150, false, false, 0},
  };
  int expectedTotal = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = mission.headShots;
    AI* soldier = Spawn("EnemySoldier", {0, 0, 0});
    Run(0.1f);
    // Set after the start-up frames, so this is the value the shot meets.
    soldier->NpcHealthComponent->hitPoints = c.hitPoints;
    NpcHitZone* zone = Zone(soldier, c.zone);
    // The distance is measured from the zone itself and not from the soldier's feet, so the head's
    // height does not add to it.
    DamageInfo hit = HitFrom(zone->transform()->position() + Vec3(0, 0, c.distance), 1000, c.byPlayer,
                             c.byPlayer ? player.object : nullptr);
    hit.explosion = c.explosion;
    zone->ApplyDamage(hit);
    EXPECT_EQ(mission.headShots - before, c.headShots);
    expectedTotal += c.headShots;
    // The stored number is never reset between cases, so it is compared with the running total,
    // while the mission's counter is compared by its change.
    EXPECT_EQ(Stored(GameConfiguration::gameHeadShotsKey), expectedTotal);
    Destroy(soldier->gameObject());
    Run(0.05f);
  }
}

TEST_F(SoldierDeathRoutingTest, PlayersHitsOnTheHeadAreMultipliedAndSoldiersHitsAreNot) {
  AI* soldier = Spawn("EnemySoldier", {0, 0, 0});
  Run(0.1f);
  NpcHealth* health = soldier->NpcHealthComponent.Get();
  health->hitPoints = 100;
  Zone(soldier, "Head")->ApplyDamage(HitFrom(Vec3(0, 0, 40), 10, true, player.object));
  // 100 - 10 * 3 = 70. The shot comes from about 40 units, farther than a head shot counts, so the
  // multiplier does not depend on that limit.
  EXPECT_FLOAT_EQ(health->hitPoints, 70);
  Zone(soldier, "Head")->ApplyDamage(HitFrom(Vec3(0, 0, 40), 10, false));
  // 70 - 10 = 60: the same zone and amount, but without the player's multiplier.
  EXPECT_FLOAT_EQ(health->hitPoints, 60);
}

}  // namespace
}  // namespace npc_test
