// Presses on the ads in the engine: the close button of a full-screen ad closes it only once it is
// there, nothing under an ad reaches the UI, a rewarded video pays only when watched to the end,
// and banners sit at their placement and take the presses on themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "kit/InputState.h"
#include "kit/ScriptRunner.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/AdLayout.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiTestScene.h"

namespace {

using OverlayPlay = LocalAdNetwork::OverlayPlay;

// The length is what the tests reckon with: an interstitial can be closed after it, and a rewarded
// video pays once it has run.
LocalAdNetwork::Creative Lasting(float seconds) {
  LocalAdNetwork::Creative c;
  c.picture = "ads/test.png";
  c.seconds = seconds;
  c.reward = {"coins", 1};
  return c;
}

enum class Device { Mouse, Finger };

// The fixture counts both outcomes of a press: behindPresses rises when it gets past an ad to the
// button below, closed when an ad shown through ShowOverlay reports its end. Interstitials last 2
// seconds and rewarded videos 10.
class AdPressTest : public testing::Test {
 protected:
  AdPressTest() {
    AdNetworkSystem::SetOverlayPlay(OverlayPlay::Manual);  // as a window sets it
    ads = &ui.engine.GetSystem<AdNetworkSystem>();
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) network().SetUnitConfig(k, {0, 0, 1});
    network().SetCreatives(AdKind::Interstitial, {Lasting(2)});
    network().SetCreatives(AdKind::Rewarded, {Lasting(10)});
  }

  LocalAdNetwork& network() { return ads->network(); }

  // Loading and showing each take effect in an engine step, hence a Step after both. A failed
  // ASSERT here leaves only this helper, and the calling test carries on.
  template <class Unit>
  void ShowOverlay(Unit& unit) {
    unit.onClosed = [this] { ++closed; };
    unit.Load(AdRequest());
    ui.engine.Step();
    ASSERT_TRUE(unit.IsLoaded());
    unit.Show();
    ui.engine.Step();
    ASSERT_TRUE(network().CurrentOverlay());
  }

  // A press and its release, as the window feeds them: the raw pointer and the UI for the mouse,
  // the UI alone for a finger. Each half is followed by one engine step.
  void Press(Device device, Vec2 at) {
    UiEventSystem& events = UiEventSystem::Get();
    if (device == Device::Mouse) {
      Input::MovePointer(at);
      Input::PressPointer(PointerButton::Left);
      events.PointerDown(at, 0);
    } else {
      // A finger has its own pointer id, 1000 against the mouse's 0, and leaves Input untouched.
      events.PointerDown(at, 1000);
    }
    ui.engine.Step();
    // Read between press and release, which lets a test tell an ad that closed on the press from
    // one that closed on the release.
    overlayAfterPress = network().CurrentOverlay().has_value();
    if (device == Device::Mouse) {
      Input::ReleasePointer(PointerButton::Left);
      events.PointerUp(at, 0);
    } else {
      events.PointerUp(at, 1000);
    }
    ui.engine.Step();
  }

  void Run(float seconds) {
    // Steps are 60 to the second, so 2.5 seconds make 150. Adding 0.5 before the cast rounds to
    // the nearest count, where a product just under a whole number would otherwise lose a step.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) ui.engine.Step();
  }

  Vec2 CloseButton() const { return AdLayout::Overlay(Canvas::ScreenSize()).closeButton.center(); }

  TempDataFolder data;
  // Must stay ahead of behind, whose initialiser calls ui.AddButton: members are built in the
  // order of declaration.
  UiTestScene ui;
  AdNetworkSystem* ads = nullptr;
  int behindPresses = 0;
  // A button over the whole screen: any press that gets past an ad lands on it.
  Button* behind = ui.AddButton("Behind", nullptr, {0, 0}, {1280, 720}, &behindPresses);
  int closed = 0;
  bool overlayAfterPress = false;
};

class AdCloseButtonTest : public AdPressTest, public testing::WithParamInterface<Device> {};

TEST_P(AdCloseButtonTest, ClosesTheInterstitialOnlyOnceItIsThereAndOnTheFrameOfThePress) {
  auto ad = network().MakeInterstitial("unit-i");
  ShowOverlay(*ad);

  Press(GetParam(), CloseButton());
  EXPECT_TRUE(network().CurrentOverlay()) << "the countdown shows where the close button will be";

  Run(2.5f);
  ASSERT_TRUE(network().CurrentOverlay()) << "in Manual the ad waits for the player after its countdown";
  EXPECT_TRUE(network().CurrentOverlay()->canClose);

  Press(GetParam(), {640, 360});
  EXPECT_TRUE(network().CurrentOverlay()) << "only the close button closes";
  EXPECT_EQ(closed, 0);

  // The press closes the ad, so the release arrives with nothing over the button. It still must
  // not fire, because the press did not begin there.
  Press(GetParam(), CloseButton());
  EXPECT_FALSE(overlayAfterPress) << "closed in the step that saw the press";
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(behindPresses, 0) << "no press under the ad reached the button behind it";

  Press(GetParam(), {640, 360});
  EXPECT_EQ(behindPresses, 1) << "with the ad gone, the same press works again";
  EXPECT_EQ(closed, 1);
}

