// The main camera of a gameplay scene and what hangs off it: the player it follows, the object under
// which the weapon rack lies, and whether the view is third person. The renderer draws from the
// active rig's transform with its field of view.
#pragma once

#include "platform/core/Engine.h"

class CameraRig : public Behaviour {
 public:
  Ref<SceneObject> playerObj;
  Ref<SceneObject> weaponObj;
  bool thirdPersonActive = false;
  /// Vertical field of view, degrees. The sight zoom narrows it while aiming down the sights.
  float fieldOfView = 65;
  /// The field of view when not zoomed (taken from `fieldOfView` at start).
  float baseFieldOfView = 65;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The scene's main camera: the first rig enabled, or any active one; null when there is none.
  static CameraRig* Main();

 private:
  /// The running engine's main rig, as last found.
  struct MainRig {
    Ref<CameraRig> rig;
  };
};
