/*
 * Works out the panel settings that hold for an object by folding the groups on its ancestors,
 * from the root down to itself. Code already walking down a tree can carry the result along and
 * combine one object at a time.
 */
#include "platform/ui/PanelGroup.h"

#include <algorithm>
#include <vector>

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(PanelGroup, "PanelGroup") {
  f.Field("alpha", &PanelGroup::alpha);
  f.Field("interactable", &PanelGroup::interactable);
  f.Field("blocksRaycasts", &PanelGroup::blocksRaycasts);
  f.Field("ignoreParentGroups", &PanelGroup::ignoreParentGroups);
}

PanelGroup::Effect PanelGroup::Combine(const Effect& outer, const SceneObject& object) {
  Effect e = outer;
  for (const PanelGroup* g : object.GetComponents<PanelGroup>()) {
    // Drops everything gathered from above, flags that were off included, before this group's own
    // settings apply.
    if (g->ignoreParentGroups) e = Effect{};
    e.alpha *= g->alpha >= 0 ? std::min(g->alpha, 1.0f) : 0.0f;  // NaN reads as hidden
    e.interactable = e.interactable && g->interactable;
    e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
  }
  return e;
}

PanelGroup::Effect PanelGroup::EffectAt(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &object; o; o = o->ParentObject()) chain.push_back(o);
  Effect e;
  // Outermost first, because a fresh start must discard the groups above it and keep those below.
  // Nested alphas of 0.5 and 0.5 give 0.25.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) e = Combine(e, **it);
  return e;
}