INSTANTIATE_TEST_SUITE_P(MouseAndFinger, AdCloseButtonTest, testing::Values(Device::Mouse, Device::Finger),
                         [](const auto& info) { return info.param == Device::Mouse ? "Mouse" : "Finger"; });

// The press begins on the bare button and the ad comes up before the release, so the ad has to
// cancel a press already under way.
TEST_F(AdPressTest, AButtonHeldWhenAnAdComesUpDoesNotFireWhenLetGo) {
  auto ad = network().MakeInterstitial("unit-i");
  ad->Load(AdRequest());
  ui.engine.Step();
  UiEventSystem& events = UiEventSystem::Get();
  events.PointerDown({200, 200}, 0);
  ad->Show();
  ui.engine.Step();
  events.PointerUp({200, 200}, 0);
  EXPECT_EQ(behindPresses, 0);
  EXPECT_FALSE(behind->isPressed);
  EXPECT_TRUE(events.IsCovered({5, 5})) << "the game must not shoot through an ad either";
}

TEST_F(AdPressTest, TheCloseClickAndTheKeysDoNotReachThePlayerUnderAnAd) {
  InputState* player = ui.engine.CreateObject("Player")->AddComponent<InputState>();
  auto ad = network().MakeInterstitial("unit-i");
  ShowOverlay(*ad);
  Input::MovePointer(CloseButton());
  Input::PressPointer(PointerButton::Left);
  // W stays down until the end of the test, so moveY turning to 1 after the ad needs no new key
  // press.
  Input::PressKey(KeyCode::W);
  ui.engine.Step();
  EXPECT_FALSE(player->fireHold) << "clicking the ad fired the gun";
  EXPECT_EQ(player->moveY, 0.0f);
  Input::ReleasePointer(PointerButton::Left);

  Run(2.5f);
  Press(Device::Mouse, CloseButton());
  ASSERT_FALSE(network().CurrentOverlay());
  Input::PressPointer(PointerButton::Left);
  ui.engine.Step();
  EXPECT_TRUE(player->fireHold) << "with the ad gone the mouse fires again";
  EXPECT_EQ(player->moveY, 1.0f);
  Input::ReleasePointer(PointerButton::Left);
  Input::ReleaseKey(KeyCode::W);
}

TEST_F(AdPressTest, UnderAFullScreenAdGameTimeStandsStillAndControlsAreDropped) {
  InputState* player = ui.engine.CreateObject("Player")->AddComponent<InputState>();
  int scriptPresses = 0;
  ui.AddButton("Scripted", nullptr, {0, 0}, {100, 100}, &scriptPresses);
  Time::SetTimeScale(0.5f);  // the ad's clock is the step's, whatever the game's scale
  auto ad = network().MakeInterstitial("unit-i");
  ShowOverlay(*ad);
  const double gameTime = Time::timeAsDouble();
  std::string error;
  // The script's clock follows the steps and not game time. One step, 120 from Run and two from
  // Press make 123, or 2.05 seconds, by which time the ad is gone. The 60 steps after that reach
  // 3.05, so the press due at 3 comes after the ad and the one at 0 under it.
  auto script = ScriptRunner::Parse("0 press Canvas/Scripted\n3 press Canvas/Scripted\n", "t.script", error);
  ASSERT_TRUE(script) << error;
  ui.engine.GetSystem<ScriptRunner>().Run(std::move(*script), "t.script");
  // What a script, the autopilot or a controller writes while the ad is up.
  InputState::Current().fire = true;
  // A held control such as fire returns once the ad is gone, while jump and lookX count for one
  // moment and are lost.
  InputState::Current().jump = true;
  InputState::Current().lookX = 30;
  ui.engine.Step();
  EXPECT_TRUE(Time::held());
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // The scale reads 0 while time is held, and the 0.5 set above is kept aside for the end of the
  // ad.
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(player->fireHold);
  EXPECT_FALSE(player->jumpPress);
  EXPECT_EQ(player->lookX, 0.0f);
  EXPECT_EQ(scriptPresses, 0) << "a scripted press under the ad reached the button beneath";

  Run(2.0f);  // after two seconds of steps a two-second ad can close, although the game runs at half speed
  EXPECT_EQ(Time::timeAsDouble(), gameTime) << "game time ran under the ad";
  Press(Device::Mouse, CloseButton());
  ASSERT_FALSE(network().CurrentOverlay());
  EXPECT_FALSE(Time::held());
  EXPECT_EQ(Time::timeScale(), 0.5f) << "the game's own time scale comes back";
  EXPECT_GT(Time::timeAsDouble(), gameTime);
  EXPECT_TRUE(player->fireHold) << "a control still held after the ad reaches the game again";
  EXPECT_FALSE(player->jumpPress) << "a press made under the ad is dropped, not kept for later";
  EXPECT_EQ(player->lookX, 0.0f);
  Run(1.0f);
  EXPECT_EQ(scriptPresses, 1) << "the press due after the ad reaches the game, the one under it never does";
  Time::SetTimeScale(1);
}

