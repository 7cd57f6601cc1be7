// The scene singleton: lookup after a scene change, the creation-time registration, the object it
// makes when there is none, and the guard after the application quits.
#include <gtest/gtest.h>

#include "game/foundation/FoundationTest.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/TypeName.h"
#include "platform/core/Log.h"

namespace foundation_test {

/// Only the quitting tests use it.
class QuittingController : public Singleton<QuittingController> {};

namespace {

using SingletonTest = FoundationTest;

// Follows one controller type through two scenes. SceneController has its own creation step, which
// registers it without keeping its object, so each load replaces the instance; KeptController
// below shows the opposite case.
TEST_F(SingletonTest, AfterASceneChangeInstanceIsTheNewScenesController) {
  ASSERT_TRUE(scenes.LoadScene("Main"));
  EXPECT_TRUE(SceneController::HasInstance()) << "held from its creation step, before any Instance call";
  SceneController* menu = SceneController::Instance();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->gameObject()->name, "UIManager");
  EXPECT_NE(menu->gameObject()->sceneId(), 0) << "a controller with its own creation step is not kept";

  ASSERT_TRUE(scenes.LoadScene("GamePlay1"));
  // The old pointer is only compared as an address, never followed, since its object went with the
  // menu scene.
  EXPECT_NE(SceneController::Instance(), menu) << "the menu's controller went with its scene";
  SceneController* gameplay = SceneController::Instance();
  ASSERT_NE(gameplay, nullptr);
  EXPECT_EQ(gameplay->gameObject()->name, "GamePlayController");
  EXPECT_TRUE(SceneController::HasInstance());

  Destroy(gameplay->gameObject());
  // The destruction is complete after this step. Instance() is not called again afterwards,
  // because it would make a new object and hide the state being checked.
  engine.Step();
  EXPECT_TRUE(SceneController::IsDestroyed()) << "a destroyed controller is no instance";
  EXPECT_FALSE(SceneController::HasInstance());
}

// KeptController relies on the base class's creation step: the first one to be created registers
// itself and moves to scene id 0. One created later finds the place taken and stays an ordinary
// object of its scene.
TEST_F(SingletonTest, BaseRegistrationHoldsTheFirstAndKeepsItAcrossLoads) {
  ASSERT_TRUE(scenes.LoadScene("Main"));
  EXPECT_TRUE(KeptController::HasInstance()) << "registered when created, before any Instance call";
  KeptController* first = KeptController::Instance();
  EXPECT_EQ(first->gameObject()->name, "Music");
  EXPECT_EQ(first->gameObject()->sceneId(), 0);

  ASSERT_TRUE(scenes.LoadScene("GamePlay1"));
  EXPECT_EQ(KeptController::Instance(), first);
  SceneObject* second = engine.Find("Second Music");
  ASSERT_NE(second, nullptr) << "a second controller is left alone, not destroyed";
  EXPECT_NE(second->sceneId(), 0) << "and not kept";
}

TEST_F(SingletonTest, InstanceMakesAnObjectNamedAfterTheTypeWhenNoneIsActive) {
  // An inactive controller does not count.
  SceneObject* hidden = engine.CreateObject("Hidden");
  hidden->AddComponent<SceneController>();
  // The controller is added while its object is active and switched off afterwards, so Instance()
  // has a candidate it must pass over.
  hidden->SetActive(false);

  SceneController* made = SceneController::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name, "SceneController") << "the short name, without namespace";
  EXPECT_NE(made->gameObject(), hidden);
  // The second call must return the object made by the first instead of making another.
  EXPECT_EQ(SceneController::Instance(), made);

  KeptController* kept = KeptController::Instance();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->gameObject()->name, "KeptController");
  EXPECT_EQ(kept->gameObject()->sceneId(), 0) << "its creation step ran and kept it";
  EXPECT_EQ(KeptController::Instance(), kept);
}

TEST_F(SingletonTest, AfterQuittingInstanceLogsOnEveryCallAndGivesNone) {
  engine.CreateObject("QuittingController")->AddComponent<QuittingController>();
  // Quitting closes access to the instance but destroys nothing, so the object can still be found
  // at the end of the test.
  engine.Quit();

  LogCapture log;
  EXPECT_EQ(QuittingController::Instance(), nullptr);
  EXPECT_EQ(QuittingController::Instance(), nullptr);
  const std::string line =
      "foundation_test::QuittingController [Vur.Singleton] is already destroyed. Returning null. Please check "
      "HasInstance first before accessing instance in destructor.";
  EXPECT_EQ(log.Count(line), 2);
  // Two calls, two lines: the message is neither limited to the first call nor joined by other
  // output.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_FALSE(QuittingController::HasInstance());
  EXPECT_TRUE(QuittingController::IsDestroyed());
  EXPECT_NE(engine.Find("QuittingController"), nullptr) << "the object itself lives on";
  EXPECT_EQ(engine.FindObjectsOfType<QuittingController>().size(), 1u) << "and no new one is made";
}

TEST(SingletonEnginesTest, ANewEngineHoldsNothingAndIsNotQuitting) {
  {
    // The inner block destroys the first engine before the second is built, so whatever the
    // singleton still remembered would show up in the second.
    Engine first;
    first.CreateObject("QuittingController")->AddComponent<QuittingController>();
    EXPECT_TRUE(QuittingController::HasInstance());
    first.Quit();
    LogCapture log;
    EXPECT_EQ(QuittingController::Instance(), nullptr);
  }
  Engine second;
  // True simply because nothing is registered yet; unlike after quitting, the next Instance() call
  // is free to make an object.
  EXPECT_TRUE(QuittingController::IsDestroyed()) << "nothing is held over from the first engine";
  QuittingController* made = QuittingController::Instance();
  ASSERT_NE(made, nullptr) << "the first engine's quitting does not shut the second one's Instance";
  EXPECT_EQ(made->gameObject()->name, "QuittingController");
}

TEST(TypeNameTest, FullAndShortNames) {
  EXPECT_EQ(TypeNameOf<QuittingController>(), "foundation_test::QuittingController");
  EXPECT_EQ(TypeNameOf<Singleton<QuittingController>>(), "Singleton<foundation_test::QuittingController>");

  // The cut comes after the last "::" outside the angle brackets. In "ns::Holder<ns::Item>" that
  // is the one before Holder; cutting at the very last one would leave "Item>".
  const std::pair<const char*, const char*> shortNames[] = {
      {"GamePlayController", "GamePlayController"},
      {"game::ui::UIManager", "UIManager"},
      {"(anonymous namespace)::Probe", "Probe"},
      {"ns::Holder<ns::Item>", "Holder<ns::Item>"},
      {"Outer::Inner<std::map<int, ns::X> >", "Inner<std::map<int, ns::X> >"},
  };
  for (auto [full, shortName] : shortNames) EXPECT_EQ(ShortTypeName(full), shortName) << full;
}

}  // namespace
}  // namespace foundation_test
