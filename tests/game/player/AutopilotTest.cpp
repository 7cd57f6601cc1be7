// The autopilot as the measure of the game: it must keep playing when standing and turning brings
// nothing (a view that will not come round to the target).
#include "PlayerRange.h"

#include "kit/Autopilot.h"
#include "kit/NpcRoster.h"

namespace player_test {
namespace {

class AutopilotTest : public PlayerRange {
 protected:
  void SetUp() override {
    GC::SetintegerGameValue(GC::gameSelectedWeapon, 3);
    GC::SetintegerGameValue("AK 47 _ammo", 300);
    Load([this] { Weapon("rifle_AK_47")->InitWeapon(); });
    SceneObject* enemy = engine.Find("Enemy");
    enemy->transform()->SetPosition(Vec3{7, 0, 7});  // in sight, 45 degrees to the right
    SceneObject* manager = engine.CreateObject("NPC Manager");
    manager->AddComponent<NpcRoster>()->Npcs.push_back(Ref<SoldierAgent>(enemy->GetComponent<StubSoldier>()));
    pilot = player->AddComponent<Autopilot>();
  }
  Autopilot* pilot = nullptr;
};

TEST_F(AutopilotTest, AViewThatWillNotTurnDoesNotStopItPlaying) {
  look()->dzAiming = true;  // look input no longer turns the view
  engine.RunSeconds(1.0f);
  EXPECT_STREQ(pilot->state(), "fighting");
  Vec3 stood = player->transform()->position();
  engine.RunSeconds(4.0f);
  EXPECT_GT(Math::Distance(stood, player->transform()->position()), 1.0f) << "it walks on instead of standing";
}

}  // namespace
}  // namespace player_test
