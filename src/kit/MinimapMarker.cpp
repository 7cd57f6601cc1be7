/*
 * Names the marker's colour and size as its component fields.
 */
#include "kit/MinimapMarker.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(MinimapMarker, "MinimapMarker") {
  f.Field("color", &MinimapMarker::color);
  f.Field("size", &MinimapMarker::size);
}
