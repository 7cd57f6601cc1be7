// The main screen: play and back with the backdrop views, the three questions before an outside
// page, settings, perk points, the free gift and the time scale on arrival.
#include "game/ui/UIMain.h"

#include "game/ui/MenuTestSupport.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

namespace {
const std::string kMain = "UI Root/MainMenu/";
const std::string kPopup = "UI Root/Popup/Frame/";
using GC = GameConfiguration;
}  // namespace

TEST_F(MenuTest, PlaySwitchesToTheWeaponViewAndBackRestoresTheMainView) {
  OpenMenu();
  // The backdrop lies outside the UI root. Its props and weapon stand swap with the screen, and
  // the soldier's SelectionBool follows the same switch, so all three must come back on the way
  // home.
  SceneObject* props = At("Backdrop/MainProps");
  SceneObject* stand = At("Backdrop/WeaponStand");
  Animator* soldier = Get<Animator>("Backdrop/Soldier");
  EXPECT_TRUE(props->activeSelf());
  EXPECT_FALSE(stand->activeSelf());

  const int clicks = Clicks();
  Press(kMain + "btn_Play");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::WeaponSelection);
  EXPECT_FALSE(props->activeSelf());
  EXPECT_TRUE(stand->activeSelf());
  EXPECT_TRUE(soldier->GetBool("SelectionBool"));
  EXPECT_EQ(Clicks(), clicks + 1);

  Press("UI Root/WeaponSelection/btn_Back");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  EXPECT_TRUE(props->activeSelf());
  EXPECT_FALSE(stand->activeSelf());
  EXPECT_FALSE(soldier->GetBool("SelectionBool"));
}

namespace {
// One row of the table below. The text and address are strings because some of them are known only
// once the menu is loaded.
struct Question {
  const char* button;
  const char* title;
  std::string text;
  std::string address;  // opened by "Yes"
};
}  // namespace

TEST_F(MenuTest, EachQuestionOpensItsAddressOnYesAndClosesOnEitherAnswer) {
  OpenMenu();
  UIMain* main = Get<UIMain>("UI Root/MainMenu");
  // Built after OpenMenu because two of the addresses are fields of the loaded UIMain component.
  const Question questions[] = {
      {"btn_Rateus", "Feed Back", "Please take a moment to rate Skirmish game?", Application::StorePageAddress()},
      {"btn_MoreGames", "Confirmation", "Do you want to play more games from our store?", main->lnk_MoreGames},
      {"btnPrivacy", "Confirmation", "Do you want to read our privacy policy?", main->lnk_Privacy},
  };
  EXPECT_EQ(Application::StorePageAddress(), "market://details?id=org.skirmish.game");
  for (const Question& q : questions) {
    SCOPED_TRACE(q.button);
    // The list of opened addresses grows from one question to the next, so each round compares
    // with its own starting size.
    const size_t opened = Application::OpenedAddresses().size();
    int clicks = Clicks();
    Press(kMain + q.button);
    Settle();
    EXPECT_EQ(TextAt(kPopup + "Header/TitleBar/Title"), q.title);
    EXPECT_EQ(TextAt(kPopup + "Description"), q.text);
    Press(kPopup + "Buttons/Button2");  // "No"
    Settle();
    EXPECT_EQ(Clicks(), clicks + 2) << "one click for the question, one for No";
    // A closed popup is scaled to 0, not deactivated, so the scale is what shows that it is gone.
    EXPECT_FLOAT_EQ(ui->popup->transform()->localScale().x, 0.0f);
    EXPECT_EQ(Application::OpenedAddresses().size(), opened);

    // "No" closed the question, so it is asked a second time to try the other answer.
    Press(kMain + q.button);
    Settle();
    Press(kPopup + "Buttons/Button1");  // "Yes"
    Settle();
    ASSERT_EQ(Application::OpenedAddresses().size(), opened + 1);
    EXPECT_EQ(Application::OpenedAddresses().back(), q.address);
    EXPECT_FLOAT_EQ(ui->popup->transform()->localScale().x, 0.0f) << "Yes also closes the question";
    EXPECT_EQ(Active(), UIScreenType::MainMenu) << "the menu keeps running";
  }
}

TEST_F(MenuTest, SettingsOpensWithAnAdAShortVibrationAndAClick) {
  OpenMenu();
  const int clicks = Clicks();
  Press(kMain + "btn_Settings");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::Settings);
  // The count is absolute, so this also requires that opening the menu did not vibrate.
  ASSERT_EQ(Vibrator::Calls().size(), 1u);
  EXPECT_EQ(Vibrator::Calls()[0].milliseconds, 20);
  EXPECT_EQ(Clicks(), clicks + 1);
  Press("UI Root/Settings/btn_Back");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
}

TEST_F(MenuTest, PerkPointsGainOneLevelPerCallWhateverIsLeft) {
  OpenMenu();
  UIMain* main = Get<UIMain>("UI Root/MainMenu");
  // Reaching the next level costs the current total, which then grows by 100. 250 points pay the
  // first 100 and leave 150, with the next total at 200.
  main->GiveRewardPerkPoints(250);
  EXPECT_EQ(Stored(GC::gamePlayerLevel), 2);
  EXPECT_EQ(Stored(GC::gamePlayerPerksPoints), 150);
  EXPECT_EQ(Stored(GC::gamePlayerTotalPerkPoints), 200);
  // 150 + 30 = 180 is short of 200, so the points just add up.
  main->GiveRewardPerkPoints(30);
  EXPECT_EQ(Stored(GC::gamePlayerLevel), 2);
  EXPECT_EQ(Stored(GC::gamePlayerPerksPoints), 180);
  // 180 + 1000 = 1180, less 200, leaves 980. That is well over the new total of 300, yet the level
  // rises by one.
  main->GiveRewardPerkPoints(1000);
  EXPECT_EQ(Stored(GC::gamePlayerLevel), 3) << "one level per call, even with points for more";
  EXPECT_EQ(Stored(GC::gamePlayerPerksPoints), 980);
  EXPECT_EQ(Stored(GC::gamePlayerTotalPerkPoints), 300);
}

TEST_F(MenuTest, TheFreeGiftAddsFiveHundredCoinsToTheDisplay) {
  OpenMenu();
  // Calls the gift's callback directly: the first-run 500 coins plus 500 give 1000, and the label
  // must follow without a separate InitCoins call from the test.
  Get<UIMain>("UI Root/MainMenu")->CallBackFreeGift();
  EXPECT_EQ(Stored(GC::gameGoldKey), 1000);
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "1000");
}

TEST_F(MenuTest, AMenuReachedFromAPausedGameRunsAtNormalSpeed) {
  // Stopped before the menu loads, as a paused mission would leave it. The time scale belongs to
  // the process and not to a scene, so the menu has to reset it.
  Time::SetTimeScale(0);
  OpenMenu();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  Press(kMain + "btn_Play");
  Settle();
  EXPECT_EQ(Active(), UIScreenType::WeaponSelection) << "fades run again";
}
