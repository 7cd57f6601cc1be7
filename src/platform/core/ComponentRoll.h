// The few components of a kind the whole game asks for (the listener every sound asks for, the
// camera every frame draws from), kept by the running engine as they are made and dropped as they
// go, so finding the one that counts does not walk every object of the scene.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

template <class T>
class ComponentRoll {
 public:
  /// Called from T's constructor and destructor.
  static void Join(T* member) {
    if (Engine::Exists()) Engine::Get().Service<ComponentRoll<T>>().members_.push_back(member);
  }
  static void Leave(T* member) {
    if (!Engine::Exists()) return;
    if (auto* roll = Engine::Get().FindService<ComponentRoll<T>>()) std::erase(roll->members_, member);
  }

  /// The live member of an object in the scene that passes `counts`, or nullptr. When several
  /// pass, the first in the scene's creation order wins, as a walk of the scene would find it.
  template <class Counts>
  static T* First(Counts counts) {
    if (!Engine::Exists()) return nullptr;
    auto* roll = Engine::Get().FindService<ComponentRoll<T>>();
    if (!roll) return nullptr;
    T* found = nullptr;
    int passing = 0;
    for (T* m : roll->members_) {
      if (!InScene(m) || !counts(m)) continue;
      found = m;
      ++passing;
    }
    if (passing <= 1) return found;
    // Rare (two listeners at once during a scene change): order only the scene knows.
    for (T* m : Engine::Get().FindObjectsOfType<T>())
      if (counts(m)) return m;
    return nullptr;
  }

 private:
  // What a walk of the scene skips: components not yet on an object, objects or components on
  // their way out, objects switched off in the hierarchy.
  static bool InScene(const T* m) {
    const SceneObject* o = m->gameObject();
    return o && !o->IsDestroyPending() && !m->IsDestroyPending() && o->ActiveInHierarchy();
  }
  std::vector<T*> members_;
};
