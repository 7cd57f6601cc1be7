// One button of a screen and the screen it leads to.
#pragma once

#include "game/ui/UIScreenType.h"
#include "platform/core/Ref.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Button.h"

struct NavigationPair {
  Ref<Button> button;
  UIScreenType screen = UIScreenType::MainMenu;

  static void DescribeFields(Fields<NavigationPair>& f) {
    f.Field("button", &NavigationPair::button);
    f.Field("screen", &NavigationPair::screen);
  }
};
