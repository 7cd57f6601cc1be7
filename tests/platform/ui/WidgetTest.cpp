// Buttons, sliders and bound calls as game code and scene files use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestScene.h"
#include "support/TestFolder.h"

namespace {
// A component whose methods scene files bind to buttons and sliders.
class Counter : public Behaviour {
 public:
  int presses = 0;
  // The -1 here and in `lastValue` is a value no test passes in, so a test can tell "never called"
  // from a call with 0.
  int lastScreen = -1;
  float lastValue = -1;
  void Count() { ++presses; }
  void GoTo(int screen) { lastScreen = screen; }
  void Store(float v) { lastValue = v; }
};
SK_COMPONENT(Counter, "Counter") {}
// The scene files in these tests name the methods by these strings. A method not listed here, such
// as "Explode" below, makes the scene load fail.
SK_REGISTRATION(CounterMethods) {
  SK_UI_METHOD(Counter, Count);
  SK_UI_METHOD(Counter, GoTo);
  SK_UI_METHOD(Counter, Store);
}

TEST(WidgetTest, ButtonFiresListenersInOrderOnlyWhileUsable) {
  UiTestScene ui;
  Button* b = ui.AddButton("Play", nullptr, {0, 0}, {100, 50}, nullptr);
  std::string order;
  b->onClick.AddListener([&] { order += "a"; });
  int second = b->onClick.AddListener([&] { order += "b"; });
  b->onClick.AddListener([&] {
    order += "c";
    b->onClick.RemoveListener(second);  // removing during the press affects the next one
  });
  // The first press runs a, b and c, and c then drops b, so the second press adds only "ac". That
  // second press calls RemoveListener with an id already removed, which has to be harmless.
  EXPECT_TRUE(b->Press());
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(order, "abcac");

  b->gameObject()->SetActive(false);
  EXPECT_FALSE(b->Press());
  b->gameObject()->SetActive(true);
  ui.canvasObject->SetActive(false);
  EXPECT_FALSE(b->Press()) << "a button under an inactive parent is not active";
  ui.canvasObject->SetActive(true);
  b->onClick.RemoveAllListeners();
  // Press reports whether the button was usable, not whether anyone listened: with no listeners
  // left it still returns true. The unchanged string below covers this press and both refused
  // ones.
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(order, "abcac");
}

TEST(WidgetTest, ABoundMemberIsCalledWhileItsOwnerLivesAndAMissingButtonBindsNothing) {
  UiTestScene ui;
  Button* b = ui.AddButton("Play", nullptr, {0, 0}, {100, 50}, nullptr);
  SceneObject* owner = ui.engine.CreateObject("Owner");
  Counter* counter = owner->AddComponent<Counter>();
  // BindClick returns a listener id, and 0 stands for "nothing was bound", as with the empty
  // button reference below.
  EXPECT_NE(BindClick(b, counter, &Counter::Count), 0);
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(BindClick(Ref<Button>(), counter, &Counter::Count), 0);
  // `counter` belongs to the destroyed object, so it must not be read after this line; only the
  // button's own result is checked.
  ui.engine.DestroyImmediate(owner);
  EXPECT_TRUE(b->Press()) << "the button outlives its listener, whose call is skipped";
}

TEST(WidgetTest, SliderClampsRoundsAndNotifiesOnChangeOnly) {
  UiTestScene ui;
  SceneObject* o = ui.Element("Slider", nullptr, {0, 0}, {300, 30});
  auto* s = o->AddComponent<Slider>();
  SceneObject* fill = ui.Element("Fill", o, {0, 0}, {0, 0});
  s->fillRect = fill->GetComponent<RectTransform>();
  s->minValue = 1;
  s->maxValue = 10;
  int heard = 0;
  s->onValueChanged.AddListener([&](float) { ++heard; });
  // The first call changes the value and is heard, the repeat is not, and 42 is clamped to 10 and
  // heard, which makes two.
  s->SetValue(3.5f);
  s->SetValue(3.5f);
  s->SetValue(42);
  EXPECT_FLOAT_EQ(s->value, 10);
  EXPECT_EQ(heard, 2);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 1);
  // Falling from 10 to the minimum is a change too, so this is the third notification, counted in
  // the check further down.
  s->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(s->value, 1) << "a damaged stored value lands on the minimum";
  s->wholeNumbers = true;
  // 4.6 rounds to 5 and the fill still follows, at (5 - 1) / (10 - 1) = 4/9; only the listeners
  // are left out, so `heard` stays at 3.
  s->SetValueWithoutNotify(4.6f);
  EXPECT_FLOAT_EQ(s->value, 5);
  EXPECT_EQ(heard, 3);
  EXPECT_NEAR(s->normalizedValue(), 4.0f / 9.0f, 1e-6f);
  EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax.x, 4.0f / 9.0f, 1e-6f);
}

class SceneBindingTest : public testing::Test {
 protected:
  // Scene files name component types and methods as text, so both registrations must precede
  // LoadScene. GoogleTest builds a new fixture for each test, so they may run repeatedly in one
  // process. The asset root outlives the fixture, which is why the destructor puts it back.
  SceneBindingTest() {
    SK_REGISTER(Counter);
    SK_REGISTER(CounterMethods);
    Assets::SetRoot(SKIRMISH_ASSETS);
  }
  ~SceneBindingTest() override { Assets::SetRoot("assets"); }
  std::string Write(const std::string& name, const std::string& text) {
    return folder.Write(name + ".json", text);
  }
  // Members are destroyed in reverse order, so the engine goes before the folder that holds its
  // scene files.
  TestFolder folder{"sk-ui"};
  Engine engine;
  SceneManager& scenes = SceneManager::Get();
};