// closeAfter is in seconds against a 10-second video: 3 leaves it early, 11 lets it end.
struct RewardCase {
  const char* name;
  float closeAfter;
  int rewards;
};

TEST_F(AdPressTest, RewardedVideoPaysOnceWhenWatchedToTheEndAndNothingWhenClosedEarly) {
  const RewardCase cases[] = {{"closed early", 3, 0}, {"watched to the end", 11, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closed = 0;
    int rewards = 0;
    auto ad = network().MakeRewarded("unit-r");
    ad->onRewardEarned = [&](const AdReward&) { ++rewards; };
    ShowOverlay(*ad);
    EXPECT_TRUE(network().CurrentOverlay()->canClose) << "a rewarded video can always be left";
    Run(c.closeAfter);
    Press(Device::Finger, CloseButton());
    EXPECT_FALSE(network().CurrentOverlay());
    // Longer than the whole video, so a reward paid late or a second time would be counted.
    Run(12);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(closed, 1);
  }
  EXPECT_EQ(behindPresses, 0);
}

struct BannerCase {
  Vec2 screen;
  BannerPlace place;
  UiRect expected;
};

// Sizes scale with the screen against 1280x720. At 1920x1080 the factor is 1.5, so 320x50 becomes
// 480x75, centred at (1920 - 480) / 2 = 720, and the bottom place starts at 1080 - 75 = 1005.
TEST(AdLayoutTest, BannersSitCentredAtTheTopOrBottomScaledFromTheReferenceScreen) {
  const BannerCase cases[] = {
      {{1280, 720}, BannerPlace::Top, {480, 0, 320, 50}},
      {{1280, 720}, BannerPlace::Bottom, {480, 670, 320, 50}},
      {{1920, 1080}, BannerPlace::Top, {720, 0, 480, 75}},
      {{1920, 1080}, BannerPlace::Bottom, {720, 1005, 480, 75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << (c.place == BannerPlace::Top ? " top" : " bottom"));
    UiRect r = AdLayout::Banner(BannerSize::Standard(), {c.place}, c.screen);
    EXPECT_NEAR(r.x, c.expected.x, 0.01f);
    EXPECT_NEAR(r.y, c.expected.y, 0.01f);
    EXPECT_NEAR(r.width, c.expected.width, 0.01f);
    EXPECT_NEAR(r.height, c.expected.height, 0.01f);
  }
  // 2000 is cut to 1280, a factor of 0.64, and the height shrinks with it from 100 to 64, which
  // puts the top at 720 - 64 = 656.
  UiRect wide = AdLayout::Banner({2000, 100}, {BannerPlace::Bottom}, {1280, 720});
  EXPECT_FLOAT_EQ(wide.width, 1280) << "a banner never runs off the screen";
  EXPECT_FLOAT_EQ(wide.height, 64);
  EXPECT_FLOAT_EQ(wide.y, 656);
}

TEST_F(AdPressTest, ABannerSwallowsPressesOnItselfOnly) {
  // At this size the banner spans x 720 to 1200 and y 1005 to 1080, so (960, 1040) lies on it and
  // (960, 990) is 15 pixels above.
  Canvas::SetScreenSize({1920, 1080});
  auto banner = network().MakeBanner("unit-b", BannerSize::Standard(), {BannerPlace::Bottom});
  banner->Load(AdRequest());
  ui.engine.Step();
  // Loading alone makes a banner visible, without a call to Show.
  ASSERT_EQ(network().VisibleBanners().size(), 1u);
  for (Device d : {Device::Mouse, Device::Finger}) Press(d, {960, 1040});
  EXPECT_EQ(behindPresses, 0);
  EXPECT_TRUE(UiEventSystem::Get().IsCovered({960, 1040}));
  Press(Device::Finger, {960, 990});
  EXPECT_EQ(behindPresses, 1) << "just above the banner the UI takes the press";
  banner->Hide();
  Press(Device::Mouse, {960, 1040});
  EXPECT_EQ(behindPresses, 2) << "a hidden banner takes nothing";
}

}  // namespace
