// Settings files of JSON: an object comes back; anything else is nothing and one warning that
// names the file, the problem and what the game uses instead.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/SettingsFile.h"
#include "support/TestFolder.h"

namespace {
struct SettingsCase {
  const char* what;
  const char* text;  // nullptr: no file; "{folder}": a folder in its place; "{big}": over the size limit
  SettingsFileUse use;
  const char* warning;  // nullptr: none
};

TEST(SettingsFileTest, ReadsOneObjectAndWarnsOnceOtherwise) {
  const SettingsCase cases[] = {
      {"an object", R"({"fillRate": 0.5})", SettingsFileUse::Required, nullptr},
      {"a missing override", nullptr, SettingsFileUse::Optional, nullptr},
      {"a missing shipped file", nullptr, SettingsFileUse::Required, "cannot be read (there is no such file); the defaults"},
      {"a folder", "{folder}", SettingsFileUse::Optional, "is a folder, not a file; the defaults"},
      {"cut short", R"({"fillRate": )", SettingsFileUse::Optional, "is not valid JSON ("},
      {"a list", "[1, 2]", SettingsFileUse::Optional, "must hold one JSON object; the defaults"},
      {"too large", "{big}", SettingsFileUse::Optional, "is larger than 1048576 bytes; the defaults"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder("sk-settings");
    std::string file = folder.File("adnetwork.json");
    const std::string text = c.text ? c.text : "";
    if (text == "{big}") folder.Write("adnetwork.json", "{\"a\": \"" + std::string(kMaxSettingsFileBytes, 'x') + "\"}");
    else if (text == "{folder}") std::filesystem::create_directories(file);
    else if (c.text) folder.Write("adnetwork.json", text);
    LogCapture log;
    auto doc = ReadSettingsFile(file, c.use, "the defaults are used");
    EXPECT_EQ(doc.has_value(), c.warning == nullptr && c.text != nullptr);
    if (doc) {
      EXPECT_EQ(doc->at("fillRate"), 0.5);
    }
    if (c.warning) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find(file + " "), std::string::npos) << log.Lines()[0];
      EXPECT_NE(log.Lines()[0].find(c.warning), std::string::npos) << log.Lines()[0];
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}
}  // namespace
