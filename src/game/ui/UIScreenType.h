// The menu's screens, popup kinds and popup entry sides, by number as scene files store them (or
// by name: "screenID": "ModeSelection").
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/NamedEnum.h"

enum class UIScreenType : int32_t {
  MainMenu = 0,
  Settings = 1,
  LevelSelection = 2,
  WeaponSelection = 3,
  Store = 4,
  Loading = 5,
  EnvironmentSelection = 6,
  DailyRewards = 7,
  Profile = 8,
  PlayerSelection = 9,
  ModeSelection = 10,
  OpenentSelection = 11,
  TDMTeams = 12,
  LeaderBoard = 13,
  CampanionSelection = 14,
};
inline constexpr int kUIScreenTypeCount = 15;
SK_NAMED_ENUM(UIScreenType, "MainMenu", "Settings", "LevelSelection", "WeaponSelection", "Store", "Loading",
              "EnvironmentSelection", "DailyRewards", "Profile", "PlayerSelection", "ModeSelection",
              "OpenentSelection", "TDMTeams", "LeaderBoard", "CampanionSelection");

/// The value's name as the enumeration spells it ("ModeSelection"); its number for any other value.
inline std::string UIScreenTypeName(UIScreenType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < kUIScreenTypeCount ? FieldTraits<UIScreenType>::names[i] : std::to_string(i);
}

enum class UIPopupType : int32_t { OneButtonPopup = 0, TwoButtonPopup = 1, ThreeButtonPopup = 2, LoadingPopup = 3 };
SK_NAMED_ENUM(UIPopupType, "OneButtonPopup", "TwoButtonPopup", "ThreeButtonPopup", "LoadingPopup");

/// The side a popup slides in from.
enum class PopupInEffects : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
SK_NAMED_ENUM(PopupInEffects, "Left", "Right", "Top", "Bottom");
