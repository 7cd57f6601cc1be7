// Parameters of an animated model: integers, booleans and triggers by name. The renderer poses
// soldiers and the crosshair from them; game code and tests read them back.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

class Animator : public Behaviour {
 public:
  /// Which pose set the renderer uses ("soldier", "crosshair", ...).
  std::string controller;
  float speed = 1;

  void SetInteger(std::string_view name, int value) { ints_.Set(name, value); }
  int GetInteger(std::string_view name) const { return ints_.Get(name); }
  void SetBool(std::string_view name, bool value) { bools_.Set(name, value); }
  bool GetBool(std::string_view name) const { return bools_.Get(name); }
  void SetFloat(std::string_view name, float value) { floats_.Set(name, value); }
  float GetFloat(std::string_view name) const { return floats_.Get(name); }
  void SetTrigger(std::string_view name) { ++triggerCounts_.Slot(name); }
  /// How many times a trigger was set since the animator was made.
  int TriggerCount(std::string_view name) const { return triggerCounts_.Get(name); }

 private:
  // A model has a handful of parameters, read and written by every soldier every frame: a short
  // list searched in place costs less than a tree of nodes spread over the heap.
  template <class V>
  class Params {
   public:
    V Get(std::string_view name) const {
      for (const auto& [key, value] : items_)
        if (key == name) return value;
      return V{};
    }
    void Set(std::string_view name, V value) { Slot(name) = value; }
    V& Slot(std::string_view name) {
      for (auto& [key, value] : items_)
        if (key == name) return value;
      return items_.emplace_back(std::string(name), V{}).second;
    }

   private:
    std::vector<std::pair<std::string, V>> items_;
  };
  Params<int> ints_;
  Params<bool> bools_;
  Params<float> floats_;
  Params<int> triggerCounts_;
};
