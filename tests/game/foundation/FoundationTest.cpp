/*
 * Gives the two test controllers their component definitions, both with empty bodies.
 */
#include "game/foundation/FoundationTest.h"

#include "platform/scene/ComponentRegistry.h"

namespace foundation_test {
SK_COMPONENT(SceneController, "SceneController") {}
SK_COMPONENT(KeptController, "KeptController") {}
}  // namespace foundation_test
