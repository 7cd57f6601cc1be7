// Screens, history and the exit question on the shipped menu scene, and the screen map rules on a
// small hand-built UI root.
#include "game/ui/UIManager.h"

#include <set>

#include "game/ads/AdsManager.h"
#include "game/ui/MenuTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
const char* kRoot = "UI Root";
// Takes a screen name or a longer path below the root, such as "MainMenu/btn_Play".
std::string ScreenPath(const std::string& screen) { return std::string(kRoot) + "/" + screen; }
}  // namespace

TEST_F(MenuTest, TheMenuStartsOnTheMainScreenWithEveryScreenAndThePopupFound) {
  OpenMenu();
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  // The map has a slot for each screen type, even where the scene has no such screen, so its size
  // alone does not prove that a screen was found. The loop checks the nine that exist, and Profile
  // stands for the empty slots.
  EXPECT_EQ(ui->screenRefs.size(), 15u) << "one entry per screen type";
  for (const char* name : {"MainMenu", "Settings", "WeaponSelection", "Store", "Loading", "EnvironmentSelection",
                           "ModeSelection", "LevelSelection", "TDMTeams"}) {
    SCOPED_TRACE(name);
    UIScreen* screen = Get<UIScreen>(ScreenPath(name));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ui->screenRefs[screen->screenID].Get(), screen);
    // Object names equal type names, which is what lets one list serve both as scene path and as
    // expected type.
    EXPECT_EQ(UIScreenTypeName(screen->screenID), name);
    // Only the main screen shows and takes touches at start.
    const bool main = screen->screenID == UIScreenType::MainMenu;
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, main ? 1.0f : 0.0f);
    EXPECT_EQ(screen->canvasGroup->blocksRaycasts, main);
  }
  EXPECT_TRUE(ui->screenRefs[UIScreenType::Profile].IsEmpty());
  ASSERT_TRUE(ui->popup);
  EXPECT_FALSE(At(ScreenPath("Fader"))->activeSelf());
  EXPECT_FALSE(TouchControls::pointerLocked());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
}

