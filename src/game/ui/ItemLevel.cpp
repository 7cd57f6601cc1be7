/*
 * Drives one level button from its level's stored status. InitLevelItem reads the status, takes a
 * completed level off the panel and otherwise sets the three looks and whether the button can be
 * pressed. A press runs OnLevel, which stores the level before it opens the loading screen.
 * Reading the status can also write it, since GetLevelStatus unlocks level 1.
 */
#include "game/ui/ItemLevel.h"

#include "game/foundation/GameConfiguration.h"
#include "game/ui/UILoading.h"
#include "game/ui/UIManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiEvent.h"

SK_COMPONENT(ItemLevel, "ItemLevel") { f.Field("levelIndex", &ItemLevel::levelIndex); }
SK_REGISTRATION(ItemLevelMethods) {
  SK_UI_METHOD(ItemLevel, OnLevel);
}

namespace {
using GC = GameConfiguration;

SceneObject* ChildObject(Transform* t, int index) {
  // An item with too few children gets a null part here, and InitLevelItem passes over it.
  return index < t->childCount() ? t->GetChild(index)->gameObject() : nullptr;
}
}  // namespace

void ItemLevel::Awake() { FindParts(); }

void ItemLevel::FindParts() {
  objUnlocked = ChildObject(transform(), 0);
  objLocked = ChildObject(transform(), 1);
  objHighter = ChildObject(transform(), 2);
  btnLevel = gameObject()->GetComponent<Button>();
  // FindParts can run more than once, from Awake and from InitLevelItem; a second binding would
  // make one press run OnLevel twice.
  if (!bound_) bound_ = BindClick(btnLevel, this, &ItemLevel::OnLevel) != 0;
}

LevelStatus ItemLevel::GetLevelStatus() {
  const std::string key = LevelStatusKey(GC::GetGameIntegerGameValue(GC::gameSelectedEnvironment),
                                         GC::GetGameIntegerGameValue(GC::gameModeKey), levelIndex);
  // With nothing stored, level 1 would read as locked and no level could be started. A completed
  // level 1 is left alone, so it stays off the panel.
  if (levelIndex == 1 && GC::GetGameIntegerGameValue(key) != static_cast<int>(LevelStatus::completed))
    GC::SetintegerGameValue(key, static_cast<int>(LevelStatus::unlocked));
  switch (GC::GetGameIntegerGameValue(key)) {
    case static_cast<int>(LevelStatus::unlocked): return LevelStatus::unlocked;
    case static_cast<int>(LevelStatus::completed): return LevelStatus::completed;
    default: return LevelStatus::locked;  // 0, missing, or a number the game never writes
  }
}

void ItemLevel::InitLevelItem() {
  const LevelStatus status = GetLevelStatus();
  if (status == LevelStatus::completed) {
    gameObject()->SetActive(false);  // completed levels leave the panel
    return;
  }
  gameObject()->SetActive(true);
  if (!objUnlocked || !btnLevel) FindParts();  // an item first shown now was never awake
  const bool playable = status == LevelStatus::unlocked;
  if (SceneObject* o = objUnlocked.Get()) o->SetActive(playable);
  if (SceneObject* o = objLocked.Get()) o->SetActive(!playable);
  if (SceneObject* o = objHighter.Get()) o->SetActive(playable);
  if (Button* b = btnLevel.Get()) b->interactable = playable;
}

void ItemLevel::OnLevel() {
  GC::PlayButtonSound();
  GC::SetintegerGameValue(GC::gameSelectedLevelKey, levelIndex);
  // The level number is already set at this point, but without a saved selection the menu stays on
  // the level screen.
  if (!GC::SelectionSaved()) return;
  if (UIManager* ui = UIManager::Instance()) ui->GoToScreen(UIScreenType::Loading);
  if (UILoading* loading = Engine::Get().FindObjectOfType<UILoading>()) loading->Init();
}
