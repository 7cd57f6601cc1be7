// Every service is the running engine's: what one engine did with the application, the vibration
// motor, analytics and the ads is gone in the next one, which starts as a fresh game would.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/services/AdNetworkSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/Vibrator.h"

namespace {

TEST(ServicesPerEngineTest, ANewEngineStartsWithNoneOfTheLastOnesServiceState) {
  TempDataFolder data;
  Assets::SetRoot(SKIRMISH_ASSETS);
  int rumbles = 0;
  {
    Engine first;
    Application::LoadConfig(SKIRMISH_ASSETS "/config/app.json",
                            data.Write("config.json", R"({"productName": "Other", "identifier": "org.other"})"));
    Application::OpenAddress("https://skirmish.example.org/");
    Application::Quit();
    Vibrator::SetRumbleHook([&](long) { ++rumbles; });
    Vibrator::Vibrate(30);
    Analytics::WriteToFile(false);
    Analytics::LogEvent("Game_Paused");
    AdNetworkSystem::SetOverlayPlay(AdNetworkSystem::OverlayPlay::Manual);
    first.GetSystem<AdNetworkSystem>();
    ASSERT_NE(AdClient::Current(), nullptr);
    ASSERT_EQ(Application::productName(), "Other");
  }
  Engine second;
  EXPECT_EQ(Application::productName(), "Skirmish");
  EXPECT_EQ(Application::identifier(), "org.skirmish.game");
  EXPECT_TRUE(Application::OpenedAddresses().empty());
  EXPECT_FALSE(Application::QuitRequested());
  EXPECT_TRUE(Vibrator::Calls().empty());
  Vibrator::Vibrate(30);
  EXPECT_EQ(rumbles, 1) << "the last engine's rumble hook is not called";
  EXPECT_TRUE(Analytics::Events().empty());
  EXPECT_EQ(AdClient::Current(), nullptr);
  EXPECT_EQ(AdNetworkSystem::overlayPlay(), AdNetworkSystem::OverlayPlay::WatchToEnd);
}

}  // namespace
