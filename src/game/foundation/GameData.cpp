// Value names of the weapon catalogue, the weapon name rule, the level-status key and the field
// declarations of the records that scene files fill.
#include "game/foundation/GameData.h"

#include <array>

#include "platform/scene/Fields.h"

namespace {

// Indexed by the value's number; the spelling is data (see WeaponName).
constexpr std::array<std::string_view, kGameWeaponsCount> kGameWeaponsNames = {
    "none",
    "rifle_MP5",
    "rifle_XM1014",
    "rifle_AK_47",
    "rifle_M4",
    "rifle_Sniper",
    "rifle_MP5_Pro",
    "rifle_XM1014_Pro",
    "rifle_AK_47_Pro",
    "rifle_M4_Pro",
    "rifle_Sniper_Pro",
    "rifle_MP5_Ultra",
    "rifle_XM1014_Ultra",
    "rifle_AK_47_Ultra",
    "rifle_M4_Ultra",
    "rifle_Sniper_Ultra",
    "rifle_MP5_Golden",
    "rifle_XM1014_Golden",
    "rifle_AK_47_Golden",
    "rifle_M4_Golden",
    "rifle_Sniper_Golden",
    "misc_Grenades",
};

}  // namespace

std::string GameWeaponsValueName(GameWeapons weapon) {
  const auto number = static_cast<int32_t>(weapon);
  // Both bounds are checked before the cast to size_t below, which would turn -1 into a huge
  // index.
  if (number < 0 || number >= kGameWeaponsCount) return std::to_string(number);
  return std::string(kGameWeaponsNames[static_cast<size_t>(number)]);
}

std::string WeaponName(GameWeapons weapon) {
  const std::string valueName = GameWeaponsValueName(weapon);
  std::string name;
  // With no underscore, as in "none" or "-1", `start` is npos at once, the loop is skipped and the
  // name stays empty.
  size_t start = valueName.find('_');
  while (start != std::string::npos) {
    // `start` sits on the underscore before a part and `next` on the one after it. For
    // "rifle_AK_47_Pro" the first pass has 5 and 8 and copies 2 characters from 6, "AK"; the last
    // finds no `next` and copies "Pro" to the end.
    const size_t next = valueName.find('_', start + 1);
    name.append(valueName, start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
    name += ' ';
    start = next;
  }
  return name;
}

// The separators keep neighbouring numbers apart: (1, 12, 3) gives "1_12_3" and (11, 2, 3) gives
// "11_2_3", where bare digits would give "1123" for both.
std::string LevelStatusKey(int environment, int mode, int level) {
  return std::to_string(environment) + "_" + std::to_string(mode) + "_" + std::to_string(level);
}

void TDMMemberStats::DescribeFields(Fields<TDMMemberStats>& f) {
  f.Field("name", &TDMMemberStats::name);
  f.Field("kills", &TDMMemberStats::kills);
  f.Field("deaths", &TDMMemberStats::deaths);
}

void TeamAttributes::DescribeFields(Fields<TeamAttributes>& f) {
  f.Field("name", &TeamAttributes::name);
  f.Field("members", &TeamAttributes::members);
}

// The quoted names are what scene files are matched by, so a member can be renamed freely but its
// string, "huntplayer" included, has to stay as saved scenes spell it.
void EnemyAttributes::DescribeFields(Fields<EnemyAttributes>& f) {
  f.Field("name", &EnemyAttributes::name);
  f.Field("spawnPoint", &EnemyAttributes::spawnPoint);
  f.Field("huntplayer", &EnemyAttributes::huntplayer);
  f.Field("patrolOnce", &EnemyAttributes::patrolOnce);
  f.Field("walkOnPatrol", &EnemyAttributes::walkOnPatrol);
  f.Field("standWatch", &EnemyAttributes::standWatch);
  f.Field("wayPoints", &EnemyAttributes::wayPoints);
}

void PlayerCampanionAttributes::DescribeFields(Fields<PlayerCampanionAttributes>& f) {
  f.Field("flag", &PlayerCampanionAttributes::flag);
  f.Field("name", &PlayerCampanionAttributes::name);
  f.Field("canvas", &PlayerCampanionAttributes::canvas);
}
