/*
 * Checks which addresses may leave the application, how a config file and its override combine,
 * and that a quit request lasts. Most address checks read the list of opened addresses, and the
 * last test instead runs a script found through PATH. The config tests write their files into the
 * fixture's temporary folder and capture the log to see why a value was turned down.
 */
#include "platform/services/Application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

class ApplicationTest : public testing::Test {
 protected:
  TempDataFolder data;
  Engine engine;
};

struct AddressCase {
  const char* address;
  bool opened;
};

TEST_F(ApplicationTest, OpensOnlyWebAndStoreAddresses) {
  // Schemes are matched without regard to case. The refused rows cover other schemes, web
  // addresses with no host, text with no scheme, and otherwise good addresses that hold a space or
  // a line break.
  const AddressCase cases[] = {
      {"https://skirmish.example.org/privacy", true},
      {"http://skirmish.example.org/more-games", true},
      {"HTTPS://Skirmish.Example.org/", true},
      {"market://details?id=org.skirmish.game", true},
      {"https://example.org/?a=1&b=$(touch%20x);c=`id`", true},  // odd but harmless: never reaches a shell
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;end", false},
      {"mailto:someone@example.org", false},
      {"ftp://example.org/file", false},
      {"https:", false},
      {"https://", false},
      {"https:example.org", false},
      {"//example.org", false},
      {"example.org", false},
      {"", false},
      {"; rm -rf ~", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nFake log line", false},
      {"-https://example.org", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The list keeps growing from row to row, so each row compares against the size just before
    // its own call.
    const size_t opened = Application::OpenedAddresses().size();
    LogCapture log;
    EXPECT_EQ(Application::OpenAddress(c.address), c.opened);
    if (c.opened) {
      ASSERT_EQ(Application::OpenedAddresses().size(), opened + 1);
      EXPECT_EQ(Application::OpenedAddresses().back(), c.address);
    } else {
      EXPECT_EQ(Application::OpenedAddresses().size(), opened);
      ASSERT_EQ(log.Count("Refused to open"), 1);
      // This matters for the row with a line break in its address: however the refusal words its
      // message, the break must not come through raw and start a second log line.
      for (const auto& line : log.Lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << "refusal forged a log line";
    }
  }
}

TEST_F(ApplicationTest, ConfigOverrideReplacesOnlyWhatItNamesAndBadValuesAreLogged) {
  std::string defaults = data.Write("app.json", R"({"productName": "Skirmish", "identifier": "org.skirmish.game"})");

  // The override path names a file that was not written, so the defaults must stand alone.
  Application::LoadConfig(SKIRMISH_ASSETS "/config/app.json", data.File("absent.json"));
  EXPECT_EQ(Application::productName(), "Skirmish");
  EXPECT_EQ(Application::StorePageAddress(), "market://details?id=" + Application::identifier());
  EXPECT_TRUE(Application::IsOpenableAddress(Application::StorePageAddress()));

  // One good and one bad value share a file: the number is rejected and the default name stays,
  // while the identifier beside it still takes effect.
  std::string over = data.Write("config.json", R"({"identifier": "org.skirmish.beta", "productName": 7})");
  {
    LogCapture log;
    Application::LoadConfig(defaults, over);
    EXPECT_TRUE(log.Contains("\"productName\" must be a non-empty string"));
  }
  EXPECT_EQ(Application::productName(), "Skirmish");
  EXPECT_EQ(Application::identifier(), "org.skirmish.beta");

  std::string broken = data.Write("broken.json", "{\"identifier\": ");
  {
    LogCapture log;
    Application::LoadConfig(defaults, broken);
    EXPECT_TRUE(log.Contains("is not valid JSON"));
  }
  // The identifier was org.skirmish.beta after the previous load. It returns to the default
  // because each load starts again from the defaults file, even when the override cannot be
  // parsed.
  EXPECT_EQ(Application::identifier(), "org.skirmish.game");
}

TEST_F(ApplicationTest, QuitRequestStaysSet) {
  EXPECT_FALSE(Application::QuitRequested());
  Application::Quit();
  // A second request must not toggle the first one off.
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_TRUE(engine.quitRequested());
}

// A stand-in xdg-open on PATH writes how many arguments it got and the first one: the address must
// arrive whole, as one argument, with nothing in it run by a shell.
TEST_F(ApplicationTest, DesktopOpenerGetsTheAddressAsOneArgument) {
  std::string bin = data.path.string() + "/bin";
  std::filesystem::create_directories(bin);
  std::string out = data.File("opened.txt");
  {
    // The inner block closes the stream, so the script is complete on disk before it is made
    // executable and run.
    std::ofstream script(bin + "/xdg-open");
    // The script writes to a .tmp name and then renames it. The wait below polls for the final
    // name, so it cannot pick up a half-written file.
    script << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" << out << ".tmp\"\nmv \"" << out << ".tmp\" \"" << out << "\"\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes in front so this xdg-open is found first, and the old entries stay so the
  // script can still find mv.
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

  const std::string address = "https://example.org/?q=$(touch%20" + data.path.string() + "/pwned)&x=`id`";
  Application::UseDesktopOpener(true);
  EXPECT_TRUE(Application::OpenAddress(address));

  // The opener runs detached; give it a bounded while to write its file.
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The environment belongs to the whole process, so the old PATH is put back for the tests that
  // follow.
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  // The leading 1 is the script's argument count; an address split at any point would raise it.
  EXPECT_EQ(text.str(), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(data.path.string() + "/pwned"));
}

}  // namespace
