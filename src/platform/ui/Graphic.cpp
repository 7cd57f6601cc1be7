// Field declarations of the graphic widgets.
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// Each quoted name is the field's key, apart from the member it binds, so renaming a member leaves
// the key as it was.
SK_COMPONENT(Image, "Image") {
  f.Field("color", &Image::color);
  f.Field("raycastTarget", &Image::raycastTarget);
  f.Field("sprite", &Image::sprite);
  f.Field("fillMethod", &Image::fillMethod);
  f.Field("fillAmount", &Image::fillAmount);
  f.Field("fillOrigin", &Image::fillOrigin);
  f.Field("fillClockwise", &Image::fillClockwise);
  f.Field("preserveAspect", &Image::preserveAspect);
}

// Shared fields such as color are bound separately in each widget's block, so a changed key must
// be changed in all three.
SK_COMPONENT(RawImage, "RawImage") {
  f.Field("color", &RawImage::color);
  f.Field("raycastTarget", &RawImage::raycastTarget);
  f.Field("texture", &RawImage::texture);
  f.Field("uvRect", &RawImage::uvRect);
}

// NativeAdView::Watch can turn raycastTarget on later, when it gives an ad's label its own button.
SK_COMPONENT(Text, "Text") {
  f.Field("color", &Text::color);
  f.Field("raycastTarget", &Text::raycastTarget);
  f.Field("text", &Text::text);
  f.Field("fontSize", &Text::fontSize);
  f.Field("alignment", &Text::alignment);
  f.Field("bold", &Text::bold);
  f.Field("wrap", &Text::wrap);
  f.Field("shadow", &Text::shadow);
}
