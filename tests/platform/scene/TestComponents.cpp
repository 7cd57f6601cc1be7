/*
 * Binds the names scene files use to Probe's members and registers both test components,
 * RandomWalker having no fields to fill.
 */
#include "platform/scene/TestComponents.h"

SK_COMPONENT(Probe, "Probe") {
  f.Field("label", &Probe::label);
  f.Field("count", &Probe::count);
  f.Field("speed", &Probe::speed);
  f.Field("target", &Probe::target);
  f.Field("soldier", &Probe::soldier);
  f.Field("slots", &Probe::slots);
}
SK_COMPONENT(RandomWalker, "RandomWalker") {}

void RegisterTestComponents() {
  SK_REGISTER(Probe);
  SK_REGISTER(RandomWalker);
}
