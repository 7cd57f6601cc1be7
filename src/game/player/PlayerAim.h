// The game's additions to the player body's frame. First in the body's update, the aim ray: it sets
// the crosshair's "aimed" state, and with the auto-shoot setting on holds the fire control while the
// crosshair rests on an enemy's body part (never a companion's) and lets go of it on empty sky. Last in
// the body's late update, with the aim-assist setting on, the aim-assist ray hands the marker it
// touches to the look controller.
#pragma once

#include "kit/PlayerBody.h"

class SmoothMouseLook;

class PlayerAim : public Behaviour, public PlayerBodyAddition {
 public:
  /// Lengths of the aim ray and the aim-assist ray, metres.
  float aimRange = 1000;
  float assistRange = 500;

  void BodyUpdate(PlayerBody& body) override;
  void BodyLateUpdate(PlayerBody& body) override;

 private:
  static SmoothMouseLook* LookOf(PlayerBody& body);
};
