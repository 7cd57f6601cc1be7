// The weapon name rule, the level-status key, and the records that scene files fill.
#include <gtest/gtest.h>

#include "game/foundation/FoundationTest.h"
#include "game/foundation/GameData.h"
#include "platform/scene/ComponentRegistry.h"

namespace foundation_test {
namespace {

// Ties one enum number to the two strings the game derives from it: `valueName` is checked against
// GameWeaponsValueName and `weaponName` against WeaponName. The number is a plain int so that the
// table can also hold values which no enumerator has.
struct WeaponRow {
  int number;
  const char* valueName;
  // The trailing space is part of the stored key: "M4 " joined with "_ammo" gives "M4 _ammo", so
  // dropping it here or in WeaponName would lose saved weapons and ammunition.
  const char* weaponName;
};

// Every stored weapon key starts with these names, trailing space included.
const WeaponRow kWeapons[] = {
    {0, "none", ""},
    {1, "rifle_MP5", "MP5 "},
    {2, "rifle_XM1014", "XM1014 "},
    {3, "rifle_AK_47", "AK 47 "},
    {4, "rifle_M4", "M4 "},
    {5, "rifle_Sniper", "Sniper "},
    {6, "rifle_MP5_Pro", "MP5 Pro "},
    {7, "rifle_XM1014_Pro", "XM1014 Pro "},
    {8, "rifle_AK_47_Pro", "AK 47 Pro "},
    {9, "rifle_M4_Pro", "M4 Pro "},
    {10, "rifle_Sniper_Pro", "Sniper Pro "},
    {11, "rifle_MP5_Ultra", "MP5 Ultra "},
    {12, "rifle_XM1014_Ultra", "XM1014 Ultra "},
    {13, "rifle_AK_47_Ultra", "AK 47 Ultra "},
    {14, "rifle_M4_Ultra", "M4 Ultra "},
    {15, "rifle_Sniper_Ultra", "Sniper Ultra "},
    {16, "rifle_MP5_Golden", "MP5 Golden "},
    {17, "rifle_XM1014_Golden", "XM1014 Golden "},
    {18, "rifle_AK_47_Golden", "AK 47 Golden "},
    {19, "rifle_M4_Golden", "M4 Golden "},
    {20, "rifle_Sniper_Golden", "Sniper Golden "},
    {21, "misc_Grenades", "Grenades "},
    // Numbers outside the catalogue have no value name of their own.
    {22, "22", ""},
    {-1, "-1", ""},
};

TEST(WeaponNameTest, EveryValueGivesItsNameWithTheTrailingSpace) {
  for (const WeaponRow& row : kWeapons) {
    SCOPED_TRACE(row.number);
    // The cast is what lets 22 and -1 reach the functions. Their value name falls back to the
    // decimal number, while WeaponName gives an empty string, as it does for 0.
    const auto weapon = static_cast<GameWeapons>(row.number);
    EXPECT_EQ(GameWeaponsValueName(weapon), row.valueName);
    EXPECT_EQ(WeaponName(weapon), row.weaponName);
  }
}

// The numbers are environment, mode and level, in that order, joined without padding. Swapping two
// of them would still give a valid key, but one that belongs to another level's status.
TEST(LevelStatusKeyTest, JoinsDecimalNumbersWithUnderscores) {
  EXPECT_EQ(LevelStatusKey(0, 2, 3), "0_2_3");
  EXPECT_EQ(LevelStatusKey(12, 5, 10), "12_5_10");
}

/// Holds the records a gameplay scene configures, as the scene's controllers will.
class RecordTable : public Behaviour {
 public:
  // The loader sizes this list from the scene file; a slot that sets nothing there still takes its
  // place, with each member at its default.
  std::vector<EnemyAttributes> slots;
  PlayerCampanionAttributes label;
  std::vector<TeamAttributes> teams;
};
// The quoted names are the keys the scene file uses. They must match the file exactly, while the
// C++ members behind them may be renamed freely.
SK_COMPONENT(RecordTable, "RecordTable") {
  f.Field("slots", &RecordTable::slots);
  f.Field("label", &RecordTable::label);
  f.Field("teams", &RecordTable::teams);
}

class RecordsTest : public FoundationTest {
 protected:
  // Registration has to come before the test loads its scene, because the loader finds the
  // component by its type name.
  RecordsTest() { SK_REGISTER(RecordTable); }
};

TEST_F(RecordsTest, SceneFileFillsSlotsLabelAndTeamsAndLeavesTheRestEmpty) {
  ASSERT_TRUE(scenes.LoadScene("Records")) << scenes.lastError()->what();
  auto* table = engine.Find("Level")->GetComponent<RecordTable>();
  // Stops the test here if the list is short, since slots 0 and 1 are taken by reference below.
  ASSERT_EQ(table->slots.size(), 2u);

  const EnemyAttributes& gate = table->slots[0];
  EXPECT_EQ(gate.name, "gate");
  // The file can only name another object; this shows that the name was resolved to the live
  // transform in the loaded scene.
  EXPECT_EQ(gate.spawnPoint.Get(), engine.Find("SpawnA")->transform());
  EXPECT_TRUE(gate.huntplayer);
  EXPECT_TRUE(gate.walkOnPatrol);
  EXPECT_FALSE(gate.patrolOnce);
  EXPECT_FALSE(gate.standWatch);
  // Must hold before the next two lines follow the reference.
  ASSERT_FALSE(gate.wayPoints.IsEmpty());
  EXPECT_EQ(gate.wayPoints->gameObject()->name, "Route");
  EXPECT_EQ(gate.wayPoints->wayPoints.size(), 2u);

  // A slot without settings: empty references and false flags are what spawning code has to expect
  // from it.
  const EnemyAttributes& blank = table->slots[1];
  EXPECT_EQ(blank.name, "");
  EXPECT_TRUE(blank.spawnPoint.IsEmpty());
  EXPECT_TRUE(blank.wayPoints.IsEmpty());
  EXPECT_FALSE(blank.huntplayer || blank.patrolOnce || blank.walkOnPatrol || blank.standWatch);

  // The label is inactive, as checked below, so the search is told to include inactive objects.
  SceneObject* label = engine.FindPath("Label", true);
  EXPECT_EQ(table->label.canvas.Get(), label);
  EXPECT_EQ(table->label.flag.Get(), label->transform()->Find("Flag")->gameObject());
  EXPECT_EQ(table->label.name.Get(), label->transform()->Find("Name")->gameObject());
  EXPECT_FALSE(table->label.canvas->activeSelf());

  ASSERT_EQ(table->teams.size(), 1u);
  EXPECT_EQ(table->teams[0].name, "Wolves");
  // The extra parentheses keep the comma inside the braces from being read by the macro as an
  // argument separator.
  EXPECT_EQ(table->teams[0].members, (std::vector<std::string>{"Ivan", "Oleg"}));
}

}  // namespace
}  // namespace foundation_test
