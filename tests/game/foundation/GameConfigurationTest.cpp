// The store front: first-run defaults and the marker that protects later changes, the one coin
// balance, increments, typed reads, the click sound and the Team Deathmatch hand-over.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>

#include "game/foundation/FoundationTest.h"
#include "game/foundation/GameConfiguration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/prefs/TempFolder.h"

namespace foundation_test {
namespace {

using GC = GameConfiguration;

// Drives the static GameConfiguration calls against whatever store Prefs::Current() returns at
// that moment. Adding the component seeds the defaults unless the "Default" key already holds its
// marker, so tests that need defaults call MakeStore first, while the others write their keys
// directly. The source for the click is static too and follows the store object made last. Clicks
// are not heard but read back from the mixer's record, which keeps growing until a test clears it.
class GameConfigurationTest : public FoundationTest {
 protected:
  /// A store object made by code, with a click source on its first child unless `withClick` is false.
  GameConfiguration* MakeStore(bool withClick = true) {
    SceneObject* object = engine.CreateObject("GameConfiguration");
    if (withClick) {
      SceneObject* click = engine.CreateObject("ButtonClick");
      click->transform()->SetParent(object->transform());
      click->AddComponent<AudioSource>()->clip.clip = AudioClip::Get("click");
    }
    // The component comes last because it looks at its first child while it is being added: the
    // click child and its AudioSource must already be in place, or it logs that the child carries
    // none.
    return object->AddComponent<GameConfiguration>();
  }
  int Clicks() const { return AudioMixer::Get().CountPlayed("click"); }
};

TEST_F(GameConfigurationTest, FreshInstallReadsTheDefaults) {
  MakeStore();
  Prefs& prefs = Prefs::Current();
  EXPECT_EQ(prefs.GetInt("coin"), 500);
  EXPECT_EQ(prefs.GetInt("medicalKit"), 2);
  EXPECT_EQ(prefs.GetInt("grenadeCount"), 5);
  EXPECT_EQ(prefs.GetInt("selectedLevel"), 1);
  EXPECT_EQ(prefs.GetInt("selectedWeapon"), 1);
  EXPECT_EQ(prefs.GetInt("sound"), 1);
  EXPECT_EQ(prefs.GetInt("music"), 1);
  EXPECT_EQ(prefs.GetInt("autoShoot"), 1);
  EXPECT_EQ(prefs.GetInt("aimAsist"), 1);
  EXPECT_EQ(prefs.GetFloat("sensitivity"), 3.0f);
  EXPECT_EQ(prefs.GetInt("sensitivity"), 0) << "sensitivity is a float, not an integer";
  EXPECT_EQ(prefs.GetString("playerName"), "Player");
  EXPECT_EQ(prefs.GetInt("Default"), 1);
  EXPECT_EQ(prefs.GetInt("totalPerkPoints"), 100);
  EXPECT_EQ(prefs.GetInt("playerLevel"), 1);
  EXPECT_EQ(prefs.GetInt("quality"), 1);
  EXPECT_EQ(prefs.GetInt("Pistol"), 1);
  EXPECT_EQ(prefs.GetInt("MP-5"), 1);
  // Seventeen different keys are read by name above (sensitivity twice), so two of the 19 entries
  // are guarded by this count alone. A new default must raise it.
  EXPECT_EQ(prefs.List().size(), 19u) << "nothing beyond the defaults is written";

  // A missing integer also reads as 0, so this check and the next hold whether the key is stored
  // as 0 or absent.
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameSelectedEnvironment), 0);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameModeKey), 0);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 500);
  EXPECT_EQ(GC::GetFloatGameKeyValue(GC::gameSensitivityKey), 3.0f);
  EXPECT_EQ(GC::GetStringGameKeyValue(GC::gamePlayerNameKey), "Player");
}

TEST_F(GameConfigurationTest, MarkerDecidesWhetherDefaultsOverwrite) {
  MakeStore();
  // Both values differ from the seeded ones (500 and 1), so a second seeding would show.
  GC::SetintegerGameValue(GC::gameGoldKey, 123);
  GC::SetintegerGameValue(GC::gameSoundKey, 0);
  MakeStore();
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 123) << "a later store object changes nothing";
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameSoundKey), 0);

  // Only the marker is checked: a store with the marker and nothing else stays empty...
  Prefs::SetCurrent(Prefs::OpenInMemory());
  // With the marker written before the component exists, nothing is seeded and the coin key stays
  // missing, which reads as 0.
  GC::SetintegerGameValue("Default", 1);
  MakeStore();
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 0);

  // ...and a marker of 0 seeds again over whatever those keys held.
  GC::SetintegerGameValue("Default", 0);
  // Neither 0 nor 500, so the last check can tell an overwritten balance from an untouched one.
  GC::SetintegerGameValue(GC::gameGoldKey, 7);
  MakeStore();
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 500);
}

