/*
 * Fills one kill-feed entry from two member records, shows it and times its own removal. Init
 * copies the flags and names and schedules Delay, which destroys the whole object, so an entry
 * serves one kill.
 */
#include "game/tdm/KillInfoItem.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(KillInfoItem, "KillInfoItem") {
  f.Field("img_FlagKiller", &KillInfoItem::img_FlagKiller);
  f.Field("txt_NameKiller", &KillInfoItem::txt_NameKiller);
  f.Field("img_FlagKilled", &KillInfoItem::img_FlagKilled);
  f.Field("txt_NameKilled", &KillInfoItem::txt_NameKilled);
  f.Field("pnl_Item", &KillInfoItem::pnl_Item);
}

void KillInfoItem::Init(const TDMMemberStats& killer, const TDMMemberStats& killed) {
  if (Image* flag = img_FlagKiller.Get()) flag->sprite = killer.flag;
  if (Text* name = txt_NameKiller.Get()) name->text = killer.name;
  if (Image* flag = img_FlagKilled.Get()) flag->sprite = killed.flag;
  if (Text* name = txt_NameKilled.Get()) name->text = killed.name;
  // Entries are copies of a template entry that the HUD keeps hidden.
  gameObject()->SetActive(true);
  if (SceneObject* panel = pnl_Item.Get()) panel->SetActive(true);
  Invoke("Delay", kShownFor, [this] { Delay(); });
}

void KillInfoItem::Delay() {
  // Hiding the panel first takes the entry off the screen at once, even if the object itself is
  // removed later.
  if (SceneObject* panel = pnl_Item.Get()) panel->SetActive(false);
  ::Destroy(gameObject());
}