TEST_F(MenuTest, BackTwiceFromTheThirdScreenReturnsThroughTheSecondToTheFirstThenAsksToExit) {
  OpenMenu();
  Press(ScreenPath("MainMenu/btn_Play"));
  Settle();
  EXPECT_EQ(Active(), UIScreenType::WeaponSelection);
  Press(ScreenPath("WeaponSelection/WeaponStorePanel/btn_Play"));
  Settle();
  ASSERT_EQ(Active(), UIScreenType::EnvironmentSelection);
  // The history holds the screens that were left, oldest first. The active screen is not in it, so
  // EnvironmentSelection is absent here.
  EXPECT_EQ(ui->historyStack, (std::vector<UIScreenType>{UIScreenType::MainMenu, UIScreenType::WeaponSelection}));

  // The first back comes from the device's back key, the second from the screen's own button.
  Input::TapKey(KeyCode::Escape);
  // One frame lets the menu read the key and start going back; Settle then waits for the fades.
  engine.Step();
  Settle();
  EXPECT_EQ(Active(), UIScreenType::WeaponSelection);
  UIScreen* env = ui->screenRefs[UIScreenType::EnvironmentSelection].Get();
  // A screen that was left stays in the scene. Zero alpha hides it, and it must also stop blocking
  // touches, or it would cover the screen below.
  EXPECT_FLOAT_EQ(env->canvasGroup->alpha, 0.0f);
  EXPECT_FALSE(env->canvasGroup->blocksRaycasts);
  Press(ScreenPath("WeaponSelection/btn_Back"));
  Settle();
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  // Each back takes one entry off. With nothing left to return to, the next back key raises the
  // exit question instead.
  EXPECT_TRUE(ui->historyStack.empty());

  // The presses so far have already clicked, so the question's own click and pulse are measured
  // from here.
  const int clicksBefore = Clicks();
  const size_t vibrations = Vibrator::Calls().size();
  Input::TapKey(KeyCode::Escape);
  engine.Step();
  Settle();
  EXPECT_EQ(TextAt(ScreenPath("Popup/Frame/Header/TitleBar/Title")), "Confirmation");
  EXPECT_EQ(TextAt(ScreenPath("Popup/Frame/Description")), "Do you want to exit from game?");
  EXPECT_EQ(TextAt(ScreenPath("Popup/Frame/Buttons/Button1/Label")), "Yes");
  EXPECT_EQ(TextAt(ScreenPath("Popup/Frame/Buttons/Button2/Label")), "No");
  EXPECT_TRUE(At(ScreenPath("Fader"))->activeSelf());
  EXPECT_FLOAT_EQ(ui->popup->transform()->localScale().x, 1.0f);
  ASSERT_FALSE(Analytics::Events().empty());
  EXPECT_EQ(Analytics::Events().back().name, "Game_Exit_Button_Pressed");
  ASSERT_EQ(Vibrator::Calls().size(), vibrations + 1);
  EXPECT_EQ(Vibrator::Calls().back().milliseconds, Vibrator::kShortPulseMs);
  EXPECT_EQ(Clicks(), clicksBefore + 1);

  // "No" closes the question and the menu stays where it was.
  Press(ScreenPath("Popup/Frame/Buttons/Button2"));
  Settle();
  EXPECT_EQ(Clicks(), clicksBefore + 2);
  EXPECT_FLOAT_EQ(ui->popup->transform()->localScale().x, 0.0f);
  EXPECT_FALSE(At(ScreenPath("Fader"))->activeSelf());
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  EXPECT_FALSE(Application::QuitRequested());
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(MenuTest, GoingToTheActiveScreenPushesItOnlyWhileTheHistoryIsEmpty) {
  OpenMenu();
  // MainMenu is already active. The history is empty, so it is pushed anyway, and the second call
  // finds an entry and adds nothing.
  ui->GoToScreen(UIScreenType::MainMenu);
  Settle();
  EXPECT_EQ(ui->historyStack, (std::vector<UIScreenType>{UIScreenType::MainMenu}));
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  ui->GoToScreen(UIScreenType::MainMenu);
  Settle();
  EXPECT_EQ(ui->historyStack.size(), 1u);
}

TEST_F(MenuTest, OnlyTheModeScreensBackButtonShowsAnInterstitialAndItDoesOnEveryPress) {
  // A running ads manager whose interstitials load in a tenth of a second and close at once.
  SceneObject* adsObject = engine.CreateObject("AdsManager");
  // The manager and the network are set up before the menu opens, because the frames run
  // afterwards start the service and load the first ad with these settings.
  AdsManager* ads = adsObject->AddComponent<AdsManager>();
  ads->interstitialID = "menu-test-interstitial";
  LocalAdNetwork& network = engine.GetSystem<AdNetworkSystem>().network();
  network.SetUnitConfig(AdKind::Interstitial, {0.1f, 0.1f, 1.0f});
  network.SetOverlayPlay(LocalAdNetwork::OverlayPlay::CloseNow);
  LocalAdNetwork::Creative quick;
  quick.headline = "quick";
  quick.seconds = 0.2f;  // on screen long enough to be seen, closed by itself
  network.SetCreatives(AdKind::Interstitial, {quick});
  OpenMenu();
  engine.RunFrames(30);  // the service starts and the first interstitial loads

  // The watcher counts an overlay on the frame it appears, not on each frame it stays up. The last
  // state is kept outside the lambda, so an ad that spans two calls still counts once. Frames
  // stepped by Settle are not seen, so watch has to follow the press directly.
  int overlays = 0;
  bool up = false;
  auto watch = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      engine.Step();
      const auto overlay = network.CurrentOverlay();
      const bool now = overlay && overlay->kind == AdKind::Interstitial;
      if (now && !up) ++overlays;
      up = now;
    }
  };
  // Each ask either shows the loaded ad or, right after one was shown, starts the next load.
  auto asks = [&] {
    int loads = 0;
    for (const auto& r : network.Requests())
      if (r.kind == AdKind::Interstitial) ++loads;
    // Either outcome of an ask raises the sum by one. From one load and no overlay the sum is 1;
    // showing that ad makes it 2, and the ask after that starts a load and makes it 3. Counting
    // overlays alone would miss the asks that found no ad ready.
    return overlays + loads;
  };

  LogCapture log;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Goes there directly, so the back button is the one press in each round.
    ui->GoToScreen(UIScreenType::ModeSelection);
    Settle();
    // Taken after Settle and right before the press, so loads requested earlier do not count
    // towards it.
    const int before = asks();
    Press(ScreenPath("ModeSelection/btn_Back"));
    watch(60);
    EXPECT_EQ(asks(), before + 1);
    EXPECT_EQ(Active(), UIScreenType::MainMenu);
  }
  // The log line comes once per press whether the ask showed an ad or started a load, which gives
  // a second, independent count.
  EXPECT_EQ(log.Count("ads call"), 3);

  ui->GoToScreen(UIScreenType::EnvironmentSelection);
  Settle();
  const int before = asks();
  Press(ScreenPath("EnvironmentSelection/btn_Back"));
  watch(60);
  EXPECT_EQ(asks(), before) << "other screens' back buttons show no ad";
  EXPECT_EQ(log.Count("ads call"), 3);
}

