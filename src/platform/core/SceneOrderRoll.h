// Every component of a kind that a frame walks in full (the meshes it draws, the canvases it lays
// out), kept by the running engine as they are made and dropped as they go, and handed out in the
// order a walk of the scene would find them, so a frame does not walk every object to find them.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

template <class T>
class SceneOrderRoll {
 public:
  /// Called from T's constructor and destructor.
  static void Join(T* member) {
    if (!Engine::Exists()) return;
    SceneOrderRoll& roll = Engine::Get().Service<SceneOrderRoll<T>>();
    roll.place_[member] = roll.members_.size();
    roll.members_.push_back(member);
    roll.sorted_ = false;
  }
  static void Leave(T* member) {
    if (!Engine::Exists()) return;
    auto* roll = Engine::Get().FindService<SceneOrderRoll<T>>();
    if (!roll) return;
    auto at = roll->place_.find(member);
    if (at == roll->place_.end()) return;
    // Out of order from here (a scene's unload takes its members one by one, so no shuffle down,
    // and no search: each knows its place).
    const std::size_t i = at->second;
    roll->place_.erase(at);
    if (i + 1 != roll->members_.size()) {
      roll->members_[i] = roll->members_.back();
      roll->place_[roll->members_[i]] = i;
    }
    roll->members_.pop_back();
    roll->sorted_ = false;
  }

  /// The members on active objects, neither they nor their objects on their way out, enabled or
  /// not: what Engine::FindObjectsOfType<T>() gives, in its order (objects in creation order, then
  /// each object's components in order). Valid until the next call or the next change of members.
  static const std::vector<T*>& InScene() {
    static const std::vector<T*> none;
    if (!Engine::Exists()) return none;
    auto* roll = Engine::Get().FindService<SceneOrderRoll<T>>();
    if (!roll) return none;
    if (!roll->sorted_) roll->sorted_ = roll->Sort();
    if (!roll->sorted_) {
      roll->live_ = Engine::Get().FindObjectsOfType<T>();
      return roll->live_;
    }
    roll->live_.clear();
    for (T* m : roll->members_) {
      const SceneObject* o = m->gameObject();
      if (!o || o->IsDestroyPending() || m->IsDestroyPending() || !o->ActiveInHierarchy()) continue;
      roll->live_.push_back(m);
    }
    return roll->live_;
  }

 private:
  // An object's place among the others and a component's place on its object never change while
  // both live, so the order found here holds until members join or leave.
  bool Sort() {
    const auto& objects = Engine::Get().objects();
    std::unordered_map<const SceneObject*, size_t> place;
    place.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) place.emplace(objects[i].get(), i);
    std::vector<std::pair<std::pair<size_t, size_t>, T*>> keyed;
    keyed.reserve(members_.size());
    for (T* m : members_) {
      const SceneObject* o = m->gameObject();
      auto at = o ? place.find(o) : place.end();
      if (at == place.end()) return false;  // still being put on its object: sort next time
      const auto& list = o->components();
      size_t index = 0;
      while (index < list.size() && list[index].get() != m) ++index;
      keyed.push_back({{at->second, index}, m});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
      members_[i] = keyed[i].second;
      place_[members_[i]] = i;
    }
    return true;
  }

  std::vector<T*> members_;
  std::unordered_map<const T*, std::size_t> place_;  // each member's index in members_
  bool sorted_ = true;
  std::vector<T*> live_;  // the answer of the last call, kept for its capacity
};