TEST_F(GameConfigurationTest, DamagedSaveFileStartsFreshAndIsSeededAgain) {
  TempFolder folder;
  const std::string file = folder.File("prefs.db");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Prefs::Open reads it.
  std::ofstream(file) << "this is not a database, it is a damaged save";
  LogCapture log;
  Prefs::SetCurrent(Prefs::Open(file));
  ASSERT_TRUE(Prefs::Current().StartedFresh());
  MakeStore();
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 500);
  EXPECT_EQ(GC::GetFloatGameKeyValue(GC::gameSensitivityKey), 3.0f);
  Prefs::SetCurrent(Prefs::OpenInMemory());  // close the file before the folder goes
}

// Writes through one key and reads through the other: 500 - 120 = 380 seen as gold, then 380 + 20
// = 400 seen as cash.
TEST_F(GameConfigurationTest, GoldAndCashAreOneBalance) {
  GC::SetintegerGameValue(GC::gameGoldKey, 500);
  GC::SetVariableIntegerGameValue(GC::gameCashKey, -120);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 380);
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, 20);
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameCashKey), 400);
}

// One increment case: `before` prepares the key "k" in an empty store, `delta` is added to it, and
// `expected` is the integer read back.
struct Increment {
  const char* name;
  std::function<void()> before;
  int delta;
  int expected;
};

TEST_F(GameConfigurationTest, IncrementsAddToTheStoredIntegerAndWrapAt32Bits) {
  // The sums wrap as 32-bit two's complement: INT_MAX + INT_MAX is 4294967294, which reads as -2.
  // A value of another type is not converted, so the text "12" plus 3 gives 3, not 15.
  const Increment cases[] = {
      {"missing key counts as 0", [] {}, -1, -1},
      {"no lower bound", [] { GC::SetintegerGameValue("k", 5); }, -10, -5},
      {"wraps past the top", [] { GC::SetintegerGameValue("k", INT_MAX); }, 1, INT_MIN},
      {"wraps past the bottom", [] { GC::SetintegerGameValue("k", INT_MIN); }, -1, INT_MAX},
      {"largest steps", [] { GC::SetintegerGameValue("k", INT_MAX); }, INT_MAX, -2},
      {"a string under the key counts as 0", [] { GC::SetStringGameKeyValue("k", "12"); }, 3, 3},
      {"a float under the key counts as 0", [] { GC::SetFloatGameValue("k", 2.5f); }, 3, 3},
  };
  for (const Increment& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the key "k", so each needs an empty store; otherwise a value or type left by
    // the one before would change the sum.
    Prefs::SetCurrent(Prefs::OpenInMemory());
    c.before();
    GC::SetVariableIntegerGameValue("k", c.delta);
    EXPECT_EQ(GC::GetGameIntegerGameValue("k"), c.expected);
  }
}

TEST_F(GameConfigurationTest, WeaponKeysKeepTheirTrailingSpace) {
  GC::SetintegerGameValue(WeaponName(GameWeapons::rifle_M4), 1);
  // The weapon name ends in a space, so the joined key is "M4 _ammo". The key does not exist yet,
  // so the count starts from 0 and ends at 90.
  GC::SetVariableIntegerGameValue(WeaponName(GameWeapons::rifle_M4) + "_ammo", 90);
  EXPECT_EQ(GC::GetGameIntegerGameValue("M4 "), 1);
  EXPECT_EQ(GC::GetGameIntegerGameValue("M4 _ammo"), 90);
  EXPECT_EQ(GC::GetGameIntegerGameValue("M4"), 0) << "names are never trimmed";
  EXPECT_EQ(GC::GetGameIntegerGameValue("M4_ammo"), 0);
}

