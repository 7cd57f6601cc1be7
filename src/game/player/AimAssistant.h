// The aim-assist markers placed on soldiers: colliders the player's aim-assist ray can touch.
// `AimAssistant` hands its target point to the look controller; `AimAssistantExit` ends the assist
// when touched (once per marker) and whenever it is disabled - the marker of a dead soldier is
// hidden, which ends the pull at once. `AimAssist` turns its own object to face a target.
#pragma once

#include "platform/core/Engine.h"

class AimAssistant : public Behaviour {
 public:
  Ref<Transform> target;
  /// Told when the look controller took the target; nothing more happens.
  void TargetAssigned() {}
};

class AimAssistantExit : public Behaviour {
 public:
  bool isExit = false;
  /// The first touch ends the scene look controller's assist; later touches do nothing.
  void ExitAimassist();
  void OnDisable() override;
};

class AimAssist : public Behaviour {
 public:
  Ref<Transform> target;
  bool isAimAssist = false;
  /// Switches the player's stored aim-assist setting on.
  void Start() override;
  void LateUpdate() override;
};
