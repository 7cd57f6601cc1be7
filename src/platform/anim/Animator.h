// Parameters of an animated model: integers, booleans and triggers by name. The renderer poses
// soldiers and the crosshair from them; game code and tests read them back.
#pragma once

#include <array>
#include <cstddef>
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
  // A model has a handful of parameters, read and written by every soldier every frame: the first
  // few are kept in the animator itself (short names fit inside their strings), so reading one
  // touches no other memory; any more go to a list beside.
  template <class V>
  class Params {
   public:
    V Get(std::string_view name) const {
      for (std::size_t i = 0; i < count_; ++i)
        if (inline_[i].first == name) return inline_[i].second;
      for (const auto& [key, value] : more_)
        if (key == name) return value;
      return V{};
    }
    void Set(std::string_view name, V value) { Slot(name) = value; }
    V& Slot(std::string_view name) {
      for (std::size_t i = 0; i < count_; ++i)
        if (inline_[i].first == name) return inline_[i].second;
      for (auto& [key, value] : more_)
        if (key == name) return value;
      if (count_ < inline_.size()) {
        inline_[count_] = {std::string(name), V{}};
        return inline_[count_++].second;
      }
      return more_.emplace_back(std::string(name), V{}).second;
    }

   private:
    std::array<std::pair<std::string, V>, 3> inline_;
    std::size_t count_ = 0;
    std::vector<std::pair<std::string, V>> more_;
  };
  // The two a soldier's pose reads every frame first, side by side.
  Params<int> ints_;
  Params<int> triggerCounts_;
  Params<bool> bools_;
  Params<float> floats_;
};
