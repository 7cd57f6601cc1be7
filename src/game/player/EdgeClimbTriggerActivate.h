// A trigger volume that arms a ledge-climb trigger: the first collider to enter it enables the box
// collider it names.
#pragma once

#include "platform/physics/Collider.h"

class EdgeClimbTriggerActivate : public Behaviour, public TriggerListener {
 public:
  Ref<BoxCollider> triggerToActivate;
  void OnTriggerEnter(Collider* other) override;
};
