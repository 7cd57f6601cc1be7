#include "platform/ui/UiEventSystem.h"

#include "platform/ui/Button.h"
#include "platform/ui/UiTree.h"

UiEventSystem& UiEventSystem::Get() { return Engine::Get().GetSystem<UiEventSystem>(); }

PressCover* UiEventSystem::CoverAt(Vec2 screenPoint) const {
  if (!Engine::Exists()) return nullptr;
  for (const auto& system : Engine::Get().systems())
    if (auto* cover = dynamic_cast<PressCover*>(system.get()); cover && cover->Covers(screenPoint)) return cover;
  return nullptr;
}

bool UiEventSystem::HeldByAnother(const Selectable* s, int pointer) const {
  for (const auto& [p, ref] : pressed_)
    if (p != pointer && ref.Get() == s) return true;
  return false;
}

Vec2 UiEventSystem::CanvasPointOf(const Selectable& s, Vec2 screenPoint) {
  Canvas* canvas = s.gameObject()->GetComponentInParent<Canvas>();
  if (!canvas) return screenPoint;
  // The root canvas converts; nested canvases share its scale.
  for (SceneObject* o = canvas->gameObject()->ParentObject(); o; o = o->ParentObject())
    if (Canvas* c = o->GetComponent<Canvas>()) canvas = c;
  return UiTree::ToCanvas(*canvas, screenPoint);
}

Selectable* UiEventSystem::Release(int pointer, Vec2 screenPoint) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return nullptr;
  Selectable* s = it->second.Get();
  pressed_.erase(it);
  if (!s) return nullptr;
  // A second finger on the same control keeps it held.
  s->isPressed = HeldByAnother(s, pointer);
  s->OnPointerUp(CanvasPointOf(*s, screenPoint), pointer);
  return s;
}

UiEventSystem::Hit UiEventSystem::Raycast(Vec2 screenPoint) const {
  Hit hit;
  std::vector<Canvas*> canvases = UiTree::Canvases(CanvasRenderMode::ScreenSpace);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& canvas = **it;
    const Vec2 p = UiTree::ToCanvas(canvas, screenPoint);
    Graphic* top = nullptr;
    UiTree::Walk(canvas, [&](const UiNode& node) {
      if (!node.group.blocksRaycasts || !node.canvasRect.Contains(p)) return;
      for (Graphic* g : node.object->GetComponents<Graphic>())
        if (g->raycastTarget && g->enabled()) top = g;
    });
    if (!top) continue;
    hit.graphic = top;
    hit.canvasPoint = p;
    // The nearest control at or above the graphic owns the press, usable or not.
    if (Selectable* s = top->gameObject()->GetComponentInParent<Selectable>())
      if (s->IsInteractable()) hit.target = s;
    return hit;
  }
  return hit;
}

Selectable* UiEventSystem::PointerDown(Vec2 screenPoint, int pointer) {
  Release(pointer, screenPoint);  // a finger that went down twice without an up let go first
  if (PressCover* cover = CoverAt(screenPoint)) {
    cover->TakePress(screenPoint, pointer);
    return nullptr;
  }
  Hit hit = Raycast(screenPoint);
  if (!hit.target) return nullptr;
  pressed_[pointer] = Ref<Selectable>(hit.target);
  hit.target->isPressed = true;
  hit.target->OnPointerDown(hit.canvasPoint, pointer);
  return hit.target;
}

void UiEventSystem::PointerMove(Vec2 screenPoint, int pointer) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  Selectable* s = it->second.Get();
  if (!s) {
    pressed_.erase(it);
    return;
  }
  if (!s->IsInteractable() || CoverAt(screenPoint)) return;  // no dragging a slider under an ad
  if (!s->gameObject()->GetComponentInParent<Canvas>()) return;
  s->OnPointerDrag(CanvasPointOf(*s, screenPoint), pointer);
}

Button* UiEventSystem::PointerUp(Vec2 screenPoint, int pointer) {
  // The release goes to the control that took the press, wherever the finger lifts.
  Selectable* s = Release(pointer, screenPoint);
  if (!s) return nullptr;
  // A button held when an ad came up does not fire when let go over the ad.
  if (CoverAt(screenPoint)) return nullptr;
  Hit hit = Raycast(screenPoint);
  if (hit.target != s) return nullptr;  // released elsewhere: no click
  auto* button = dynamic_cast<Button*>(s);
  if (button && button->Press()) return button;
  return nullptr;
}

Button* UiEventSystem::Click(Vec2 screenPoint) {
  PointerDown(screenPoint, -1);
  return PointerUp(screenPoint, -1);
}
