// The weapon store on a three-weapon ring (free MP5, XM1014 at 100, AK 47 at 250): paging, the
// selected weapon, the starting ammunition, buying weapons and ammunition, and the popups.
#include "game/store/WeaponStore.h"

#include "StoreTest.h"
#include "game/foundation/GameConfiguration.h"
#include "platform/core/Log.h"

namespace store_test {
namespace {

using GC = GameConfiguration;

// Drives the weapon store through its own buttons and compares the texts and models on screen, the
// integers in the saved data, and the popup and click sounds. Open writes the balance and the
// selection before it loads the scene, because the store reads them as it starts; a test that
// needs an owned weapon stores that weapon's key before calling Open. The helpers look objects up
// again on each call, so they hold no pointer across a scene load. Saved data outlives a scene
// load within a test, so the loops over cases install an empty store first.
class WeaponStoreTest : public StoreTest {
 protected:
  /// The store scene with this balance and selected weapon, as a player would open it.
  void Open(int coins, int selected = 1) {
    GC::SetintegerGameValue("Default", 1);  // a returning player: the first-run defaults stay away
    GC::SetintegerGameValue(GC::gameSoundKey, 1);
    GC::SetintegerGameValue(GC::gameGoldKey, coins);
    GC::SetintegerGameValue(GC::gameSelectedWeapon, selected);
    Load("WeaponStore.json");
  }

