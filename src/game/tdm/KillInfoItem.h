// One entry of the Team Deathmatch kill feed: the killer's flag and name and the killed member's
// flag and name, shown for three seconds. The match puts each new entry on top of the feed.
#pragma once

#include "game/foundation/GameData.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class KillInfoItem : public Behaviour {
 public:
  /// How long an entry stays in the feed, in seconds of game time.
  static constexpr float kShownFor = 3.0f;

  Ref<Image> img_FlagKiller;
  Ref<Text> txt_NameKiller;
  Ref<Image> img_FlagKilled;
  Ref<Text> txt_NameKilled;
  /// The entry's visible panel.
  Ref<SceneObject> pnl_Item;

  /// Fills and shows the entry, and schedules Delay in three seconds.
  void Init(const TDMMemberStats& killer, const TDMMemberStats& killed);
  /// Hides the entry and removes it from the feed: a hidden entry is never shown again, and a
  /// match of an hour would otherwise keep thousands of them.
  void Delay();
};