TEST_F(SceneBindingTest, SceneFileBindsButtonsAndSlidersToMethods) {
  const std::string scene = Write("Bound", R"({ "objects": [
    { "name": "Logic", "components": [ { "type": "Counter" } ] },
    { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "btn_Pause", "components": [
        { "type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [100, 40] },
        { "type": "Image", "color": "#ff8800", "sprite": "coin", "fillMethod": "radial360", "fillAmount": 0.5 },
        { "type": "Button", "onClick": [ { "object": "Logic", "component": "Counter", "method": "Count" },
                                         { "object": "Logic", "component": "Counter", "method": "GoTo", "argument": 3 } ] } ] },
      { "name": "txt_Title", "components": [ { "type": "Text", "text": "Paused", "alignment": "MiddleCenter", "fontSize": 40 } ] },
      { "name": "sldr", "components": [
        { "type": "Slider", "minValue": 1, "maxValue": 5, "value": 9,
          "onValueChanged": [ { "object": "Logic", "component": "Counter", "method": "Store" } ] } ] } ] } ] })");
  // An assertion rather than an expectation, because the lookups below dereference what they find
  // without checking.
  ASSERT_TRUE(scenes.LoadScene(scene)) << scenes.lastError()->what();
  auto* counter = engine.Find("Logic")->GetComponent<Counter>();
  auto* button = engine.FindPath("HUD/btn_Pause")->GetComponent<Button>();
  // One press runs both bound calls, Count without an argument and GoTo with the 3 from the file.
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(counter->lastScreen, 3);
  auto* image = engine.FindPath("HUD/btn_Pause")->GetComponent<Image>();
  EXPECT_EQ(image->fillMethod, ImageFillMethod::Radial360);
  EXPECT_FLOAT_EQ(image->color.g, 0x88 / 255.0f);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->name, "coin");
  EXPECT_EQ(engine.FindPath("HUD/txt_Title")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
  auto* slider = engine.FindPath("HUD/sldr")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value, 5) << "a stored value outside the range is clamped at load, silently";
  // Store has not run yet: clamping 9 to 5 during loading did not notify.
  EXPECT_FLOAT_EQ(counter->lastValue, -1);
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(counter->lastValue, 2.5f) << "a bound method without argument gets the slider's value";

  // The target goes away: the press is skipped with a log line, nothing crashes.
  engine.DestroyImmediate(engine.Find("Logic"));
  // Capturing starts after the object is destroyed, so the message found must come from the press
  // or later.
  LogCapture log;
  EXPECT_TRUE(button->Press());
  EXPECT_TRUE(log.Contains("\"Logic\" is gone"));
}

// `call` is pasted as JSON into the button's onClick list; `expected` is a fragment of the
// resulting error text.
struct BadBinding {
  const char* call;
  const char* expected;
};

// SceneBindingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadBindingTest : public SceneBindingTest, public testing::WithParamInterface<BadBinding> {};

TEST_P(BadBindingTest, RefusedWithTheLocationAndReason) {
  const std::string scene = Write("BadBinding", std::string(R"({ "objects": [
    { "name": "Logic", "components": [ { "type": "Counter" } ] },
    { "name": "btn", "components": [ { "type": "Button", "onClick": [ )") + GetParam().call + " ] } ] } ] }");
  EXPECT_FALSE(scenes.LoadScene(scene));
  ASSERT_TRUE(scenes.lastError().has_value());
  EXPECT_NE(std::string(scenes.lastError()->what()).find(GetParam().expected), std::string::npos) << scenes.lastError()->what();
}

// Each case spoils one part of a valid call. The path in the first counts from zero: second
// object, first component, first call.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadBindingTest,
    testing::Values(
        BadBinding{R"({ "object": "Logic", "component": "Counter", "method": "Explode" })",
                   "/objects/1/components/0/onClick/0/method: no method \"Explode\" of \"Counter\""},
        BadBinding{R"({ "object": "Nobody", "component": "Counter", "method": "Count" })", "names no object"},
        BadBinding{R"({ "object": "btn", "component": "Counter", "method": "Count" })", "object \"btn\" has no Counter"},
        BadBinding{R"({ "object": "Logic", "method": "Count" })", "needs \"component\""},
        BadBinding{R"({ "object": "Logic", "component": "Counter", "method": "Count", "argument": [1] })", "/argument"}));

TEST(WidgetTest, SpriteNamesMapToFilesAndMissingOnesDrawPlain) {
  Assets::SetRoot(SKIRMISH_ASSETS);
  // Normalised so that the text comparison does not depend on how the build spells the asset path.
  const std::string root = std::filesystem::path(SKIRMISH_ASSETS).lexically_normal().string();
  EXPECT_EQ(Sprite::PathOf("flag_01"), root + "/ui/flag_01.png");
  EXPECT_EQ(Sprite::PathOf("ads/banner_arena.png"), root + "/ads/banner_arena.png");
  LogCapture log;
  {
    // The inner block ends this engine before the next begins, while the log capture outside it
    // counts across both.
    Engine engine;
    // A missing sprite is still an object that can be dereferenced, with `found` false.
    SpriteRef missing = Sprite::Get("no_such_sprite");
    EXPECT_FALSE(missing->found);
    EXPECT_TRUE(log.Contains("no_such_sprite"));
    EXPECT_FALSE(Sprite::Get("../../etc/passwd")->found);
    EXPECT_EQ(Sprite::Get("no_such_sprite"), missing) << "looked up once";
  }
  Engine next;
  EXPECT_EQ(log.Count("no_such_sprite"), 1);
  Sprite::Get("no_such_sprite");
  EXPECT_EQ(log.Count("no_such_sprite"), 2) << "a new engine looks again";
  // No fixture restores the asset root here, so the test does it itself for those that follow.
  Assets::SetRoot("assets");
}
}  // namespace
