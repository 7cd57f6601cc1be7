// The weapons' link to the saved stock: the cartridges a weapon starts with, the stored total after
// every shot, the refill of an empty weapon for 5 coins, the chosen weapon drawn at start, and the
// weapon in hand reported to the mission.
#include "PlayerRange.h"

#include "game/player/PlayerWeaponStock.h"

namespace player_test {
namespace {

class WeaponStockTest : public PlayerRange {
 protected:
  // Called by each test instead of from SetUp, because the stock and the coins have to be stored
  // before the scene loads and the rifle reads them.
  void LoadWith(int storedTotal, int gold = 0) {
    GC::SetintegerGameValue(GC::gameSelectedWeapon, 3);
    GC::SetintegerGameValue("AK 47 _ammo", storedTotal);
    GC::SetintegerGameValue(GC::gameGoldKey, gold);
    Load([this] {
      rifle = Weapon("rifle_AK_47");
      rifle->InitWeapon();
    });
    engine.Find("Enemy")->SetActive(false);
  }
  /// Holds the fire control until the clip is empty (the reserve stays: no reload while held).
  void EmptyTheClip() {
    controls.fire = true;
    while (rifle->bulletsLeft > 0) engine.RunFrames(1);
    // One more frame with the control held and one after its release leave time for the empty
    // rifle to buy its refill, which callers check straight away.
    engine.RunFrames(1);
    controls.fire = false;
    engine.RunFrames(1);
  }
  int Stored() const { return GC::GetGameIntegerGameValue("AK 47 _ammo"); }
  int Gold() const { return GC::GetGameIntegerGameValue(GC::gameGoldKey); }

  WeaponUnit* rifle = nullptr;
};

TEST_F(WeaponStockTest, TheStoredTotalLoadsAsAFullClipAndTheReserve) {
  struct Case {
    int stored, clip, reserve;
  };
  // The clip is filled first and the reserve takes the rest: 75 gives 30 and 45, while 10 all goes
  // into the clip.
  for (const Case& c : {Case{75, 30, 45}, Case{10, 10, 0}, Case{30, 30, 0}, Case{0, 0, 0}}) {
    GC::SetintegerGameValue("AK 47 _ammo", c.stored);
    WeaponUnit unit;
    unit.weaponKey = GameWeapons::rifle_AK_47;
    unit.bulletsPerClip = 30;
    PlayerWeaponStock().InitWeapon(unit);
    // The trailing space belongs to the name: with "_ammo" added it gives the key "AK 47 _ammo"
    // used above.
    EXPECT_EQ(unit.name, "AK 47 ");
    EXPECT_EQ(unit.bulletsLeft, c.clip) << c.stored;
    EXPECT_EQ(unit.ammo, c.reserve) << c.stored;
    EXPECT_TRUE(unit.haveWeapon);
    EXPECT_TRUE(unit.isInitializeStats);
  }
}

TEST_F(WeaponStockTest, EveryShotStoresWhatIsLeft) {
  LoadWith(75);
  controls.fire = true;
  engine.RunFrames(1);
  controls.fire = false;
  EXPECT_EQ(rifle->bulletsLeft, 29);
  // The stored figure is clip plus reserve: 29 + 45 = 74.
  EXPECT_EQ(Stored(), 74);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(Stored(), 74) << "nothing is written without a shot";
}

TEST_F(WeaponStockTest, AnEmptyWeaponIsRefilledForFiveCoinsWhileTheyLast) {
  // 30 cartridges fill the clip and leave no reserve, so emptying the clip empties the weapon. The
  // 12 coins pay for two refills, 12 to 7 to 2, and the third is refused.
  LoadWith(30, 12);
  EmptyTheClip();
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(Gold(), 7);
  EXPECT_EQ(mission.refills, 1);
  EXPECT_EQ(Stored(), 0) << "the refill reaches the store with the next shot";
  // The refill goes into the reserve, so the clip is full only after a reload.
  engine.RunSeconds(rifle->reloadTime + 0.1f);
  EXPECT_EQ(rifle->bulletsLeft, 30);

  EmptyTheClip();
  EXPECT_EQ(Gold(), 2);
  EXPECT_EQ(mission.refills, 2);
  engine.RunSeconds(rifle->reloadTime + 0.1f);

  EmptyTheClip();
  engine.RunSeconds(1.0f);
  EXPECT_EQ(Gold(), 2) << "under 5 coins the weapon stays empty";
  EXPECT_EQ(mission.refills, 2);
  EXPECT_EQ(rifle->bulletsLeft + rifle->ammo, 0);
}

TEST_F(WeaponStockTest, TheRefillNeedsFiveCoinsExactly) {
  for (int gold : {4, 5}) {
    GC::SetintegerGameValue(GC::gameGoldKey, gold);
    WeaponUnit unit;
    unit.bulletsPerClip = 30;
    // InitWeapon sets this for a weapon taken from the store; the test skips that call and sets it
    // by hand.
    unit.isInitializeStats = true;
    PlayerWeaponStock().WeaponUpdated(unit);
    // With 5 coins the unit gets one clip of 30 and the purse drops to 0; with 4 both stay as they
    // were.
    EXPECT_EQ(unit.ammo, gold >= 5 ? 30 : 0) << gold << " coins";
    EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), gold >= 5 ? 0 : 4);
  }
}

