// The game's shared enumerations and plain records: modes, weapons and the weapon name rule,
// mission and level states, and the records of a Team Deathmatch member, a team's name pool, an
// enemy spawn slot and a companion's name label. Plain data: no behaviour, every number 0, every
// flag false and every reference empty until filled by a scene file or by code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/WaypointSet.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

template <class Owner>
class Fields;

/// The selected mode, stored by number under "gameMode".
enum class GameModes : int32_t {
  none = 0,  // nothing chosen; played as the default campaign set-up
  Sniper = 1,
  Assault = 2,
  Galting = 3,
  TDM = 4,
  Companion = 5,
  TeamsUp = 6,  // has no set-up of its own; played as the default campaign set-up
};

/// The weapon catalogue, stored by number under "selectedWeapon". The value names are data: every
/// stored weapon key is built from the name that `WeaponName` derives from them, so a value is
/// never renamed.
enum class GameWeapons : int32_t {
  none = 0,
  rifle_MP5 = 1,
  rifle_XM1014 = 2,
  rifle_AK_47 = 3,
  rifle_M4 = 4,
  rifle_Sniper = 5,
  rifle_MP5_Pro = 6,
  rifle_XM1014_Pro = 7,
  rifle_AK_47_Pro = 8,
  rifle_M4_Pro = 9,
  rifle_Sniper_Pro = 10,
  rifle_MP5_Ultra = 11,
  rifle_XM1014_Ultra = 12,
  rifle_AK_47_Ultra = 13,
  rifle_M4_Ultra = 14,
  rifle_Sniper_Ultra = 15,
  rifle_MP5_Golden = 16,
  rifle_XM1014_Golden = 17,
  rifle_AK_47_Golden = 18,
  rifle_M4_Golden = 19,
  rifle_Sniper_Golden = 20,
  misc_Grenades = 21,
};

/// Number of `GameWeapons` values (0 .. kGameWeaponsCount - 1).
inline constexpr int kGameWeaponsCount = 22;

/// The value name of a `GameWeapons` value as the enumeration spells it ("rifle_AK_47_Pro").
/// A number outside the catalogue has no value name and gives its decimal text ("22", "-1").
std::string GameWeaponsValueName(GameWeapons weapon);

/// The weapon's name, the stem of its stored keys (N owned, N + "_ammo", N + "clip",
/// N + "assignAmmo"): the value name split at "_", the first part dropped, every other part
/// followed by one space. `rifle_AK_47_Pro` gives "AK 47 Pro " - the trailing space is part of the
/// name and of every key. A single-part name (`none`, a number outside the catalogue) gives "".
/// Every weapon key in the game is built from this one function.
std::string WeaponName(GameWeapons weapon);

/// The HUD state a mission is switched to.
enum class MissionState : int32_t {
  none = 0,
  paused = 1,
  failed = 2,
  completed = 3,
  resume = 4,
};

/// One level of one mode in one environment, stored by number under its `LevelStatusKey`; a key
/// never written reads 0, `locked`.
enum class LevelStatus : int32_t {
  locked = 0,
  unlocked = 1,
  completed = 2,
};

/// "environment_mode_level" in decimal, the level counted from 1: (0, 2, 3) gives "0_2_3".
std::string LevelStatusKey(int environment, int mode, int level);

/// A picture shown by an image widget (a flag, an avatar). The UI layer defines it; the records
/// here only hold references to one.
struct Sprite;
using SpriteRef = std::shared_ptr<const Sprite>;

/// One participant of a Team Deathmatch, the player included. Shared by reference: the roster,
/// the hand-over lists of the store, the match and the result screen all hold the same record, so
/// kills and deaths counted during the match are what the result screen shows.
class TDMMemberStats {
 public:
  std::string name;
  SpriteRef flag;
  SpriteRef avatar;
  int32_t kills = 0;
  int32_t deaths = 0;

  /// Name and counts; the pictures are not written to files, the roster draws them at run time.
  static void DescribeFields(Fields<TDMMemberStats>& f);
};

/// A team's member list: index 0 of team A is the player, and a member's index is its member id
/// for the whole match. Handed on by reference (`std::shared_ptr`), never copied.
using TDMMemberList = std::vector<std::shared_ptr<TDMMemberStats>>;

/// A named pool of member names from which unique bot names are drawn.
class TeamAttributes {
 public:
  std::string name;
  std::vector<std::string> members;

  static void DescribeFields(Fields<TeamAttributes>& f);
};

/// One enemy spawn slot of a gameplay scene, handed to the soldier's agent when it is made ready.
class EnemyAttributes {
 public:
  std::string name;  // label in the scene file only; nothing reads it
  Ref<Transform> spawnPoint;
  bool huntplayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = false;  // with no route, a random route is generated and kept in `wayPoints`
  bool standWatch = false;
  Ref<WaypointSet> wayPoints;  // may be empty: the agent keeps the route it already has

  static void DescribeFields(Fields<EnemyAttributes>& f);
};

/// The name label floating over a companion soldier. `flag` and `name` are the objects that carry
/// the label's image and text widgets; `canvas` is the label as a whole, inactive until a Team
/// Deathmatch companion is given its member record.
class PlayerCampanionAttributes {
 public:
  Ref<SceneObject> flag;
  Ref<SceneObject> name;
  Ref<SceneObject> canvas;

  static void DescribeFields(Fields<PlayerCampanionAttributes>& f);
};