TEST_F(MenuTest, AOneButtonPopupHidesItsSecondButtonAndTheNextTwoButtonPopupShowsBoth) {
  OpenMenu();
  const std::string buttons = ScreenPath("Popup/Frame/Buttons");
  // The popup's actions hold these by reference, so they are declared ahead of every ShowPopup and
  // outlive the last press.
  int ok = 0, yes = 0, no = 0;
  ui->ShowPopup(UIPopupType::OneButtonPopup, "Store", "Not enough coins", {{"OK", [&] { ++ok; }}});
  Settle();
  EXPECT_EQ(TextAt(ScreenPath("Popup/Frame/Header/TitleBar/Title")), "Store");
  EXPECT_EQ(TextAt(buttons + "/Button1/Label"), "OK");
  EXPECT_TRUE(At(buttons + "/Button1")->activeSelf());
  EXPECT_FALSE(At(buttons + "/Button2")->activeSelf());
  Press(buttons + "/Button1");
  EXPECT_EQ(ok, 1);
  EXPECT_FLOAT_EQ(ui->popup->transform()->localScale().x, 1.0f) << "a popup button never closes the popup itself";

  // Shown over the first popup without dismissing it, so the title, the actions and the hidden
  // second button all have to be replaced by this call.
  ui->ShowPopup(UIPopupType::TwoButtonPopup, "Buy", "Buy the M4?", {{"Yes", [&] { ++yes; }}, {"No", [&] { ++no; }}});
  Settle();
  EXPECT_TRUE(At(buttons + "/Button1")->activeSelf());
  EXPECT_TRUE(At(buttons + "/Button2")->activeSelf());
  EXPECT_EQ(TextAt(buttons + "/Button2/Label"), "No");
  Press(buttons + "/Button1");
  Press(buttons + "/Button2");
  EXPECT_EQ(ok, 1) << "the earlier popup's action is gone";
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);

  // With no actions the whole button holder is hidden, not the buttons one by one.
  ui->ShowPopup(UIPopupType::LoadingPopup, "Please wait", "Loading the video", {});
  Settle();
  EXPECT_FALSE(At(buttons)->activeSelf());
  // No frame runs before the check, so the reset must happen inside ShowPopup itself.
  ui->ShowPopup(UIPopupType::OneButtonPopup, "Done", "Video watched", {{"OK", [&] { ++ok; }}});
  EXPECT_TRUE(At(buttons)->activeSelf()) << "every show first resets the popup";
}

