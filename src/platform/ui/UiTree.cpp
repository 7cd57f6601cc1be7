#include "platform/ui/UiTree.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneOrderRoll.h"

namespace {
bool HasCanvasAbove(const SceneObject& o) {
  for (SceneObject* p = o.ParentObject(); p; p = p->ParentObject())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

void Visit(Canvas& canvas, SceneObject& object, const UiLayout& layout, const PanelGroup::Effect& outer,
           float canvasScale, const std::function<void(const UiNode&)>& visit) {
  UiNode node;
  node.object = &object;
  node.canvas = &canvas;
  node.layout = layout;
  node.canvasRect = layout.CanvasRect();
  node.pixelScale = layout.inner.scale * canvasScale;
  node.group = PanelGroup::Combine(outer, object);
  visit(node);
  // Children may be added or removed by nobody during a walk; copy anyway so that a visitor that
  // activates something cannot invalidate the loop.
  std::vector<Transform*> children = object.transform()->children();
  for (Transform* t : children) {
    SceneObject* child = t->gameObject();
    if (!child || !child->activeSelf() || child->IsDestroyPending()) continue;
    Visit(canvas, *child, UiLayouts::Child(layout, *child), node.group, canvasScale, visit);
  }
}
}  // namespace

std::vector<Canvas*> UiTree::Canvases(CanvasRenderMode mode) {
  std::vector<Canvas*> out;
  if (!Engine::Exists()) return out;
  // The engine's canvases in the order a walk of the scene finds them, so equal sorting orders
  // keep the scene's order.
  for (Canvas* c : SceneOrderRoll<Canvas>::InScene()) {
    if (c->renderMode != mode || !c->enabled() || HasCanvasAbove(*c->gameObject())) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiTree::Walk(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
  SceneObject& root = *canvas.gameObject();
  if (!root.ActiveInHierarchy()) return;
  float scale = canvas.scaleFactor();
  Vec2 s = canvas.size();
  UiLayout layout{{0, 0, s.x, s.y}, {}};
  // Groups above a root canvas still count (a canvas under a hidden panel object is unusual but legal).
  PanelGroup::Effect outer;
  if (SceneObject* p = root.ParentObject()) outer = PanelGroup::EffectAt(*p);
  Visit(canvas, root, layout, outer, scale, visit);
}

UiRect UiTree::ToScreen(const Canvas& canvas, const UiRect& r) {
  float sf = canvas.scaleFactor();
  float screenHeight = Canvas::ScreenSize().y;
  return {r.x * sf, screenHeight - (r.y + r.height) * sf, r.width * sf, r.height * sf};
}

Vec2 UiTree::ToCanvas(const Canvas& canvas, Vec2 p) {
  float sf = canvas.scaleFactor();
  return {p.x / sf, (Canvas::ScreenSize().y - p.y) / sf};
}
