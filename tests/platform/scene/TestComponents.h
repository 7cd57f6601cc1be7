// Small components that scene tests fill from files.
#pragma once

#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"

struct ProbeSlot {
  std::string name;
  bool flag = false;
  static void DescribeFields(Fields<ProbeSlot>& f) {
    f.Field("name", &ProbeSlot::name);
    f.Field("flag", &ProbeSlot::flag);
  }
};

class Probe : public Behaviour {
 public:
  std::string label;
  int count = 0;
  float speed = 1;
  Ref<Transform> target;
  TemplateRef soldier;
  std::vector<ProbeSlot> slots;
  bool awoken = false;
  bool targetSetAtAwake = false;
  void Awake() override {
    awoken = true;
    targetSetAtAwake = static_cast<bool>(target);
  }
};

/// Moves about at random, so that runs with different seeds end in different states.
class RandomWalker : public Behaviour {
 public:
  void Update() override {
    transform()->SetPosition(transform()->position() +
                             Vec3{Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)} * 0.1f);
  }
};

/// Lets scene files name Probe and RandomWalker.
void RegisterTestComponents();
