/*
 * Builds a one-axis step from the scene fields on each Update; no angle is stored.
 */
#include "game/ui/Rotate.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(Rotate, "Rotate") {
  f.Field("_axis", &Rotate::_axis);
  f.Field("speed", &Rotate::speed);
}

void Rotate::Update() {
  Vec3 step{0, 0, 0};
  step[static_cast<int>(_axis) % 3] = speed;
  transform()->Rotate(step);
}
