// Hostile scene, template and build list files, run through the executable: each is refused with
// the file, the JSON location and the reason; a run exits 2 and the scene check does not say "ok".
// Also: a template refused while the game runs ends the run as a refused scene does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/RunSkirmish.h"
#include "support/TestFolder.h"

namespace {
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One row of the table: the files to write, and pieces of text that must each appear somewhere in
// the output. A piece may stop short of the whole message, which keeps the row free of wording it
// does not test. `runs` comes last so that a row can leave it out.
struct HostileCase {
  std::string label;
  std::vector<std::pair<std::string, std::string>> files;  // under assets/; build.json names "S" unless given
  std::vector<std::string> expect;                         // printed by both the run and the check
  bool runs = true;                                        // false: the check alone (no scene to start)
};

// The scene for the template cases: valid in itself, it reaches templates/T.json through its one
// object, so a refusal has to come from the template.
const char* kPlainScene = R"({"objects":[{"name":"A","template":"T"}]})";

// The expected locations are paths of keys and list indexes from the top of the file, with "/" for
// the whole document. A fault inside a template is reported under the template's own file, while a
// bound broken only by combining parents and children is reported at the scene's top-level object.
std::vector<HostileCase> Cases() {
  // Each step down opens two levels, an object and its list of children. The file's object, the
  // "objects" list and the first entry are levels 1 to 3, so the entry after k steps is level 3 +
  // 2k; k = 31 gives 65, the first past 64, hence the 31 repeats in the expected location.
  std::string deepObjects = R"({"objects":[)" + Repeat(R"({"name":"A","children":[)", 200) + Repeat("]}", 200) + "]}";
  // Here each step opens one level: the "settings" list is level 2, so 63 steps further down is
  // level 65. The reader has to stop there, with nearly all of the 100000 lists still unread.
  std::string deepLists = R"({"objects":[],"settings":)" + Repeat("[", 100000) + Repeat("]", 100000) + "}";
  // How some of the values were chosen: 1e400 is past the largest double, about 1.8e308.
  // 4294967301 is 2^32 + 5, which would pass for layer 5 if cut to 32 bits. 18446744073709551616
  // is 2^64, one more than 64 bits hold, so it is reported as a floating-point number. In the
  // combined cases 1e6 * 1e6 = 1e12, 9e5 * 100 = 9e7 and 9e5 + 2e5 = 1.1e6, though each factor or
  // term alone is within 1000000. Columns count from 1: column 36 is where 1e400 begins.
  return {
      {"HugeNumberInScene", {{"scenes/S.json", R"({"objects":[],"settings":{"fog":[0,1e400]}})"}},
       {"scenes/S.json: /settings/fog/1: the number 1e400 is too large for a double (line 1, column 36)"}},
      {"HugeNumberInTemplate", {{"scenes/S.json", kPlainScene}, {"templates/T.json", R"({"scale":[1,1,-1e400]})"}},
       {"templates/T.json: /scale/2: the number -1e400 is too large for a double"}},
      {"TemplateNotAnObject", {{"scenes/S.json", kPlainScene}, {"templates/T.json", "[1, 2]"}},
       {"templates/T.json: /: a template holds one object entry {\"name\": ..., \"components\": [...]}, found array"}},
      {"TemplateIsANumber", {{"scenes/S.json", kPlainScene}, {"templates/T.json", "7"}},
       {"templates/T.json: /: a template holds one object entry", "found number"}},
      {"TemplateContainsItself", {{"scenes/S.json", kPlainScene}, {"templates/T.json", R"({"children":[{"template":"T"}]})"}},
       {"templates/T.json: /children/0/template: template \"T\" contains itself (T > T)"}},
      {"TemplateContainsItselfThroughAnother",
       {{"scenes/S.json", kPlainScene},
        {"templates/T.json", R"({"children":[{"name":"x"},{"template":"U"}]})"},
        {"templates/U.json", R"({"children":[{"children":[{"template":"T"}]}]})"}},
       {"templates/U.json: /children/0/children/0/template: template \"T\" contains itself (T > U > T)"}},
      {"ObjectsNestedTooDeep", {{"scenes/S.json", deepObjects}},
       {"scenes/S.json: /objects/0" + Repeat("/children/0", 31) + ": objects and lists nest deeper than 64 levels"}},
      {"ListsNestedTooDeep", {{"scenes/S.json", deepLists}},
       {"scenes/S.json: /settings" + Repeat("/0", 63) + ": objects and lists nest deeper than 64 levels"}},
      {"ColliderSizeTooLarge",
       {{"scenes/S.json", R"({"objects":[{"name":"A","components":[{"type":"BoxCollider","size":[1e30,1,1]}]}]})"}},
       {"scenes/S.json: /objects/0/components/0/size/0: the number 1e+30 is out of range (numbers in scene files stay "
        "within -1000000..1000000)"}},
      {"RadiusTooLarge",
       {{"scenes/S.json", R"({"objects":[{"name":"A","components":[{"type":"SphereCollider","radius":2e6}]}]})"}},
       {"scenes/S.json: /objects/0/components/0/radius: the number 2000000.0 is out of range"}},
      {"PositionTooLarge", {{"scenes/S.json", R"({"objects":[{"name":"A","position":[0,0,-3e9]}]})"}},
       {"scenes/S.json: /objects/0/position/2: the number -3000000000.0 is out of range"}},
      {"TemplateScaleTooLarge", {{"scenes/S.json", kPlainScene}, {"templates/T.json", R"({"scale":[1,5e7,1]})"}},
       {"templates/T.json: /scale/1: the number 50000000.0 is out of range"}},
      // Each value is in range, but they multiply (or add up) through the parents.
      {"ScalesMultiplyBeyondTheBound",
       {{"scenes/S.json",
         R"({"objects":[{"name":"A","scale":[1e6,1e6,1e6],"children":[{"name":"B","scale":[1e6,1,1],)"
         R"("components":[{"type":"BoxCollider","size":[1e6,1e6,1e6],"isStatic":true}]}]},)"
         R"({"name":"C","components":[{"type":"SphereCollider","radius":1}]}]})"}},
       {"scenes/S.json: /objects/0: object \"A/B\" is scaled 1e+12 times in the world"}},
      {"ScaleThroughATemplate",
       {{"scenes/S.json", R"({"objects":[{"name":"A","template":"T","scale":[1,9e5,1]}]})"},
        {"templates/T.json", R"({"children":[{"name":"c","children":[{"name":"d","scale":[1,100,1]}]}]})"}},
       {"scenes/S.json: /objects/0: object \"A/c/d\" is scaled 9e+07 times in the world"}},
      {"PositionsAddUpBeyondTheBound",
       {{"scenes/S.json", R"({"objects":[{"name":"A","position":[9e5,0,0],"children":[{"name":"B","position":[2e5,0,0]}]}]})"}},
       {"scenes/S.json: /objects/0: object \"A/B\" lies at 1.1e+06 in the world"}},
      {"LayerDoesNotFitAnInt", {{"scenes/S.json", R"({"objects":[{"name":"A","layer":4294967301}]})"}},
       {"scenes/S.json: /objects/0/layer: the whole number 4294967301 does not fit this field (-2147483648..2147483647)"}},
      {"NegativeMask",
       {{"scenes/S.json",
         R"({"objects":[{"name":"A","components":[{"type":"CharacterController","collisionMask":-1}]}]})"}},
       {"scenes/S.json: /objects/0/components/0/collisionMask: the whole number -1 does not fit this field (0..4294967295)"}},
      {"WholeNumberBeyond64Bits", {{"scenes/S.json", R"({"objects":[{"name":"A","layer":18446744073709551616}]})"}},
       {"scenes/S.json: /objects/0/layer: expected a whole number, found 1.8446744073709552e+19"}},
      // The build list, the assets folder and unknown top-level keys.
      {"EmptyBuildList", {{"scenes/build.json", R"({"scenes":[]})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: /scenes: the build list names no scene"}},
      {"BuildListNotAList", {{"scenes/build.json", R"({"scenes":"S"})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: /scenes: expected a list of scene names"}},
      {"BuildListNameNotText", {{"scenes/build.json", R"({"scenes":["S",3]})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: /scenes/1: expected a scene name"}},
      {"BuildListNameIsAPath",
       {{"scenes/build.json", R"({"scenes":["S","../../S"]})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: /scenes/1: \"../../S\" is not a scene name"}},
      {"BuildListNameTwice", {{"scenes/build.json", R"({"scenes":["S","S"]})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: /scenes/1: \"S\" is listed twice"}},
      {"BuildListUnknownKey",
       {{"scenes/build.json", R"({"scenes":["S"],"scene":["S"]})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: /scene: unknown build list key \"scene\""}},
      {"BuildListMalformed", {{"scenes/build.json", R"({"scenes":["S",]})"}, {"scenes/S.json", R"({"objects":[]})"}},
       {"scenes/build.json: line 1, column 16: malformed JSON: syntax error"}},
      {"NoSceneFile", {{"templates/T.json", R"({"name":"T"})"}},
       {"scenes: /: the assets folder holds no scene file", "/scenes/0: build list names \"S\", which has no scene file"},
       false},
      {"UnknownSceneKey", {{"scenes/S.json", R"({"objects":[],"object":[]})"}},
       {"scenes/S.json: /object: unknown scene key \"object\""}},
      {"UnknownTemplateKey", {{"scenes/S.json", kPlainScene}, {"templates/T.json", R"({"name":"T","compnents":[]})"}},
       {"templates/T.json: /compnents: unknown object key \"compnents\""}},
  };
}

// googletest finds this through the argument's namespace, so it must stay in the same one as
// HostileCase; without it a failure would print the struct as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.label; }

class HostileFileTest : public testing::TestWithParam<HostileCase> {};
}  // namespace

TEST_P(HostileFileTest, IsRefusedWithFileLocationAndReason) {
  const HostileCase& c = GetParam();
  TestFolder folder("sk-hostile");
  ASSERT_FALSE(folder.path.empty());
  // The default build list goes first, so that a case with its own build.json has the last word.
  folder.Write("assets/scenes/build.json", R"({"scenes":["S"]})");
  for (const auto& [path, text] : c.files) folder.Write("assets/" + path, text);
  // The data folder lies inside the test's own folder too, so the cases share no saved state.
  const std::string data = " --data-dir " + folder.File("data");

  RunResult check = Skirmish("--check-scenes" + data, folder.File("assets"));
  // The two ways in differ in exit code: the check reports a refused file with 1, the run with 2.
  EXPECT_EQ(check.exitCode, 1) << check.out;
  EXPECT_NE(check.out.find("FAILED"), std::string::npos) << check.out;
  for (const std::string& e : c.expect)
    EXPECT_NE(check.out.find(e), std::string::npos) << "the check should print: " << e << "\n" << check.out;

  if (!c.runs) return;
  // The short run time also bounds the test: if a file were wrongly accepted, the game would end
  // after half a second instead of playing on.
  RunResult run = Skirmish("--headless --scene S --seconds 0.5" + data, folder.File("assets"));
  EXPECT_EQ(run.exitCode, 2) << run.out;
  // The run's summary line begins with "scene="; an empty result means that no such line was
  // printed.
  EXPECT_EQ(LineOf(run.out, "scene="), "") << "a refused file never starts the run";
  for (const std::string& e : c.expect)
    EXPECT_NE(run.out.find(e), std::string::npos) << "the run should print: " << e << "\n" << run.out;
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores. The prefix makes this suite "Files/HostileFileTest", apart from the plain tests
// below that use the bare name.
INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

TEST(HostileFileTest, MissingAssetsFolderIsNotOk) {
  TestFolder folder("sk-hostile");
  // The folder "nothing" is not created, and its full path must show up in the message.
  RunResult check = Skirmish("--check-scenes --data-dir " + folder.File("data"), folder.File("nothing"));
  EXPECT_EQ(check.exitCode, 1) << check.out;
  EXPECT_NE(check.out.find(folder.File("nothing") + ": /: the assets folder does not exist"), std::string::npos) << check.out;
  // A check that finds no files has found no faults either, so the absence of "ok" is tested for
  // itself.
  EXPECT_EQ(check.out.find(": ok"), std::string::npos) << check.out;
}

TEST(HostileFileTest, TheSameFilesWithSaneValuesPass) {
  // The fixtures above are refused for what they say, not for something else in them.
  TestFolder folder("sk-hostile");
  folder.Write("assets/scenes/build.json", R"({"scenes":["S"]})");
  // Position, size and radius stay within 1000000. The fog value 1e300 is far beyond that but fits
  // a double, and it must pass: the settings are not held to the bound for sizes and positions.
  folder.Write("assets/scenes/S.json",
               R"({"objects":[{"name":"A","template":"T","layer":4,"position":[0,0,-3e5]},)"
               R"({"name":"B","components":[{"type":"BoxCollider","size":[1e3,1,1]},{"type":"SphereCollider","radius":2e5}]}],)"
               R"("settings":{"fog":[0,1e300]}})");
  // U is used twice side by side, which is no cycle; only a template found again inside itself is
  // refused. The scale 5e5 meets no other scale on the way down, so the product stays in range.
  folder.Write("assets/templates/T.json", R"({"name":"T","scale":[1,5e5,1],"children":[{"template":"U"},{"template":"U"}]})");
  folder.Write("assets/templates/U.json", R"({"children":[{"children":[{"name":"leaf"}]}]})");
  const std::string data = " --data-dir " + folder.File("data");
  RunResult check = Skirmish("--check-scenes" + data, folder.File("assets"));
  EXPECT_EQ(check.exitCode, 0) << check.out;
  // The three files are S, T and U; the build list is not counted.
  EXPECT_NE(check.out.find("checked 3 scene and template files: ok"), std::string::npos) << check.out;
  RunResult run = Skirmish("--headless --scene S --seconds 0.5 --seed 1" + data, folder.File("assets"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // rfind with position 0 tests for a prefix, so whatever follows on the line is left open. Half a
  // second makes 30 frames, that is 60 a second.
  EXPECT_EQ(LineOf(run.out, "scene=").rfind("scene=S seconds=0.50 frames=30 seed=1", 0), 0u) << run.out;
}

TEST(HostileFileTest, ATemplateRefusedWhileTheGameRunsIsReportedAsARefusedFile) {
  TestFolder folder("sk-hostile");
  folder.Write("assets/templates/Bad.json", R"({"components":[{"type":"NoSuchComponent"}]})");
  Assets::SetRoot(folder.File("assets"));
  Engine engine;
  std::vector<std::string> refused;
  // Unlike the cases above, this one runs inside the test process, so the handler stands in for
  // the game's own and collects what it would be told.
  SceneManager::Get().onLoadError = [&](const SceneError& e) { refused.push_back(e.what()); };
  LogCapture log;
  // The refusal does not reach the caller as an exception: it gets a null object, and the reason
  // goes to the handler, once.
  EXPECT_EQ(Instantiate("Bad", Vec3{}, Math::Identity), nullptr);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("templates/Bad.json: /components/0/type: unknown component type \"NoSuchComponent\""),
            std::string::npos)
      << refused[0];
}

TEST(HostileFileTest, ACopyOfALiveObjectIsNotHeldToFileBounds) {
  // An object may wander far from the level in play; copying it must still work.
  TestFolder folder("sk-hostile");
  // Nothing is written to this folder, so the copy can only come from the live object.
  Assets::SetRoot(folder.File("assets"));
  Engine engine;
  SceneObject* far = engine.CreateObject("Far", -1);
  // Three times the bound of 1000000 that a scene file's scale is held to; the copy must keep it
  // unchanged.
  far->transform()->SetLocalScale(Vec3{3e6f, 1, 1});
  SceneObject* copy = Instantiate(far, Vec3{0, 0, 0}, Math::Identity);
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->transform()->localScale().x, 3e6f);
}
