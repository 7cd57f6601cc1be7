/*
 * Registers the UI layer's component types one after another, under the scene's registration
 * macro.
 */
#include "platform/ui/UiLayer.h"

#include "platform/scene/Registration.h"

void RegisterUiLayer() {
  SK_REGISTER(Button);
  SK_REGISTER(Canvas);
  SK_REGISTER(Image);
  SK_REGISTER(PanelGroup);
  SK_REGISTER(RawImage);
  SK_REGISTER(RectTransform);
  SK_REGISTER(Slider);
  SK_REGISTER(Text);
  SK_REGISTER(VerticalLayoutGroup);
}
