/*
 * Shows a member record and switches the entry between its living and dead look. Init and
 * MemberDead set the portrait and the marker in opposite directions, so a change to one usually
 * needs its counterpart in the other.
 */
#include "game/tdm/MemberItem.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(MemberItem, "MemberItem") {
  f.Field("flag", &MemberItem::flag);
  f.Field("name", &MemberItem::name);
  f.Field("avatar", &MemberItem::avatar);
  f.Field("dead", &MemberItem::dead);
}

void MemberItem::Init(const TDMMemberStats& m) {
  if (Image* image = flag.Get()) image->sprite = m.flag;
  if (Text* text = name.Get()) text->text = m.name;
  if (Image* image = avatar.Get()) {
    image->sprite = m.avatar;
    image->SetEnabled(true);  // a member shown again after MemberDead gets its portrait back
  }
  if (SceneObject* marker = dead.Get()) marker->SetActive(false);
}

void MemberItem::MemberDead() {
  if (Image* image = avatar.Get()) image->SetEnabled(false);
  if (SceneObject* marker = dead.Get()) marker->SetActive(true);
}