  WeaponStore* Store() { return engine.FindObjectOfType<WeaponStore>(); }
  // Finds the field even while it is switched off. A path that does not exist gives "<missing>",
  // so a wrong name fails as a readable mismatch; an object that is found must have a Text on it
  // or below it, since that pointer is used unchecked.
  std::string Shown(const char* field) {
    SceneObject* o = engine.FindPath(std::string("UI Root/WeaponSelection/Store/") + field, true);
    return o ? o->GetComponentInChildren<Text>(true)->text : "<missing>";
  }
  std::string PlayLabel() { return Shown("btn_Play"); }
  // A failed ASSERT leaves only this helper, so the test body runs on after a missing button. A
  // button that refuses the press is reported as a failure too.
  void Press(const char* button) {
    SceneObject* o = engine.FindPath(std::string("UI Root/WeaponSelection/Store/") + button);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->GetComponent<Button>()->Press());
  }
  /// Which models are shown, in ring order ("010": the second only).
  std::string Models() {
    std::string out;
    // The names must stay in ring order, because each digit's place stands for the weapon's place
    // in the ring. These are object names: the third is AK_47 here, while the weapon's name and
    // saved key is "AK 47 ".
    for (const char* name : {"MP5", "XM1014", "AK_47"}) out += engine.FindPath(std::string("Models/") + name, true)->activeSelf() ? '1' : '0';
    return out;
  }
  static int Coins() { return GC::GetGameIntegerGameValue(GC::gameGoldKey); }
  static int Selected() { return GC::GetGameIntegerGameValue(GC::gameSelectedWeapon); }
};


// Skips Open on purpose: with empty saved data the first-run defaults apply, and they supply the
// 500 coins and the selection 1 checked below.
TEST_F(WeaponStoreTest, FreshInstallShowsTheFreeStarterReadyToPlay) {
  Load("WeaponStore.json");
  EXPECT_EQ(Models(), "100");
  EXPECT_EQ(Shown("txt_WeaponName"), "MP5 ");
  EXPECT_EQ(Shown("txt_WeaponRate"), "800");
  EXPECT_EQ(Shown("txt_WeaponDamage"), "18");
  EXPECT_EQ(Shown("txt_WeaponMagazine"), "30");
  EXPECT_EQ(Shown("txt_WeaponAmmo"), "x40");
  EXPECT_EQ(Shown("txt_WeaponPrice"), "$ Free");
  EXPECT_EQ(PlayLabel(), "play");
  EXPECT_EQ(Selected(), 1);

  Press("btn_Play");
  EXPECT_EQ(Screen(), UIScreenType::EnvironmentSelection);
  EXPECT_FALSE(PopupUp());
  EXPECT_EQ(Coins(), 500);
}

TEST_F(WeaponStoreTest, PagingWrapsBothWaysAndShowsOneModel) {
  Open(0);
  const struct {
    const char* button;
    const char* models;
    const char* name;
  } steps[] = {
      {"btn_PreviousWeapon", "001", "AK 47 "},  // back from the first: the last
      {"btn_PreviousWeapon", "010", "XM1014 "},
      {"btn_NextWeapon", "001", "AK 47 "},
      {"btn_NextWeapon", "100", "MP5 "},  // on from the last: the first
      {"btn_NextWeapon", "010", "XM1014 "},
  };
  int clicks = Clicks();
  // The index runs 0, 2, 1, 2, 0, 1 through these steps, so the ring is crossed once in each
  // direction.
  for (auto& s : steps) {
    Press(s.button);
    EXPECT_EQ(Models(), s.models) << "after " << s.button;
    EXPECT_EQ(Shown("txt_WeaponName"), s.name) << "after " << s.button;
    EXPECT_EQ(Clicks(), ++clicks) << "every page turn clicks";
  }
}

TEST_F(WeaponStoreTest, BrowsingSelectsFreeAndOwnedWeaponsOnlyWithoutPressingPlay) {
  // The weapon's name is its ownership key, and the space at its end belongs to it. Without that
  // space another key would be set and the AK 47 would still count as unowned.
  GC::SetintegerGameValue("AK 47 ", 1);  // won earlier
  Open(0);
  Press("btn_NextWeapon");  // XM1014, not owned
  EXPECT_EQ(Selected(), 1) << "an unowned weapon keeps the previous selection";
  EXPECT_EQ(Shown("txt_WeaponPrice"), "$ 100");
  EXPECT_EQ(PlayLabel(), "buy");

  Press("btn_NextWeapon");  // AK 47, owned
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(Shown("txt_WeaponPrice"), "Purchased");
  EXPECT_EQ(PlayLabel(), "play");

  Press("btn_PreviousWeapon");  // back to XM1014
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(Screen(), UIScreenType::WeaponSelection) << "browsing alone goes nowhere";
}

TEST_F(WeaponStoreTest, StoredSelectionIsShownFirst) {
  GC::SetintegerGameValue("AK 47 ", 1);
  // The stored selection counts from 1 and currentWeaponIndex from 0, so the stored 3 must come
  // back as index 2.
  Open(0, 3);
  EXPECT_EQ(Models(), "001");
  EXPECT_EQ(Store()->currentWeaponIndex, 2);
}

TEST_F(WeaponStoreTest, StoredSelectionOutsideTheRingFallsBackToTheStarter) {
  // The valid range is 1 to 3: 0 and 4 lie just outside it, -5 and 99 well outside.
  for (int stored : {0, -5, 4, 99}) {
    // Made anew for each case and before the scene loads, so the message checked below comes from
    // this case's own start.
    LogCapture log;
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Open(0, stored);
    EXPECT_EQ(Store()->currentWeaponIndex, 0) << stored;
    EXPECT_EQ(Models(), "100") << stored;
    EXPECT_EQ(Selected(), 1) << "the starter is free, so it becomes the selection again";
    EXPECT_TRUE(log.Contains("is not one of the 3 store weapons")) << stored;
  }
}

// Each saved key is the weapon's name, with its closing space, followed by a suffix. The
// assignAmmo key marks the grant as done, so an amount that has dropped below 40 is not filled up
// again.
TEST_F(WeaponStoreTest, FirstDisplayGrantsFortyOnceAndRecordsTheClip) {
  Open(0);
  EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 _ammo"), 40);
  EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 clip"), 30);
  EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 assignAmmo"), 1);
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 _ammo"), 0) << "not shown yet, not granted yet";

  Press("btn_NextWeapon");  // an unowned weapon is granted too
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 _ammo"), 40);
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 clip"), 8);

  GC::SetintegerGameValue("MP5 _ammo", 12);  // a mission spent some
  // MP5 is displayed twice in these three presses and XM1014 once, so a grant repeated on display
  // would show up in either amount.
  Press("btn_PreviousWeapon");
  Press("btn_NextWeapon");
  Press("btn_PreviousWeapon");
  EXPECT_EQ(Shown("txt_WeaponAmmo"), "x12");
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 _ammo"), 40);

  // Loading again starts a new store, so the grant can be held back only by what was saved, not by
  // a field of the old one.
  Load("WeaponStore.json");  // the menu opened again
  EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 _ammo"), 12) << "later displays add nothing";
}

TEST_F(WeaponStoreTest, BalanceEqualToThePriceBuysAndTheWeaponIsReadyAtOnce) {
  Open(100);
  EXPECT_EQ(CoinText(), "100");
  Press("btn_NextWeapon");
  // Taken after the paging press, so that only the purchase is counted.
  int clicks = Clicks();
  Press("btn_Play");

  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(CoinText(), "0") << "the menu's coin display follows at once";
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 "), 1);
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(Shown("txt_WeaponPrice"), "Purchased");
  EXPECT_EQ(PlayLabel(), "play");
  EXPECT_TRUE(PopupUp());
  EXPECT_EQ(PopupTitle(), "Congratulations!");
  EXPECT_EQ(PopupText(), "You have successfully purchased XM1014  .") << "the name's own space, then one more";
  EXPECT_EQ(PopupButtons(), std::vector<std::string>{"ok"});
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Screen(), UIScreenType::WeaponSelection) << "buying does not leave the store";

