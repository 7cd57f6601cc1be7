// The road through the shipped menu with presses only: the weapon store, buying a weapon and
// ammunition for it, environment, mode and level, the loading screen, and the mission, which
// starts with the bought weapon in hand and its stored cartridges loaded.
#include <filesystem>

#include "game/foundation/GameConfiguration.h"
#include "game/gameplay/GamePlayController.h"
#include "game/ui/MenuTestSupport.h"
#include "kit/WeaponRack.h"
#include "kit/WeaponUnit.h"
#include "platform/services/LocalAdNetwork.h"

namespace {
using GC = GameConfiguration;

class StoreRoadTest : public MenuTest {};

TEST_F(StoreRoadTest, BoughtWeaponGoesIntoTheMissionWithItsStoredAmmunition) {
  LocalAdNetwork& network = engine.GetSystem<AdNetworkSystem>().network();
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::Native})
    network.SetUnitConfig(kind, {0.5f, 0.5f, 1.0f});
  SceneManager& scenes = SceneManager::Get();
  // The mission's systems are made once outside a frame; then the store starts fresh again.
  ASSERT_TRUE(scenes.LoadScene("GamePlay0"));
  Prefs::SetCurrent(Prefs::OpenInMemory());
  OpenMenu();
  const std::string store = "UI Root/WeaponSelection/WeaponStorePanel/";

  Press("UI Root/MainMenu/btn_Play");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::WeaponSelection);
  EXPECT_EQ(TextAt(store + "Stats/txt_WeaponName"), "MP5 ");
  EXPECT_EQ(TextAt(store + "txt_WeaponPrice"), "$ Free");
  EXPECT_EQ(TextAt(store + "Stats/txt_WeaponAmmo"), "x40");

  // The XM1014: 300 of the 500 coins a new player has.
  Press(store + "btn_NextWeapon");
  EXPECT_EQ(TextAt(store + "Stats/txt_WeaponName"), "XM1014 ");
  EXPECT_EQ(TextAt(store + "txt_WeaponPrice"), "$ 300");
  EXPECT_EQ(TextAt(store + "btn_Play/Text"), "buy");
  EXPECT_EQ(Stored(GC::gameSelectedWeapon), 1);
  Press(store + "btn_Play");
  EXPECT_EQ(Stored(GC::gameGoldKey), 200);
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "200");
  EXPECT_EQ(Stored(GC::gameSelectedWeapon), 2);
  EXPECT_EQ(TextAt(store + "txt_WeaponPrice"), "Purchased");
  EXPECT_EQ(TextAt(store + "btn_Play/Text"), "play");
  ASSERT_TRUE(ui->popup->isVisible());
  EXPECT_EQ(ui->popup->title->text, "Congratulations!");
  EXPECT_EQ(ui->popup->description->text, "You have successfully purchased XM1014  .");
  ASSERT_TRUE(ui->popup->button1->Press());  // "ok"
  Settle();

  Press(store + "btn_BuyAmmo");
  EXPECT_EQ(Stored(GC::gameGoldKey), 195);
  EXPECT_EQ(Stored("XM1014 _ammo"), 70);
  EXPECT_EQ(TextAt(store + "Stats/txt_WeaponAmmo"), "x70");
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "195");

  Press(store + "btn_Play");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::EnvironmentSelection);
  Press("UI Root/EnvironmentSelection/btn_Environment0");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::ModeSelection);
  Press("UI Root/ModeSelection/btn_Assault");
  Settle();
  ASSERT_EQ(Active(), UIScreenType::LevelSelection);
  Press("UI Root/LevelSelection/Levels0/Level1");
  for (int i = 0; i < 1200 && scenes.ActiveSceneName() != "GamePlay0"; ++i) engine.Step();
  ASSERT_EQ(scenes.ActiveSceneName(), "GamePlay0");
  engine.RunSeconds(1);

  GamePlayController* gc = engine.FindObjectOfType<GamePlayController>();
  ASSERT_NE(gc, nullptr);
  WeaponUnit* inHand = gc->curr_Weapon.Get();
  ASSERT_NE(inHand, nullptr) << "a weapon is in hand once the mission has started";
  EXPECT_EQ(inHand->weaponKey, GameWeapons::rifle_XM1014);
  EXPECT_EQ(inHand->name, "XM1014 ") << "the same name, so the same stored keys";
  WeaponRack* rack = inHand->gameObject()->GetComponentInParent<WeaponRack>(true);
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ(rack->CurrentWeaponUnit(), inHand);
  // 70 stored cartridges: a full clip of 8, the rest in reserve.
  EXPECT_EQ(inHand->bulletsLeft, inHand->bulletsPerClip);
  EXPECT_EQ(inHand->bulletsLeft + inHand->ammo, 70);
  EXPECT_EQ(Stored("XM1014 _ammo"), 70);
}

}  // namespace
