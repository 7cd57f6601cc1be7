// The physics layers every scene and template of the game uses, and the masks made of them. One
// place for the numbers, so that the soldiers' sight mask, the guns' bullet masks and the scene
// files agree: tools/make_levels.py reads the layer numbers from this file.
// Layer 13 holding the soldiers' body parts is fixed by the game (the player's aim ray looks for it);
// the soldiers' sight ray tests layers 0, 10, 11, 13 and 20.
#pragma once

#include "platform/physics/LayerMask.h"

namespace Layers {
/// Level geometry that nobody tagged otherwise; also where a dead soldier's colliders go.
inline constexpr int Default = 0;
/// Static level geometry: ground, walls, buildings.
inline constexpr int Level = 10;
/// The player's capsule and lean collider.
inline constexpr int Player = 11;
/// A soldier's own movement capsule. Not in any sight or bullet mask: shots and looks find the
/// body-part hit zones instead.
inline constexpr int SoldierBody = 12;
/// Soldiers' body-part hit zones.
inline constexpr int HitZone = 13;
/// Aim-assist marker volumes on the soldiers (triggers the player's aim-assist ray touches).
inline constexpr int AimAssist = 14;
/// Cover that blocks sight and bullets but is not walkable level (crates, vehicles, props).
inline constexpr int Cover = 20;

/// Walls, crates and the ground: what stops a look or a shot that is not after a soldier.
inline constexpr LayerMask Solid = LayerBit(Default) | LayerBit(Level) | LayerBit(Cover);
/// What a soldier's sight ray tests (its `searchMask`): 1059841.
inline constexpr LayerMask SoldierSightMask = Solid | LayerBit(Player) | LayerBit(HitZone);
static_assert(SoldierSightMask == 1059841u);
/// What a soldier's bullet can hit: the same layers as its sight.
inline constexpr LayerMask SoldierBulletMask = SoldierSightMask;
/// What the player's shots and aim ray hit: level, cover and the soldiers' hit zones.
inline constexpr LayerMask PlayerBulletMask = Solid | LayerBit(HitZone);
/// What the aim-assist ray hits: level and cover (so walls stop it) and the aim-assist markers.
inline constexpr LayerMask PlayerAimAssistMask = Solid | LayerBit(AimAssist);
}  // namespace Layers
