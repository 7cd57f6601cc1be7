/*
 * Keeps one rig per running engine as the main camera. Enabling a rig claims the slot if it is
 * empty, disabling the holder empties it, and Main searches the scene again when the holder is
 * gone or inactive.
 */
#include "kit/CameraRig.h"

#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(CameraRig, "CameraRig") {
  f.Field("playerObj", &CameraRig::playerObj);
  f.Field("weaponObj", &CameraRig::weaponObj);
  f.Field("thirdPersonActive", &CameraRig::thirdPersonActive);
  f.Field("fieldOfView", &CameraRig::fieldOfView);
}

void CameraRig::Awake() { baseFieldOfView = fieldOfView; }

void CameraRig::OnEnable() {
  Ref<CameraRig>& main = Engine::Get().Service<MainRig>().rig;
  if (!main) main = this;
}

void CameraRig::OnDisable() {
  if (MainRig* main = Engine::Get().FindService<MainRig>(); main && main->rig == this) main->rig.Reset();
}

CameraRig* CameraRig::Main() {
  if (!Engine::Exists()) return nullptr;
  Engine& engine = Engine::Get();
  Ref<CameraRig>& main = engine.Service<MainRig>().rig;
  if (CameraRig* rig = main.Get(); rig && rig->isActiveAndEnabled()) return rig;
  CameraRig* found = engine.FindObjectOfType<CameraRig>();
  // A failed search stores null, so the next call searches again.
  main = found;
  return found;
}
