// Where a press lands: the top-most graphic that takes presses decides, panel groups can let
// presses through or switch controls off, and a button fires on release over itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiTestScene.h"

namespace {
class EventRoutingTest : public testing::Test {
 protected:
  UiTestScene ui;
  UiEventSystem& events = UiEventSystem::Get();
  int lowerPresses = 0, upperPresses = 0;
  // Two overlapping buttons; the upper one comes later among the siblings, so it is drawn on top.
  Button* lower = ui.AddButton("Lower", nullptr, {0, 0}, {200, 100}, &lowerPresses);
  Button* upper = ui.AddButton("Upper", nullptr, {50, 0}, {200, 100}, &upperPresses);
  const Vec2 overlap = UiTestScene::Screen({20, 0});
  const Vec2 lowerOnly = UiTestScene::Screen({-80, 0});
};

TEST_F(EventRoutingTest, PressOnCoveredButtonGoesToTheTopOne) {
  EXPECT_EQ(events.Click(overlap), upper);
  EXPECT_EQ(upperPresses, 1);
  EXPECT_EQ(lowerPresses, 0);
  EXPECT_EQ(events.Click(lowerOnly), lower);
  EXPECT_EQ(lowerPresses, 1);

  // Reordering the siblings puts the lower button on top.
  lower->gameObject()->transform()->SetSiblingIndex(1 << 30);  // last
  events.Click(overlap);
  EXPECT_EQ(lowerPresses, 2);
  EXPECT_EQ(upperPresses, 1);
}

TEST_F(EventRoutingTest, NonInteractableButtonDoesNotFireAndSwallowsThePress) {
  upper->interactable = false;
  EXPECT_EQ(events.Click(overlap), nullptr);
  EXPECT_EQ(upperPresses, 0);
  EXPECT_EQ(lowerPresses, 0) << "the covered button must not get a press meant for the one on top";
  EXPECT_FALSE(upper->Press());

  // Hidden or disabled, the upper button is out of the way.
  upper->gameObject()->SetActive(false);
  EXPECT_EQ(events.Click(overlap), lower);
  upper->gameObject()->SetActive(true);
  upper->interactable = true;
  upper->SetEnabled(false);
  upper->gameObject()->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(events.Click(overlap), lower);
  EXPECT_FALSE(upper->Press());
}

TEST_F(EventRoutingTest, PanelGroupsBlockPassOrSwitchOffPresses) {
  // A panel covering the whole screen, drawn over both buttons.
  SceneObject* panel = ui.Element("Panel", nullptr, {0, 0}, {1280, 720});
  panel->AddComponent<Image>();
  auto* group = panel->AddComponent<PanelGroup>();
  int panelPresses = 0;
  Button* own = ui.AddButton("Own", panel, {400, 0}, {100, 100}, &panelPresses);

  EXPECT_EQ(events.Click(overlap), nullptr) << "the panel blocks touches to what lies beneath";
  EXPECT_EQ(upperPresses + lowerPresses, 0);
  EXPECT_EQ(events.Click(UiTestScene::Screen({400, 0})), own);

  group->interactable = false;
  EXPECT_EQ(events.Click(UiTestScene::Screen({400, 0})), nullptr);
  EXPECT_EQ(events.Click(overlap), nullptr) << "a switched-off panel still covers";
  EXPECT_FALSE(own->Press()) << "controls under a switched-off panel cannot be pressed from code either";

  group->interactable = true;
  group->blocksRaycasts = false;
  EXPECT_EQ(events.Click(overlap), upper) << "a panel that takes no touches lets presses through";
  EXPECT_EQ(events.Click(UiTestScene::Screen({400, 0})), nullptr) << "its own buttons take none either";
  EXPECT_EQ(panelPresses, 1);

  // Alpha alone changes nothing about presses (a faded-out panel must also stop taking touches).
  group->blocksRaycasts = true;
  group->alpha = 0;
  EXPECT_EQ(events.Click(overlap), nullptr);
}

TEST_F(EventRoutingTest, ReleaseAwayFromTheButtonDoesNotClick) {
  EXPECT_EQ(events.PointerDown(overlap), upper);
  EXPECT_TRUE(upper->isPressed);
  EXPECT_EQ(upper->CurrentTint(), upper->pressedColor);
  EXPECT_EQ(events.PointerUp(UiTestScene::Screen({500, 300})), nullptr);
  EXPECT_FALSE(upper->isPressed);
  EXPECT_EQ(upperPresses, 0);

  // Two pointers (touch) are tracked apart.
  events.PointerDown(overlap, 1);
  events.PointerDown(lowerOnly, 2);
  EXPECT_EQ(events.PointerUp(lowerOnly, 2), lower);
  EXPECT_EQ(events.PointerUp(overlap, 1), upper);

  // Two fingers on one button: it stays held until the last lifts.
  events.PointerDown(overlap, 1);
  events.PointerDown(overlap, 2);
  events.PointerUp(UiTestScene::Screen({500, 300}), 1);
  EXPECT_TRUE(upper->isPressed) << "the second finger still holds it";
  events.PointerUp(UiTestScene::Screen({500, 300}), 2);
  EXPECT_FALSE(upper->isPressed);
}

// Records what a control hears, with the pointer of each call.
class ListeningControl : public Selectable {
 public:
  std::vector<std::string> heard;
  void OnPointerDown(Vec2, int pointer) override { heard.push_back("down " + std::to_string(pointer)); }
  void OnPointerDrag(Vec2, int pointer) override { heard.push_back("drag " + std::to_string(pointer)); }
  void OnPointerUp(Vec2 p, int pointer) override {
    heard.push_back("up " + std::to_string(pointer) + " at " + std::to_string(static_cast<int>(p.x)));
  }
};

TEST_F(EventRoutingTest, EveryCallCarriesItsPointerAndTheReleaseGoesToTheControlThatTookThePress) {
  SceneObject* o = ui.Element("Area", nullptr, {-400, 200}, {200, 200});
  o->AddComponent<Image>();
  auto* area = o->AddComponent<ListeningControl>();
  events.PointerDown(UiTestScene::Screen({-400, 200}), 7);
  events.PointerDown(UiTestScene::Screen({-420, 200}), 8);
  events.PointerMove(UiTestScene::Screen({-380, 200}), 8);
  events.PointerMove(overlap, 99);  // a pointer that pressed nothing drags nothing
  // Lifted over another button (canvas x 660): the area hears it, the button does not fire.
  EXPECT_EQ(events.PointerUp(overlap, 7), nullptr);
  EXPECT_TRUE(area->isPressed) << "finger 8 still holds it";
  events.PointerDown(UiTestScene::Screen({-400, 200}), 8);  // a down without an up lets go first
  EXPECT_EQ(area->heard, (std::vector<std::string>{"down 7", "down 8", "drag 8", "up 7 at 660", "up 8 at 240", "down 8"}));
  EXPECT_EQ(upperPresses, 0);
}

TEST_F(EventRoutingTest, LabelsLetPressesThroughAndNestedGraphicsBelongToTheirButton) {
  SceneObject* label = ui.Element("Label", upper->gameObject(), {0, 0}, {200, 100});
  label->AddComponent<Text>()->text = "Play";
  SceneObject* icon = ui.Element("Icon", upper->gameObject(), {0, 0}, {50, 50});
  icon->AddComponent<Image>();
  EXPECT_EQ(events.Click(UiTestScene::Screen({50, 0})), upper) << "an icon inside a button presses the button";
  SceneObject* caption = ui.Element("Caption", nullptr, {0, 0}, {400, 400});
  caption->AddComponent<Text>()->text = "over everything";
  EXPECT_EQ(events.Click(overlap), upper) << "a plain label takes no presses";
  EXPECT_EQ(upperPresses, 2);
}

TEST_F(EventRoutingTest, HigherSortingCanvasIsOnTop) {
  SceneObject* overlay = ui.engine.CreateObject("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = 10;
  ui.canvas->sortingOrder = 20;  // the test scene's canvas now draws last
  int overlayPresses = 0;
  ui.AddButton("Cover", overlay, {0, 0}, {1280, 720}, &overlayPresses);
  events.Click(overlap);
  EXPECT_EQ(overlayPresses, 0);
  EXPECT_EQ(upperPresses, 1);
  ui.canvas->sortingOrder = 0;
  events.Click(overlap);
  EXPECT_EQ(overlayPresses, 1);
}

TEST_F(EventRoutingTest, DraggingASliderSetsItsValue) {
  SceneObject* o = ui.Element("Sensitivity", nullptr, {0, -200}, {400, 40});
  o->AddComponent<Image>();
  auto* slider = o->AddComponent<Slider>();
  slider->minValue = 1;
  slider->maxValue = 5;
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  EXPECT_EQ(events.PointerDown(UiTestScene::Screen({-100, -200})), slider);
  EXPECT_FLOAT_EQ(slider->value, 2);
  events.PointerMove(UiTestScene::Screen({900, -200}));  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value, 5);
  events.PointerUp(UiTestScene::Screen({900, -200}));
  events.PointerMove(UiTestScene::Screen({-200, -200}));  // no longer held
  EXPECT_FLOAT_EQ(slider->value, 5);
  EXPECT_EQ(heard, (std::vector<float>{2, 5}));

  // The first finger keeps the slider; a second one on it moves nothing.
  events.PointerDown(UiTestScene::Screen({-100, -200}), 1);
  events.PointerDown(UiTestScene::Screen({100, -200}), 2);
  events.PointerMove(UiTestScene::Screen({150, -200}), 2);
  EXPECT_FLOAT_EQ(slider->value, 2);
  events.PointerUp(UiTestScene::Screen({150, -200}), 1);
  events.PointerMove(UiTestScene::Screen({100, -200}), 2);
  EXPECT_FLOAT_EQ(slider->value, 2) << "a finger that landed while another held it never takes over";
}
}  // namespace
