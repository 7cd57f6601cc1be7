// One hash over the scene state (objects, transforms, registered component fields), printed by
// `--digest` so that two runs can be compared.
#pragma once

#include <string>

/// Canonical text of the state of every live object, in creation order.
std::string SceneStateText();
/// The engine's hash (platform/core/Hash.h) of SceneStateText(), as 16 hex digits.
std::string SceneDigest();
