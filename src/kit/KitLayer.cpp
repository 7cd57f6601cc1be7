/*
 * Ties the kit's components into the scene vocabulary with one explicit registration per type. A
 * new component needs its own line here as well as the SK_COMPONENT block that describes its
 * fields.
 */
#include "kit/KitLayer.h"

#include "platform/scene/Registration.h"

void RegisterKitLayer() {
  SK_REGISTER(Autopilot);
  SK_REGISTER(CameraRig);
  SK_REGISTER(InputState);
  SK_REGISTER(LookController);
  SK_REGISTER(MinimapMarker);
  SK_REGISTER(NpcGun);
  SK_REGISTER(NpcHealth);
  SK_REGISTER(NpcHitZone);
  SK_REGISTER(NpcRoster);
  SK_REGISTER(PlayerBody);
  SK_REGISTER(PlayerMover);
  SK_REGISTER(ScreenFade);
  SK_REGISTER(ShootingTarget);
  SK_REGISTER(SightZoom);
  SK_REGISTER(SoldierPose);
  SK_REGISTER(TouchArea);
  SK_REGISTER(TouchPad);
  SK_REGISTER(WaypointSet);
  SK_REGISTER(WeaponKick);
  SK_REGISTER(WeaponRack);
  SK_REGISTER(WeaponUnit);
}
