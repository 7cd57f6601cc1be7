// One row of the Team Deathmatch result screen: a member's flag, name, gold, kills, assists,
// deaths and kill/death ratio. Building the player's row (position 0) pays its gold into the
// stored coin balance; no other row pays anything.
#pragma once

#include <string>

#include "game/foundation/GameData.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class UITDMMemberStats : public Behaviour {
 public:
  /// Gold a member earns per kill.
  static constexpr int kGoldPerKill = 25;

  Ref<Image> img_Flag;
  Ref<Text> txt_name;
  Ref<Text> txt_Gold;
  Ref<Text> txt_Kills;
  Ref<Text> txt_Assist;
  Ref<Text> txt_Deaths;
  Ref<Text> txt_Ratio;
  /// The row's visible panel.
  Ref<SceneObject> pnlItem;

  /// Fills the row from `stats`; `i` is the row's position (0: the player's row, which pays).
  /// `wait` is the caller's stagger and has no effect on the row.
  void Init(const TDMMemberStats& stats, float wait, int i);

  /// The ratio cell: kills per death with up to seven significant digits ("0.6666667", "2").
  /// With no deaths the kills alone, as a kill/death score counts a flawless run ("3", and "0"
  /// for a member who neither killed nor died), never "inf" or "nan".
  static std::string RatioText(int kills, int deaths);
};
