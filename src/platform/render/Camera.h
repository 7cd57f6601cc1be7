// The view the scene is drawn from: the first active, enabled camera in creation order draws.
// It looks along its object's forward (+Z).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderTypes.h"

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  /// The sky gradient behind the scene; off, a flat `backgroundColor`.
  bool skybox = true;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  Camera();
  ~Camera() override;
  CameraView View(float aspect) const;
  /// The camera that draws now, or nullptr (found among the engine's cameras, not by a walk).
  static Camera* main();
};

/// The sun: light colour and strength; it shines along its object's forward.
class Light : public Behaviour {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1;

  Light();
  ~Light() override;
  /// The first active, enabled light in creation order, the one the scene is lit by, or nullptr
  /// (found among the engine's lights, not by a walk).
  static const Light* Shining();
};

/// A scene's ambient light, fog and sky colours (one per scene; the first active one counts).
class RenderSettings : public Component {
 public:
  Color ambientSky{0.5f, 0.54f, 0.62f, 1};
  Color ambientGround{0.34f, 0.32f, 0.3f, 1};
  bool fog = true;
  Color fogColor{0.72f, 0.78f, 0.86f, 1};
  float fogStart = 40;
  float fogEnd = 220;
  Color skyTop{0.28f, 0.45f, 0.75f, 1};
  Color skyHorizon{0.72f, 0.78f, 0.86f, 1};
  Color skyBottom{0.45f, 0.43f, 0.40f, 1};

  RenderSettings();
  ~RenderSettings() override;
  /// The first active one in creation order, or nullptr (found without a walk of the scene).
  static const RenderSettings* Current();
};
