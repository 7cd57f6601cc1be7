// Camera, light and scene settings: field declarations and the view they give.
#include "platform/render/Camera.h"

#include "platform/core/ComponentRoll.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"

// Each line pairs a text name with a member. The text is a separate literal, so renaming the
// member in C++ does not change it.
SK_COMPONENT(Camera, "Camera") {
  f.Field("fieldOfView", &Camera::fieldOfView);
  f.Field("nearClipPlane", &Camera::nearClipPlane);
  f.Field("farClipPlane", &Camera::farClipPlane);
  f.Field("skybox", &Camera::skybox);
  f.Field("backgroundColor", &Camera::backgroundColor);
}

SK_COMPONENT(Light, "Light") {
  f.Field("color", &Light::color);
  f.Field("intensity", &Light::intensity);
}

SK_COMPONENT(RenderSettings, "RenderSettings") {
  f.Field("ambientSky", &RenderSettings::ambientSky);
  f.Field("ambientGround", &RenderSettings::ambientGround);
  f.Field("fog", &RenderSettings::fog);
  f.Field("fogColor", &RenderSettings::fogColor);
  f.Field("fogStart", &RenderSettings::fogStart);
  f.Field("fogEnd", &RenderSettings::fogEnd);
  f.Field("skyTop", &RenderSettings::skyTop);
  f.Field("skyHorizon", &RenderSettings::skyHorizon);
  f.Field("skyBottom", &RenderSettings::skyBottom);
}

// The aspect comes from the caller because the camera doesn't know its target's shape. The field
// of view is vertical, so width follows from aspect: 60 degrees at 16:9 spans about 91.5 across.
CameraView Camera::View(float aspect) const {
  CameraView v;
  const Transform* t = transform();
  v.position = t->position();
  v.rotation = t->rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.aspect = aspect;
  return v;
}

// Joining and leaving are paired with the object's lifetime, so main() cannot return a destroyed
// camera.
Camera::Camera() { ComponentRoll<Camera>::Join(this); }
Camera::~Camera() { ComponentRoll<Camera>::Leave(this); }

// A disabled camera stays on the roll and is passed over; enabled() is asked on each call, so
// switching cameras needs no re-registering.
Camera* Camera::main() {
  return ComponentRoll<Camera>::First([](const Camera* c) { return c->enabled(); });
}

Light::Light() { ComponentRoll<Light>::Join(this); }
Light::~Light() { ComponentRoll<Light>::Leave(this); }

const Light* Light::Shining() {
  return ComponentRoll<Light>::First([](const Light* l) { return l->enabled(); });
}

RenderSettings::RenderSettings() { ComponentRoll<RenderSettings>::Join(this); }
RenderSettings::~RenderSettings() { ComponentRoll<RenderSettings>::Leave(this); }

// Unlike Camera and Light, this is a plain Component rather than a Behaviour, so the predicate has
// no enabled() test and accepts the first one offered.
const RenderSettings* RenderSettings::Current() {
  return ComponentRoll<RenderSettings>::First([](const RenderSettings*) { return true; });
}
