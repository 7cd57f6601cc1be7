// One entry of the team-assignment screen: a member's flag, name and portrait, and the marker
// shown over a dead member. It only copies what a member record holds; it never keeps the record.
#pragma once

#include "game/foundation/GameData.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MemberItem : public Behaviour {
 public:
  Ref<Image> flag;
  Ref<Text> name;
  Ref<Image> avatar;
  /// The marker over a dead member; may be absent.
  Ref<SceneObject> dead;

  /// Shows `m`'s flag, name and portrait and hides the dead marker.
  void Init(const TDMMemberStats& m);
  /// Turns the portrait off and shows the dead marker.
  void MemberDead();
};
