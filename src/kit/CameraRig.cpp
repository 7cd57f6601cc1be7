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
  if (!main_) main_ = this;
}

void CameraRig::OnDisable() {
  if (main_ == this) main_.Reset();
}

CameraRig* CameraRig::Main() {
  if (CameraRig* rig = main_.Get(); rig && rig->isActiveAndEnabled()) return rig;
  if (!Engine::Exists()) return nullptr;
  CameraRig* found = Engine::Get().FindObjectOfType<CameraRig>();
  main_ = found;
  return found;
}
