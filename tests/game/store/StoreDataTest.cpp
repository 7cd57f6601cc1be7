// The store's data: the shipped weapon ring and packs build and pass the scene checker's store
// rules, the ring holds every weapon of the player's rack in rack order with a sensible price
// ladder, and the rules name each fault of a broken store.
#include <gtest/gtest.h>

#include "StoreTest.h"
#include "game/foundation/GameConfiguration.h"
#include "game/store/UiMoney.h"
#include "game/store/WeaponStore.h"

namespace store_test {
namespace {

using GC = GameConfiguration;
using StoreDataTest = StoreTest;

TEST_F(StoreDataTest, ShippedTemplatesPassTheStoreRules) {
  // Captures what the checker prints, so that a failure shows the faults themselves and not just
  // their number.
  testing::internal::CaptureStderr();
  const int broken = SceneManager::CheckFile(DataFile("ShippedStore.json"));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(broken, 0) << printed;
}

TEST_F(StoreDataTest, ShippedRingHoldsTheRackWeaponsWithRisingPrices) {
  Load("ShippedStore.json");
  WeaponStore* store = engine.FindObjectOfType<WeaponStore>();
  ASSERT_NE(store, nullptr);
  // Stops the test on a wrong count, because the checks after the loop read fixed positions up to
  // 19.
  ASSERT_EQ(store->weapons.size(), 20u) << "every weapon the rack can hold: GameWeapons 1..20";
  for (size_t i = 0; i < store->weapons.size(); ++i) {
    Weapon& w = store->weapons[i];
    // Ring positions count from 0 and weapon numbers from 1, so position 0 holds weapon 1 and
    // position 19 weapon 20.
    EXPECT_EQ(static_cast<int>(w.weaponKey), static_cast<int>(i) + 1);
    EXPECT_EQ(w.weaponIndex, static_cast<int>(i) + 1);
    EXPECT_EQ(w.WeaponName(), WeaponName(w.weaponKey)) << "the gameplay units derive the same name";
    ASSERT_TRUE(w.weaponObj) << i;
    EXPECT_GT(w.weaponObj->transform()->childCount(), 2) << "a model of several parts: " << w.weaponName;
    if (i > 0) {
      // Strictly greater, so two neighbours at the same price fail as well.
      EXPECT_GT(w.weaponPrice, store->weapons[i - 1].weaponPrice) << w.weaponName;
    }
  }
  EXPECT_EQ(store->weapons[0].weaponPrice, 0) << "the MP5 starter is free";
  EXPECT_GE(store->weapons[1].weaponPrice, 100);
  EXPECT_LT(store->weapons[1].weaponPrice, 1000) << "the next weapon costs a few hundred";
  // Positions 15 to 19 are weapons 16 to 20, the dear end of the ladder.
  for (size_t i = 15; i < 20; ++i) EXPECT_GE(store->weapons[i].weaponPrice, 1000) << store->weapons[i].weaponName;
}

TEST_F(StoreDataTest, ShippedStoreOpensOnTheStarterAndPagesThroughTheRing) {
  Load("ShippedStore.json");
  WeaponStore* store = engine.FindObjectOfType<WeaponStore>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->txt_WeaponName->text, "MP5 ");
  EXPECT_EQ(store->txt_WeaponPrice->text, "$ Free");
  EXPECT_EQ(store->txt_WeaponAmmo->text, "x40");
  // Before press number i the ring must show weapon i and no other model. The twentieth press
  // leaves position 19 and wraps round, which is why the index is 0 afterwards.
  for (int i = 0; i < 20; ++i) {
    int shown = 0;
    for (Weapon& w : store->weapons) shown += w.weaponObj->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(store->weapons[i].weaponObj->activeSelf());
    store->btn_NextWeapon->Press();
  }
  EXPECT_EQ(store->currentWeaponIndex, 0);
  // Paging past the other 19 weapons must not choose any of them, so the stored choice is still
  // weapon 1.
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameSelectedWeapon), 1) << "the fresh player owns only the starter";

  // The packs: each has its own progress key and text.
  UiMoney* money = engine.FindObjectOfType<UiMoney>();
  ASSERT_NE(money, nullptr);
  ASSERT_GE(money->products.size(), 2u);
  // Compares each text with the one built from that pack's own progress, so a pack showing
  // another's figures fails once their progress texts differ.
  for (auto& p : money->products) EXPECT_EQ(p.txtInfo->text, UiMoney::ProgressText(p));
}

TEST_F(StoreDataTest, RulesNameEveryFaultOfABrokenStore) {
  testing::internal::CaptureStderr();
  const int broken = SceneManager::CheckFile(DataFile("BrokenStore.json"));
  const std::string printed = testing::internal::GetCapturedStderr();
  // Parts of the messages, with positions counted from 0: weapons/1 is the second in the ring and
  // so needs weaponIndex 2.
  const char* expected[] = {
      "weapons/0 must be free",
      "weapons/1: weaponIndex is 3; the ring position needs 2",
      "weapons/1: weaponKey 2 differs from weaponIndex 3",
      "weapons/1: weaponObj is not set",
      "weapons/1: weaponMagazine must be at least 1",
      "weapons/2: weaponIndex is 21; the ring position needs 3",
      "weapons/2: weaponKey 21 is no weapon the rack holds",
      "weapons/2: weaponPrice is negative",
      "txt_WeaponName is not set",
      "infoAmmo is not set",
      "products/0: videoCount must be at least 1",
      "products/0: btn is not set",
      "products/1: another pack is also named \"pack\"",
      "products/1: key names no stored value",
      "products/1: quantity must be at least 1",
  };
  // Each part is looked for on its own, so the order of the messages does not matter, and a
  // failure prints the whole output.
  for (const char* e : expected) EXPECT_NE(printed.find(e), std::string::npos) << e << "\n" << printed;
  // Counts every fault in the file, not just the 15 texts above, so a new store rule or a change
  // to BrokenStore.json can alter this number.
  EXPECT_EQ(broken, 27) << printed;
}

}  // namespace
}  // namespace store_test