TEST_F(WeaponStockTest, GrenadesKeepTheirCountUnderTheGrenadeKey) {
  GC::SetintegerGameValue(GC::gameGrenade, 3);
  WeaponUnit grenades;
  grenades.weaponKey = GameWeapons::misc_Grenades;
  grenades.bulletsPerClip = 1;
  PlayerWeaponStock stock;
  stock.InitWeapon(grenades);
  EXPECT_EQ(grenades.bulletsLeft, 1);
  EXPECT_EQ(grenades.ammo, 2);
  // Stands for a throw: 0 in the clip and 2 in reserve leave 2 to be stored.
  grenades.bulletsLeft = 0;
  stock.CartridgeSpent(grenades);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGrenade), 2);
  EXPECT_EQ(GC::GetGameIntegerGameValue("Grenades _ammo"), 0) << "a thrown grenade is taken off the grenade count";
}

TEST_F(WeaponStockTest, AWeaponNotTakenFromTheStoreNeitherWritesNorRefills) {
  LoadWith(30, 100);
  WeaponUnit* mp5 = Weapon("rifle_MP5");
  // Given by hand without InitWeapon, so the rack can draw it although it was never linked to the
  // store.
  mp5->haveWeapon = true;
  // A single cartridge, so the first shot already leaves the weapon empty and a refill would be
  // due.
  mp5->bulletsLeft = 1;
  rack->SelectWeapon(rack->GetWeaponIndex(GameWeapons::rifle_MP5));
  engine.RunSeconds(1.0f);
  ASSERT_EQ(body->CurrentWeapon(), mp5);
  controls.fire = true;
  engine.RunSeconds(0.5f);
  EXPECT_EQ(mp5->bulletsLeft, 0);
  EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 _ammo"), 0);
  // 100 coins would pay for a refill, so the unchanged sum shows that none was bought.
  EXPECT_EQ(Gold(), 100);
}

TEST_F(WeaponStockTest, TheChosenWeaponIsDrawnAtStartAndReportedToTheMission) {
  LoadWith(75);
  EXPECT_EQ(rack->firstWeapon, 5) << "the chosen weapon's number + 2";
  EXPECT_EQ(rack->currentWeapon, 5);
  EXPECT_EQ(body->CurrentWeapon(), rifle);
  ASSERT_FALSE(mission.currentWeapons.empty());
  EXPECT_EQ(mission.currentWeapons.back(), rifle);

  // A respawn draws it again and reports it; a switch reports at its end.
  mission.currentWeapons.clear();
  rack->InitWeapon();
  EXPECT_FALSE(mission.currentWeapons.empty());
  EXPECT_EQ(mission.currentWeapons.back(), rifle);
  mission.currentWeapons.clear();
  rack->GiveWeapon(rack->GetWeaponIndex(GameWeapons::rifle_M4));
  engine.RunSeconds(1.0f);
  // The second covers the whole switch, and exactly one report must come of it.
  ASSERT_EQ(mission.currentWeapons.size(), 1u);
  EXPECT_EQ(mission.currentWeapons[0], Weapon("rifle_M4"));
}

}  // namespace
}  // namespace player_test
