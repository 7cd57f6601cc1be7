// The touch layer as the missions ship it: with it on screen, every button of the HUD still takes
// the presses at its centre, the open screen is the stick's on the left and the look drag's on the
// right, and the pause screen covers all of it.
#include <gtest/gtest.h>

#include "game/foundation/GameConfiguration.h"
#include "kit/TouchPad.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiTree.h"

namespace {
class TouchLayerSceneTest : public ::testing::TestWithParam<const char*> {
 protected:
  TouchLayerSceneTest() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    engine.CreateObject("GameConfiguration", 0)->AddComponent<GameConfiguration>();
    GameConfiguration::SetintegerGameValue(GameConfiguration::gameAutoShootKey, 0);  // fire buttons shown
  }

  static Vec2 ScreenCentre(SceneObject& o) {
    Canvas* canvas = o.GetComponentInParent<Canvas>();
    for (SceneObject* p = canvas->gameObject()->ParentObject(); p; p = p->ParentObject())
      if (Canvas* c = p->GetComponent<Canvas>()) canvas = c;
    UiRect r = UiTree::ToScreen(*canvas, UiLayouts::Of(o).CanvasRect());
    return r.center();
  }

  Engine engine;
};

TEST_P(TouchLayerSceneTest, HudButtonsStayOnTopAndThePauseScreenCoversTheControls) {
  ASSERT_TRUE(SceneManager::Get().LoadScene(GetParam()));
  engine.Step();
  auto* pad = engine.FindObjectOfType<TouchPad>();
  ASSERT_NE(pad, nullptr);
  ASSERT_FALSE(pad->controls->activeSelf()) << "hidden until a touch";
  TouchPad::ForceShow(true);
  engine.Step();
  ASSERT_TRUE(pad->controls->activeSelf());

  UiEventSystem& ui = UiEventSystem::Get();
  int buttons = 0;
  for (Button* b : engine.FindObjectsOfType<Button>()) {
    ++buttons;
    EXPECT_EQ(ui.Raycast(ScreenCentre(*b->gameObject())).target, b) << b->gameObject()->name;
  }
  EXPECT_EQ(buttons, 7) << "pause, zoom, medical kit, both fire buttons and the two toggles";
  EXPECT_EQ(ui.Raycast({120, 300}).target, pad->stickArea.Get());
  EXPECT_EQ(ui.Raycast({1280 * 0.7f, 330}).target, pad->lookArea.Get());

  EXPECT_EQ(ui.Raycast(ScreenCentre(*pad->jumpButton->gameObject())).target, pad->jumpButton.Get());

  SceneObject* paused = engine.FindPath("Screens/scrnPaused", true);
  ASSERT_NE(paused, nullptr);
  paused->SetActive(true);
  for (Vec2 p : {Vec2{120, 300}, Vec2{900, 330}, ScreenCentre(*pad->jumpButton->gameObject())}) {
    Selectable* t = ui.Raycast(p).target;
    EXPECT_TRUE(t == nullptr || t->gameObject()->transform()->IsChildOf(paused->transform())) << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Missions, TouchLayerSceneTest, ::testing::Values("GamePlay0", "GamePlay1"));
}  // namespace
