// The settings screen over the store: labels, the listener and music volume, the four switches,
// the sensitivity slider and the coin display.
#include "game/ui/MenuTestSupport.h"
#include "platform/ui/Slider.h"

namespace {
const std::string kPanel = "UI Root/Settings/Panel/";
using GC = GameConfiguration;

// Pairs a settings button with the store key it flips. The key is held by address, so its text is
// read when a test runs and not while the statics are still being built, whose order across source
// files is not fixed.
struct Switch {
  const char* button;
  const std::string* key;
};
const Switch kSwitches[] = {{"btn_Sound", &GC::gameSoundKey},
                            {"btn_Music", &GC::gameMusicKey},
                            {"btn_AutoShoot", &GC::gameAutoShootKey},
                            {"btn_AutoAim", &GC::gameAimAsistKey}};
}  // namespace

TEST_F(MenuTest, AFreshInstallShowsEverySwitchOnTheSliderAtThreeAndFiveHundredCoins) {
  OpenMenu();
  for (const Switch& s : kSwitches) EXPECT_EQ(TextAt(kPanel + s.button + "/Label"), "ON") << s.button;
  EXPECT_FLOAT_EQ(Get<Slider>(kPanel + "sldrSenstivity")->value, 3.0f);
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "500");
  EXPECT_TRUE(Get<AudioListener>("MenuMusic")->enabled());
  EXPECT_FLOAT_EQ(Get<AudioSource>("MenuMusic")->volume, 1.0f);
}

TEST_F(MenuTest, AStoredTwoReadsOffAndOnePressMakesItOne) {
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.button);
    // A new store for each switch keeps the values left by the previous one out of this round.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    GC::SetintegerGameValue("Default", 1);  // not a first run: the stored 2 stays
    GC::SetintegerGameValue(*s.key, 2);
    OpenMenu();
    EXPECT_EQ(TextAt(kPanel + s.button + "/Label"), "OFF");
    // The stored value goes 2, 1, 0 over two presses: anything read as off turns to 1, and 1 turns
    // to 0, so the 2 does not come back.
    Press(kPanel + s.button);
    EXPECT_EQ(Stored(*s.key), 1);
    EXPECT_EQ(TextAt(kPanel + s.button + "/Label"), "ON");
    Press(kPanel + s.button);
    EXPECT_EQ(Stored(*s.key), 0);
    EXPECT_EQ(TextAt(kPanel + s.button + "/Label"), "OFF");
  }
}

TEST_F(MenuTest, TurningSoundOffClicksOnceMoreThenSilencesTheMenu) {
  OpenMenu();
  const int before = Clicks();
  Press(kPanel + "btn_Sound");
  EXPECT_EQ(Clicks(), before + 1) << "the click plays under the setting as it was";
  EXPECT_FALSE(Get<AudioListener>("MenuMusic")->enabled());
  // With sound off, neither this press nor the one on Play adds to the click count.
  Press(kPanel + "btn_Music");
  Press("UI Root/MainMenu/btn_Play");
  EXPECT_EQ(Clicks(), before + 1);
  Press(kPanel + "btn_Sound");
  EXPECT_TRUE(Get<AudioListener>("MenuMusic")->enabled());

  // Auto-shoot and auto-aim never click.
  const int now = Clicks();
  // Sound is on again by now, so an unchanged count is due to these two buttons and not to the
  // mute.
  Press(kPanel + "btn_AutoShoot");
  Press(kPanel + "btn_AutoAim");
  EXPECT_EQ(Clicks(), now);
}

TEST_F(MenuTest, StoredMusicZeroSilencesTheMusicThatKeepsPlaying) {
  // Without this mark the first-run defaults would turn music back on.
  GC::SetintegerGameValue("Default", 1);
  GC::SetintegerGameValue(GC::gameMusicKey, 0);
  OpenMenu();
  AudioSource* music = Get<AudioSource>("MenuMusic");
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  // Music off means volume 0 on a source that still plays, so turning it on needs no restart.
  EXPECT_TRUE(music->isPlaying());
  Press(kPanel + "btn_Music");
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

TEST_F(MenuTest, MovingTheSliderStoresTheSensitivityAndCoinsFollowTheStore) {
  OpenMenu();
  Get<Slider>(kPanel + "sldrSenstivity")->SetValue(6.5f);
  EXPECT_FLOAT_EQ(GC::GetFloatGameKeyValue(GC::gameSensitivityKey), 6.5f);

  // The amount is added to the stored value: 500 - 120 = 380. The label keeps the old number until
  // InitCoins reads the store again.
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, -120);
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "500") << "the display changes only when asked";
  ui->InitCoins();
  EXPECT_EQ(TextAt("UI Root/Coins/txt_Coins"), "380");
}
