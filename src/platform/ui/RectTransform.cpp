/*
 * Computes where UI elements lie by passing a layout from parent to child. Each step places the
 * child's rectangle inside its parent's, then folds the child's scale about its pivot into the
 * mapping to canvas coordinates. Asking for a single element recurses up to its root canvas and
 * applies the steps on the way back, so nothing is cached and each request reflects the current
 * fields.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"

SK_COMPONENT(RectTransform, "RectTransform") {
  f.Field("anchorMin", &RectTransform::anchorMin);
  f.Field("anchorMax", &RectTransform::anchorMax);
  f.Field("pivot", &RectTransform::pivot);
  f.Field("anchoredPosition", &RectTransform::anchoredPosition);
  f.Field("sizeDelta", &RectTransform::sizeDelta);
}

UiRect UiPlacement::Apply(const UiRect& r) const {
  // A negative scale swaps the corners, so they are sorted again to keep width and height from
  // going negative.
  Vec2 a = Apply(r.min()), b = Apply(r.max());
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiRect RectTransform::Place(const UiRect& parent) const {
  Vec2 aMin = parent.min() + anchorMin * parent.size();
  Vec2 aMax = parent.min() + anchorMax * parent.size();
  // With both anchors at 0.5 the anchors span nothing and sizeDelta is the size. With anchors 0
  // and 1 in a parent 1280 wide, a sizeDelta of -20 gives 1260, and a centred pivot puts the left
  // edge at 640 - 630 = 10.
  Vec2 size = (aMax - aMin) + sizeDelta;
  Vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
  Vec2 lo = pivotPoint - size * pivot;
  return {lo.x, lo.y, size.x, size.y};
}

UiRect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

UiLayout RectTransform::Layout() const { return UiLayouts::Of(*gameObject()); }

namespace {
// A canvas nested under another canvas is not a root: it is laid out like an ordinary element.
bool IsRootCanvas(const SceneObject& o) {
  if (!o.GetComponent<Canvas>()) return false;
  for (SceneObject* p = o.ParentObject(); p; p = p->ParentObject())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}
}  // namespace

UiLayout UiLayouts::Root() {
  Vec2 s = Canvas::ReferenceScreenSize();
  return {{0, 0, s.x, s.y}, {}};
}

UiLayout UiLayouts::Child(const UiLayout& parent, const SceneObject& child) {
  // A root canvas starts its own coordinates, so the parent's layout is ignored here.
  if (const Canvas* c = child.GetComponent<Canvas>(); c && IsRootCanvas(child)) {
    Vec2 s = c->size();
    return {{0, 0, s.x, s.y}, {}};
  }
  UiLayout out;
  const RectTransform* rt = child.GetComponent<RectTransform>();
  out.rect = rt ? rt->Place(parent.rect) : parent.rect;
  Vec2 pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
  Vec3 s3 = child.transform()->localScale();
  Vec2 s{s3.x, s3.y};
  Vec2 p = out.rect.min() + out.rect.size() * pivot;
  // inner(x) = parent.inner(p + s * (x - p))
  out.inner.scale = parent.inner.scale * s;
  // The part of the mapping that does not depend on x. For a rectangle 0..100 with its pivot at 50
  // and a scale of 2, p - s * p is -50, so 0 maps to -50 and 100 to 150 before the parent's
  // mapping: the pivot stays put.
  out.inner.offset = parent.inner.Apply(p - s * p);
  return out;
}

UiLayout UiLayouts::Of(const SceneObject& object) {
  SceneObject* parent = object.ParentObject();
  // Ends the recursion; an object with no parent that is not a canvas is placed in the reference
  // screen.
  if (!parent || IsRootCanvas(object)) return Child(Root(), object);
  return Child(Of(*parent), object);
}