TEST_F(GameConfigurationTest, ClickPlaysOnlyWhenSoundIsExactlyOne) {
  MakeStore();
  struct SoundCase {
    const char* name;
    // Writes the sound key in the type the case is about. The text "1" and the float 1.0 do not
    // read as the integer 1, so they leave the click silent.
    std::function<void()> set;
    int clicks;
  };
  const SoundCase cases[] = {
      {"on", [] { GC::SetintegerGameValue(GC::gameSoundKey, 1); }, 1},
      {"off", [] { GC::SetintegerGameValue(GC::gameSoundKey, 0); }, 0},
      {"2", [] { GC::SetintegerGameValue(GC::gameSoundKey, 2); }, 0},
      {"-1", [] { GC::SetintegerGameValue(GC::gameSoundKey, -1); }, 0},
      {"the text 1", [] { GC::SetStringGameKeyValue(GC::gameSoundKey, "1"); }, 0},
      {"the float 1", [] { GC::SetFloatGameValue(GC::gameSoundKey, 1.0f); }, 0},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The "on" case runs first and leaves a click in the record, which would be counted again in
    // the silent cases after it.
    AudioMixer::Get().ClearRecord();
    c.set();
    GC::PlayButtonSound();
    EXPECT_EQ(Clicks(), c.clicks);
  }

  // A fresh store whose marker is already set was never seeded: "sound" is missing, so silent.
  Prefs::SetCurrent(Prefs::OpenInMemory());
  // No new store object is made here: the source from the first MakeStore is still alive, so the
  // silence comes from the missing key and not from a missing source.
  GC::SetintegerGameValue("Default", 1);
  AudioMixer::Get().ClearRecord();
  GC::PlayButtonSound();
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(GameConfigurationTest, ClickIsSkippedWithoutALiveSource) {
  GameConfiguration* store = MakeStore();
  // Sound is on, so the silence below can only come from the lost source.
  GC::SetintegerGameValue(GC::gameSoundKey, 1);
  Destroy(store->transform()->GetChild(0)->gameObject());
  // The step lets the destruction finish. The store object itself lives on, still referring to a
  // source that is gone, and the click must cope with that.
  engine.Step();
  GC::PlayButtonSound();
  EXPECT_EQ(Clicks(), 0);

  LogCapture log;
  // This store object has no child at all and draws the same log line as a first child without a
  // source.
  MakeStore(false);
  EXPECT_TRUE(log.Contains("first child carries no AudioSource"));
  GC::PlayButtonSound();
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(GameConfigurationTest, StoreObjectSurvivesLoadsAndTheNewestOneOwnsTheClick) {
  ASSERT_TRUE(scenes.LoadScene("Main"));
  SceneObject* first = engine.Find("GameConfiguration");
  ASSERT_NE(first, nullptr);
  // Scene id 0 marks an object that belongs to no loaded scene, which is why the next load leaves
  // it alone.
  EXPECT_EQ(first->sceneId(), 0);
  EXPECT_EQ(GC::audio_PlayButton.Value().Get(), first->transform()->Find("ButtonClick")->gameObject()->GetComponent<AudioSource>());
  // 500 - 300 leaves 200, a balance that a second seeding would turn back into 500; the last check
  // relies on it.
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, -300);

  ASSERT_TRUE(scenes.LoadScene("GamePlay1"));
  EXPECT_EQ(engine.Find("GameConfiguration"), first);
  GC::PlayButtonSound();
  // This looks at the mixer's whole record, so a size of 1 also means that nothing else has played
  // since the test began.
  ASSERT_EQ(AudioMixer::Get().played().size(), 1u);
  EXPECT_EQ(AudioMixer::Get().played()[0].object, "ButtonClick");

  // Back in the menu, whose scene holds another store object.
  ASSERT_TRUE(scenes.LoadScene("Main"));
  auto stores = engine.FindObjectsOfType<GameConfiguration>();
  ASSERT_EQ(stores.size(), 2u);
  // The first store object outlived the load, so there are two; index 1 is taken as the one that
  // came with the second load of "Main".
  GameConfiguration* newest = stores[1];
  EXPECT_EQ(GC::audio_PlayButton.Value().Get(), newest->transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>());
  EXPECT_EQ(GC::GetGameIntegerGameValue(GC::gameGoldKey), 200) << "the second store object seeds nothing";
}

TEST_F(GameConfigurationTest, TeamListsAreHandedOverByReference) {
  EXPECT_FALSE(GC::isTDM);
  EXPECT_EQ(GC::teamAData, nullptr);
  EXPECT_EQ(GC::teamBData, nullptr);

  // The roster's own list, handed over; the match counts on the very same records.
  auto roster = std::make_shared<TDMMemberList>();
  roster->push_back(std::make_shared<TDMMemberStats>());
  roster->at(0)->name = GC::GetStringGameKeyValue(GC::gamePlayerNameKey);
  GC::teamAData = roster;
  // Copies the pointer, not the list. The list in turn holds shared pointers to its records, so
  // the 3 kills added through `match` are read back through `roster`.
  std::shared_ptr<TDMMemberList> match = GC::teamAData;
  match->at(0)->kills += 3;
  match->at(0)->deaths += 1;
  EXPECT_EQ(roster->at(0)->kills, 3);
  EXPECT_EQ(roster->at(0)->deaths, 1);
  EXPECT_EQ(roster->at(0).get(), match->at(0).get());
}

}  // namespace
}  // namespace foundation_test
