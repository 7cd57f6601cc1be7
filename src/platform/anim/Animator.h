// Parameters of an animated model: integers, booleans and triggers by name. The renderer poses
// soldiers and the crosshair from them; game code and tests read them back.
#pragma once

#include <map>
#include <string>

#include "platform/core/Engine.h"

class Animator : public Behaviour {
 public:
  /// Which pose set the renderer uses ("soldier", "crosshair", ...).
  std::string controller;
  float speed = 1;

  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  int GetInteger(const std::string& name) const;
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  /// How many times a trigger was set since the animator was made.
  int TriggerCount(const std::string& name) const;

  const std::map<std::string, int>& ints() const { return ints_; }
  const std::map<std::string, bool>& bools() const { return bools_; }

 private:
  std::map<std::string, int> ints_;
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> triggerCounts_;
};
