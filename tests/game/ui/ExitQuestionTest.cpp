// "Yes" on the exit question ends the app. Quitting ends every scene singleton for the rest of the
// process, so this test has an executable of its own.
#include "game/ui/MenuTestSupport.h"
#include "platform/core/Log.h"

TEST_F(MenuTest, YesOnTheExitQuestionEndsTheApp) {
  OpenMenu();
  Input::TapKey(KeyCode::Escape);
  engine.Step();
  Settle();
  ASSERT_EQ(TextAt("UI Root/Popup/Frame/Description"), "Do you want to exit from game?");
  const int clicks = Clicks();
  Press("UI Root/Popup/Frame/Buttons/Button1");
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(Clicks(), clicks + 1);

  LogCapture log;
  EXPECT_EQ(UIManager::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("[Vur.Singleton] is already destroyed"));
}