TEST_F(MenuTest, ADismissedPopupShrinksAwayAndLosesItsActionsOnlyOnceItHasShrunk) {
  OpenMenu();
  const std::string button1 = ScreenPath("Popup/Frame/Buttons/Button1");
  int pressed = 0;
  ui->ShowPopup(UIPopupType::OneButtonPopup, "Hello", "Text", {{"OK", [&] { ++pressed; }}});
  // A single frame, so the dismissal arrives while the popup is still growing. The fader goes off
  // at once, but the popup needs frames to shrink.
  engine.Step();
  ui->DismissPopup();
  EXPECT_FALSE(At(ScreenPath("Fader"))->activeSelf());
  engine.Step();
  const float shrinking = ui->popup->transform()->localScale().x;
  EXPECT_GT(shrinking, 0.0f);
  EXPECT_LT(shrinking, 1.0f);
  EXPECT_FLOAT_EQ(ui->popup->canvasGroup->alpha, shrinking) << "the popup fades as it shrinks";
  // The actions are dropped at the end of the shrinking, so a press during it still counts.
  Press(button1);
  EXPECT_EQ(pressed, 1) << "still wired while it shrinks";
  Settle();
  EXPECT_FLOAT_EQ(ui->popup->transform()->localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(ui->popup->canvasGroup->alpha, 0.0f);
  // Called on the button itself because the fixture's Press fails the test when a button refuses.
  // Here a refusal is fine as long as the action does not run.
  Get<Button>(button1)->Press();
  EXPECT_EQ(pressed, 1);
}

TEST_F(MenuTest, APopupSlidesInFromARandomSideOfTheCanvas) {
  OpenMenu();
  RectTransform* rect = Get<RectTransform>(ScreenPath("Popup/Frame"));
  std::set<PopupInEffects> sides;
  // With four equally likely sides, 24 rounds miss a given one about once in a thousand (0.75 to
  // the power 24), and the fixture seeds the random numbers, so the draws repeat from run to run.
  for (int i = 0; i < 24; ++i) {
    ui->ShowPopup(UIPopupType::OneButtonPopup, "T", "D", {{"OK", [] {}}});
    const Vec2 size = Get<Canvas>(kRoot)->size();
    const PopupInEffects side = ui->popup->lastInEffect();
    sides.insert(side);
    const Vec3 start = ui->popup->uiCom->startPos;
    // The start lies one full canvas width or height from the middle, with y pointing up. On a
    // canvas of 1920 by 1080, Left starts at (-1920, 0) and Top at (0, 1080).
    const Vec3 expected = side == PopupInEffects::Left    ? Vec3(-size.x, 0, 0)
                          : side == PopupInEffects::Right ? Vec3(size.x, 0, 0)
                          : side == PopupInEffects::Top   ? Vec3(0, size.y, 0)
                                                          : Vec3(0, -size.y, 0);
    EXPECT_EQ(start, expected);
    // Checked before any frame, so ShowPopup must place the frame at its start itself, or it would
    // flash in the middle first.
    EXPECT_EQ(rect->anchoredPosition, Vec2(start.x, start.y)) << "the slide starts off the canvas";
    engine.RunFrames(40);
    EXPECT_EQ(rect->anchoredPosition, Vec2(0, 0)) << "and ends in the middle";
    // Closed completely in each round, so the next slide does not begin during the shrinking of
    // this one.
    ui->DismissPopup();
    Settle();
  }
  EXPECT_EQ(sides.size(), 4u);
}

TEST_F(MenuTest, CheckIsFromGamePlayOpensTheModeScreenOnceAndClearsTheValue) {
  OpenMenu();
  // With the value unset the call must leave the menu alone. After it is set to 1, the call opens
  // the mode screen and writes 0, so a later visit to the menu starts on the main screen again.
  ui->CheckIsFromGamePlay();
  Settle();
  EXPECT_EQ(Active(), UIScreenType::MainMenu);
  GameConfiguration::SetintegerGameValue(GameConfiguration::fromGameplayKey, 1);
  ui->CheckIsFromGamePlay();
  Settle();
  EXPECT_EQ(Active(), UIScreenType::ModeSelection);
  EXPECT_EQ(Stored(GameConfiguration::fromGameplayKey), 0);
}

// ---------------------------------------------------------------- the screen map on a small root

namespace {
// Builds its UI root from code, without the shipped scene or a data folder, so a test can leave
// out screens the real menu always has. The in-memory store keeps it away from stored settings.
class ScreenMapTest : public ::testing::Test {
 protected:
  ScreenMapTest() { Prefs::SetCurrent(Prefs::OpenInMemory()); }

  // The group's alpha and the screen's visibility flag are set to match. The ID and the flag are
  // filled in after the component is added, so callers add screens inside a construction block and
  // before the manager's first frame.
  UIScreen* AddScreen(SceneObject* root, UIScreenType id, bool visible) {
    SceneObject* o = engine.CreateObject(UIScreenTypeName(id));
    o->transform()->SetParent(root->transform());
    o->AddComponent<PanelGroup>()->alpha = visible ? 1.0f : 0.0f;
    UIScreen* s = o->AddComponent<UIScreen>();
    s->screenID = id;
    s->visibility = visible;
    return s;
  }

  Engine engine;
};
}  // namespace

TEST_F(ScreenMapTest, TheFirstVisibleScreenInTypeOrderIsActiveAndAMissingScreenOnlyLogs) {
  engine.BeginConstruction();
  SceneObject* root = engine.CreateObject("UI Root");
  // Store is added first and is visible too, yet Settings must win: the type order decides, not
  // the order of the children.
  AddScreen(root, UIScreenType::Store, true);
  AddScreen(root, UIScreenType::MainMenu, false);
  UIScreen* settings = AddScreen(root, UIScreenType::Settings, true);
  UIManager* ui = root->AddComponent<UIManager>();
  engine.EndConstruction();
  engine.Step();

  EXPECT_EQ(ui->GetActiveScreen(), settings) << "MainMenu starts hidden, so Settings is the first visible";
  LogCapture log;
  ui->GoToScreen(UIScreenType::Loading);
  // Many frames run so that a complaint repeated on each frame would push the count above 1.
  engine.RunFrames(60);
  EXPECT_EQ(log.Count("Loading screen is missing from the UI Root"), 1);
  EXPECT_EQ(ui->GetActiveScreen(), settings) << "the old screen stays active";
}

TEST_F(ScreenMapTest, ARootWithFewerThanTwoChildrenRegistersNothing) {
  engine.BeginConstruction();
  SceneObject* root = engine.CreateObject("UI Root");
  // The lone screen is visible and of a valid type, so the number of children is the one reason it
  // is not registered.
  AddScreen(root, UIScreenType::MainMenu, true);
  UIManager* ui = root->AddComponent<UIManager>();
  engine.EndConstruction();
  engine.Step();

  EXPECT_EQ(ui->GetActiveScreen(), nullptr);
  // The slots exist even when nothing was registered; they are just empty, and a move to one ends
  // in the log line below.
  EXPECT_EQ(ui->screenRefs.size(), 15u);
  LogCapture log;
  ui->GoToScreen(UIScreenType::MainMenu);
  EXPECT_TRUE(log.Contains("MainMenu screen is missing from the UI Root"));
  // A move that fails must not push anything, or a later back would have an entry for a step that
  // never happened.
  EXPECT_TRUE(ui->historyStack.empty());
}
