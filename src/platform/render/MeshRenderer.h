// A primitive drawn at its object: kind, colour and size, placed by the object's world transform
// (with an optional local offset and turn, e.g. a gun barrel lying along +Z).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/NamedEnum.h"

SK_NAMED_ENUM(PrimitiveKind, "Box", "Capsule", "Cylinder", "Sphere", "Plane");

class MeshRenderer : public Behaviour {
 public:
  PrimitiveKind primitive = PrimitiveKind::Box;
  Color color{0.7f, 0.7f, 0.7f, 1};
  /// Size in metres before the object's scale (every primitive is 1 x 1 x 1 at size 1).
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  /// Drawn at full colour whatever the light (flashes, tracers).
  bool unlit = false;

  MeshRenderer();
  ~MeshRenderer() override;

  /// The world matrix the primitive is drawn with.
  Mat4 WorldMatrix() const;

  /// Every mesh of an active object that is not on its way out, in the order a walk of the scene
  /// finds them (objects in creation order, then each object's components in order), enabled or
  /// not. Kept by the running engine, so a frame does not walk every object to find its meshes.
  static const std::vector<MeshRenderer*>& InSceneOrder();
};