  PressPopup("ok");
  // PopupUp also looks at the popup's scale, so the closing needs time to run before the popup
  // counts as gone. Where a test calls Screen() first, its one second does this.
  engine.RunSeconds(1);
  EXPECT_FALSE(PopupUp());
  EXPECT_EQ(Clicks(), clicks + 2);

  Press("btn_Play");  // now it plays
  EXPECT_EQ(Screen(), UIScreenType::EnvironmentSelection);
  EXPECT_EQ(Coins(), 0);
}

TEST_F(WeaponStoreTest, ShortOfThePriceShowsTheSorryPopupAndChangesNothing) {
  // One coin below the price of 100, the closest balance that must be refused.
  Open(99);
  Press("btn_NextWeapon");
  Press("btn_Play");

  EXPECT_EQ(Coins(), 99);
  EXPECT_EQ(CoinText(), "99");
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 "), 0);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(PlayLabel(), "buy");
  EXPECT_TRUE(PopupUp());
  EXPECT_EQ(PopupTitle(), "Sorry!");
  EXPECT_EQ(PopupText(), "You don't have enough Coins to purchase this item.");
  // The outer parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(PopupButtons(), (std::vector<std::string>{"ok", "earn"}));

  int clicks = Clicks();
  PressPopup("ok");
  EXPECT_EQ(Screen(), UIScreenType::WeaponSelection);
  EXPECT_FALSE(PopupUp());
  EXPECT_EQ(Clicks(), clicks + 1);

  // Refused a second time, to show that the dismissed popup can come up again and to reach its
  // other button.
  Press("btn_Play");
  ASSERT_TRUE(PopupUp());
  clicks = Clicks();
  PressPopup("earn");
  EXPECT_EQ(Screen(), UIScreenType::Store) << "earn opens the free-coin packs";
  EXPECT_FALSE(PopupUp());
  EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(WeaponStoreTest, AmmunitionCostsFiveAndAddsThirtyEachTime) {
  // The balances sit around multiples of the price of 5. With 14 coins two purchases leave 4, one
  // short of a third; with 15 the third goes through and leaves 0, so a balance equal to the price
  // is enough.
  const struct {
    int coins;
    int bought;  // purchases that go through; one more press is then refused
  } cases[] = {{4, 0}, {5, 1}, {14, 2}, {15, 3}};
  for (auto& c : cases) {
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Open(c.coins);
    int clicks = Clicks();
    for (int i = 1; i <= c.bought; ++i) {
      Press("btn_BuyAmmo");
      // The 40 is the grant of the first display. With 15 coins the amount goes 70, 100, 130.
      EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 _ammo"), 40 + 30 * i) << c.coins << " coins, purchase " << i;
    }
    EXPECT_EQ(Coins(), c.coins - 5 * c.bought) << c.coins;
    EXPECT_EQ(Shown("txt_WeaponAmmo"), "x" + std::to_string(40 + 30 * c.bought)) << c.coins;
    EXPECT_EQ(CoinText(), std::to_string(c.coins - 5 * c.bought)) << c.coins;
    EXPECT_FALSE(PopupUp()) << c.coins;

    Press("btn_BuyAmmo");  // not enough left
    EXPECT_EQ(GC::GetGameIntegerGameValue("MP5 _ammo"), 40 + 30 * c.bought) << c.coins;
    EXPECT_EQ(Coins(), c.coins - 5 * c.bought) << c.coins;
    EXPECT_TRUE(PopupUp()) << c.coins;
    EXPECT_EQ(PopupTitle(), "Sorry!");
    EXPECT_EQ(Clicks(), clicks + c.bought + 1) << "the button clicks whether or not it buys";
  }
}

TEST_F(WeaponStoreTest, AmmunitionForAnUnownedWeaponAndTheNoticeForOneSecond) {
  Open(20);
  Press("btn_NextWeapon");  // XM1014, not owned
  // Looked up while it is still hidden and kept, so the same object can be followed as it appears
  // and goes.
  SceneObject* notice = engine.FindPath("UI Root/WeaponSelection/Store/infoAmmo", true);
  Press("btn_BuyAmmo");
  // The 40 granted on display plus the 30 bought.
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 _ammo"), 70);
  EXPECT_EQ(GC::GetGameIntegerGameValue("XM1014 "), 0) << "ammunition does not buy the weapon";
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(notice->activeSelf());
  // The two waits add up to 1.1 seconds and check on both sides of the one-second mark, so the
  // test does not hang on the exact frame.
  engine.RunSeconds(0.9f);
  EXPECT_TRUE(notice->activeSelf());
  engine.RunSeconds(0.2f);
  EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
}  // namespace store_test
