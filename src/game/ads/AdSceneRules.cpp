// The ads' data rules, run by `skirmish --check-scenes` on every scene file: a native ad card has
// all five of its widgets and a button around its call to action, and the ads test panel sits in
// a debug panel that the scene ships hidden (players must never reach it).
#include <string>

#include "game/ads/AdmobNativeAdHandler.h"
#include "game/ads/BtnsController.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneManager.h"

namespace {
int Broken(const std::string& file, const std::string& rule) { return SceneManager::RuleBroken(file, rule); }

const SceneObject* DebugPanelAbove(const SceneObject* o) {
  for (; o; o = o->ParentObject())
    if (o->tag == "DebugPanel") return o;
  return nullptr;
}

int CheckAdScene(const std::string& file, int sceneId) {
  int broken = 0;
  for (AdmobNativeAdHandler* card : SceneManager::ObjectsInScene<AdmobNativeAdHandler>(sceneId)) {
    const std::string where = "native ad card \"" + card->gameObject()->name + "\": ";
    if (!card->adIcon) broken += Broken(file, where + "adIcon names no RawImage");
    if (!card->adChoicesIcon) broken += Broken(file, where + "adChoicesIcon names no RawImage");
    if (!card->adHeadline) broken += Broken(file, where + "adHeadline names no Text");
    if (!card->adAdvertiser) broken += Broken(file, where + "adAdvertiser names no Text");
    if (!card->adCallToAction) {
      broken += Broken(file, where + "adCallToAction names no Text");
    } else {
      const SceneObject* parent = card->adCallToAction->gameObject()->ParentObject();
      if (!parent || !parent->GetComponent<Button>())
        broken += Broken(file, where + "the parent of adCallToAction has no Button, so the card cannot be pressed");
    }
  }
  for (BtnsController* panel : SceneManager::ObjectsInScene<BtnsController>(sceneId)) {
    const SceneObject* debug = DebugPanelAbove(panel->gameObject());
    if (!debug)
      broken += Broken(file, "ads test panel \"" + panel->gameObject()->name +
                                 "\" is in no object tagged DebugPanel, so players would see it");
    if (!panel->successTxt) broken += Broken(file, "ads test panel \"" + panel->gameObject()->name + "\": successTxt names no Text");
  }
  for (auto& o : Engine::Get().objects())
    if (o->sceneId() == sceneId && o->tag == "DebugPanel" && o->activeSelf())
      broken += Broken(file, "debug panel \"" + o->name + "\" is active; ship it inactive (--debug-panels shows it)");
  return broken;
}
}  // namespace

SK_REGISTRATION(AdSceneRules) { SceneManager::AddDataRule("ads", CheckAdScene); }
