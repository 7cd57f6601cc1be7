// Aiming down the sights: while the zoom control is held and the weapon in hand can zoom, the camera's
// field of view narrows to the weapon's and the look sensitivity drops by the weapon's factor. Sets the
// look controller's effective sensitivity every frame, zoomed or not.
#pragma once

#include "platform/core/Engine.h"

class CameraRig;
class LookController;
class PlayerBody;

class SightZoom : public Behaviour {
 public:
  /// Degrees of field of view per second while zooming in or out.
  float zoomSpeed = 180;
  /// Zoomed this frame (read by the weapon for its spread and by the HUD).
  bool zoomed = false;

  void Update() override;

 private:
  CameraRig* rig() const;
};
