/*
 * Sets up the range on which the player tests run and measures where the camera looks. The
 * constructor prepares the store, the random seed, the mission hook and the default settings, so a
 * test's own settings come after it and before Load. Load fills player, body and rack, which the
 * look and camera helpers need.
 */
#include "PlayerRange.h"

#include "kit/CameraRig.h"
#include "platform/core/Assets.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace player_test {

SK_COMPONENT(StubSoldier, "StubSoldier") { f.Field("companion", &StubSoldier::companion); }

PlayerRange::PlayerRange() {
  SK_REGISTER(StubSoldier);
  Assets::SetRoot(SKIRMISH_ASSETS);
  // Comes before the settings below, so that they land in this test's own empty store.
  Prefs::SetCurrent(Prefs::OpenInMemory());
  Random::Seed(11);
  KitHooks::Get().player = &mission;
  GC::SetFloatGameValue(GC::gameSensitivityKey, 3);
  GC::SetintegerGameValue(GC::gameAimAsistKey, 0);
  GC::SetintegerGameValue(GC::gameAutoShootKey, 0);
}

void PlayerRange::Load(const std::function<void()>& beforeStart) {
  ASSERT_TRUE(scenes.LoadScene(SKIRMISH_TEST_DATA "/game/player/data/PlayerRange.json"));
  player = engine.Find("Player");
  ASSERT_NE(player, nullptr);
  body = player->GetComponent<PlayerBody>();
  rack = body->weaponRack();
  // Runs before the first frame, so weapons initialised here are ready when the rack starts.
  if (beforeStart) beforeStart();
  engine.RunFrames(2);
}

WeaponUnit* PlayerRange::Weapon(const char* name) const {
  return engine.FindPath(std::string("Player/Head/Main Camera/Weapons/") + name, true)->GetComponent<WeaponUnit>();
}

SmoothMouseLook* PlayerRange::look() const { return body->cameraRig()->gameObject()->GetComponent<SmoothMouseLook>(); }

float PlayerRange::CameraYaw() const {
  Vec3 f = body->mainCamera()->forward();
  return std::atan2(f.x, f.z) * Math::Rad2Deg;
}

float PlayerRange::CameraPitch() const {
  Vec3 f = body->mainCamera()->forward();
  // Rounding can leave f.y slightly beyond 1, where asin would give NaN.
  return std::asin(Math::Clamp(f.y, -1.0f, 1.0f)) * Math::Rad2Deg;
}

}  // namespace player_test
