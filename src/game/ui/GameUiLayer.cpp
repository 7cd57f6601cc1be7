/*
 * Names the registration units of the menu layer: component types first, then the methods that
 * scene files bind to events, consent answers among them, and last the two data rules.
 */
#include "game/ui/GameUiLayer.h"

#include "platform/scene/Registration.h"

void RegisterGameUiLayer() {
  SK_REGISTER(ItemLevel);
  SK_REGISTER(LevelSelection);
  SK_REGISTER(Rotate);
  SK_REGISTER(UIElementAnimationController);
  SK_REGISTER(UILoading);
  SK_REGISTER(UIMain);
  SK_REGISTER(UIManager);
  SK_REGISTER(UIPopup);
  SK_REGISTER(UIScreen);

  SK_REGISTER(UILoadingMethods);
  SK_REGISTER(UIMainMethods);
  SK_REGISTER(ItemLevelMethods);
  SK_REGISTER(UIManagerMethods);
  SK_REGISTER(LevelSelectionMethods);
  SK_REGISTER(ConsentButtons);

  SK_REGISTER(BannerClearanceRule);
  SK_REGISTER(MenuSceneRules);
}
