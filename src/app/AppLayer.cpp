/*
 * Runs every layer's registration function in turn, then the app's own, which gives navigation a
 * function that reads level geometry out of physics. That part is done for the whole process,
 * whereas ConnectBridges works on one engine and has to be called for each engine that should
 * carry the zoom over to its camera.
 */
#include "app/AppLayer.h"

#include "game/ads/AdsLayer.h"
#include "game/foundation/FoundationLayer.h"
#include "game/gameplay/GameplayLayer.h"
#include "game/npc/NpcLayer.h"
#include "game/player/PlayerLayer.h"
#include "game/store/StoreLayer.h"
#include "game/tdm/TdmLayer.h"
#include "game/ui/GameUiLayer.h"
#include "kit/CameraRig.h"
#include "kit/KitLayer.h"
#include "platform/anim/AnimLayer.h"
#include "platform/audio/AudioLayer.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavLayer.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderLayer.h"
#include "platform/ui/UiLayer.h"

namespace {
/// The renderer's camera follows the kit's camera rig after every frame.
class ZoomBridge : public EngineSystem {
 public:
  void EndFrame() override {
    // Without a main rig, or with no Camera on the rig's own object, the camera keeps the field of
    // view it had.
    if (CameraRig* rig = CameraRig::Main())
      if (Camera* camera = rig->gameObject()->GetComponent<Camera>()) camera->fieldOfView = rig->fieldOfView;
  }
};
}  // namespace

void RegisterLayers() {
  // In the order of src/layers.txt; core, scene, prefs, tween, input and services register nothing.
  RegisterPhysicsLayer();
  RegisterNavLayer();
  RegisterAnimLayer();
  RegisterAudioLayer();
  RegisterUiLayer();
  RegisterRenderLayer();
  RegisterKitLayer();
  RegisterFoundationLayer();
  RegisterAdsLayer();
  RegisterGameUiLayer();
  RegisterStoreLayer();
  RegisterNpcLayer();
  RegisterPlayerLayer();
  RegisterGameplayLayer();
  RegisterTdmLayer();
  RegisterAppLayer();
}

void RegisterAppLayer() {
  // The function captures nothing, so navigation can keep it and call it later without depending
  // on anything created here.
  Navigation::SetDefaultStaticGeometrySource(
      [](std::vector<float>& verts, std::vector<int>& tris) { Physics::CollectStaticGeometry(verts, tris); });
}

// The returned system is not needed; asking for it is what puts it in the engine.
void ConnectBridges(Engine& engine) { engine.GetSystem<ZoomBridge>(); }
