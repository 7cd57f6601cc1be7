/*
 * Keeps a running offset from the top edge and pins each active child to it.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

SK_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup") {
  f.Field("spacing", &VerticalLayoutGroup::spacing);
  f.Field("paddingTop", &VerticalLayoutGroup::paddingTop);
}

void VerticalLayoutGroup::Arrange() {
  float top = paddingTop;
  for (Transform* child : transform()->children()) {
    SceneObject* o = child->gameObject();
    RectTransform* rect = o->GetComponent<RectTransform>();
    // A skipped child leaves no gap.
    if (!o->activeSelf() || o->IsDestroyPending() || !rect) continue;
    rect->anchorMin.y = 1;
    rect->anchorMax.y = 1;
    rect->pivot.y = 1;
    // With paddingTop 10, spacing 5 and heights of 40, the children land at -10 and -55.
    rect->anchoredPosition.y = -top;
    top += rect->sizeDelta.y + spacing;
  }
}
