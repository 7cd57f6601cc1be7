#include "platform/anim/Animator.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(Animator, "Animator") {
  f.Field("controller", &Animator::controller);
  f.Field("speed", &Animator::speed);
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(const std::string& name) { ++triggerCounts_[name]; }
int Animator::TriggerCount(const std::string& name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}
