// Scene and template files: building, references, refusals, asynchronous loading, kept objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Digest.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TestComponents.h"
#include "support/TestFolder.h"

namespace {
// Each test gets its own engine and scratch folder. The component types and the asset root are set
// in the constructor, before any load, because a scene that names an unregistered type is refused.
class SceneLoadTest : public ::testing::Test {
 protected:
  SceneLoadTest() {
    RegisterTestComponents();
    Assets::SetRoot(SKIRMISH_TEST_DATA "/platform/scene/data");
  }
  Engine engine;
  SceneManager& scenes = SceneManager::Get();

  // Returns the path of the written file, which LoadScene takes in place of a scene name.
  std::string WriteScene(const std::string& name, const std::string& text) {
    return folder.Write(name + ".json", text);
  }
  TestFolder folder{"sk-scene"};
};
}  // namespace

TEST_F(SceneLoadTest, BuildsObjectsFieldsReferencesAndTemplates) {
  ASSERT_TRUE(scenes.LoadScene("Arena"));
  EXPECT_EQ(scenes.ActiveSceneName(), "Arena");

  SceneObject* spawner = engine.Find("Spawner");
  ASSERT_NE(spawner, nullptr);
  auto* probe = spawner->GetComponent<Probe>();
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->target.Get(), engine.FindPath("HUD/txt_TotalEnemies")->transform());
  EXPECT_EQ(probe->soldier.name, "Soldier");
  ASSERT_EQ(probe->slots.size(), 2u);
  EXPECT_TRUE(probe->slots[0].flag);
  EXPECT_EQ(probe->slots[1].name, "b");
  EXPECT_NEAR(spawner->transform()->forward().x, 1.0f, 1e-5f);

  SceneObject* placed = engine.Find("Placed Soldier");
  ASSERT_NE(placed, nullptr);
  auto* soldier = placed->GetComponent<Probe>();
  EXPECT_FLOAT_EQ(soldier->speed, 9.0f) << "scene overrides a template's field";
  EXPECT_EQ(soldier->target.Get(), placed->transform()->Find("Body/Head")) << "template paths are relative to its root";
  EXPECT_NEAR(soldier->target->position().y, 1.7f, 1e-5f);
  // Hidden is in the scene, but plain Find passes it over. Passing true lets FindPath return it,
  // and its Probe is built without Awake having run.
  EXPECT_EQ(engine.Find("Hidden"), nullptr);
  EXPECT_NE(engine.FindPath("HUD/Hidden", true), nullptr);
  EXPECT_EQ(engine.FindPath("HUD/Hidden", true)->GetComponent<Probe>()->awoken, false);
  EXPECT_TRUE(probe->awoken);
  EXPECT_TRUE(probe->targetSetAtAwake) << "every reference is set before Awake";
  EXPECT_TRUE(soldier->targetSetAtAwake) << "also inside a template placed in the scene";
}

TEST_F(SceneLoadTest, InstantiateTemplateAtPositionAndRotation) {
  ASSERT_TRUE(scenes.LoadScene("Arena"));
  // A half turn about y swings forward from +z to -z, and the head stays at x = 10 because it has
  // no sideways offset from the root.
  SceneObject* s = Instantiate("Soldier", Vec3{10, 0, 0}, Math::Euler(0, 180, 0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "Soldier");
  EXPECT_TRUE(s->GetComponent<Probe>()->awoken);
  Transform* head = s->transform()->Find("Body/Head");
  EXPECT_NEAR(head->position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(s->transform()->forward().z, -1.0f, 1e-5f);

  // This overload copies a live object. A target carried over unchanged would still point at the
  // head of s, so the check compares with the copy's own head.
  SceneObject* copy = Instantiate(s, Vec3{0, 0, 20}, Math::Identity);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), copy->transform()->Find("Body/Head"))
      << "a copy's inner references point into the copy";

  LogCapture log;
  EXPECT_EQ(Instantiate("NoSuchTemplate", Vec3{}, Math::Identity), nullptr);
  EXPECT_TRUE(log.Contains("NoSuchTemplate"));
}

// One scene file that must be refused. The label serves as both file name and test name, so it has
// to be unique and hold only letters, digits and underscores.
struct BadFile {
  const char* label;
  const char* text;
  // Compared in full, while the reason need only contain its text: a path of keys and indices to
  // the offending value, or line and column where the text does not parse.
  const char* location;
  const char* reason;
};

class BadSceneTest : public SceneLoadTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneTest, IsRefusedWithFileLocationAndReason) {
  const BadFile& bad = GetParam();
  std::string path = WriteScene(bad.label, bad.text);
  LogCapture log;
  EXPECT_FALSE(scenes.LoadScene(path));
  ASSERT_TRUE(scenes.lastError().has_value());
  const SceneError& e = *scenes.lastError();
  EXPECT_EQ(e.file, path);
  EXPECT_EQ(e.location, bad.location);
  EXPECT_NE(e.reason.find(bad.reason), std::string::npos) << e.reason;
  EXPECT_EQ(engine.Find("A"), nullptr) << "nothing of a refused scene stays";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(
        BadFile{"malformed", "{ \"objects\": [\n  { \"name\": \"A\", }\n] }", "line 2, column 18", "malformed JSON: syntax error"},
        BadFile{"unknown_type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "/objects/0/components/0/type",
                "unknown component type \"Nope\""},
        BadFile{"wrong_type", R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":"fast"}]}]})",
                "/objects/0/components/0/speed", "expected a number"},
        BadFile{"unknown_field", R"({"objects":[{"name":"A","components":[{"type":"Probe","sped":1}]}]})",
                "/objects/0/components/0/sped", "unknown field"},
        BadFile{"dangling", R"({"objects":[{"name":"A","components":[{"type":"Probe","target":"HUD/Nothing"}]}]})",
                "/objects/0/components/0/target", "names no object"},
        BadFile{"missing_template", R"({"objects":[{"name":"A","components":[{"type":"Probe","soldier":"Ghost"}]}]})",
                "/objects/0/components/0/soldier", "template \"Ghost\" does not exist"},
        BadFile{"bad_layer", R"({"objects":[{"name":"A","layer":40}]})", "/objects/0/layer", "outside 0..31"},
        BadFile{"not_scene", R"([1,2,3])", "/", "expected a scene object"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SceneLoadTest, AsyncLoadRisesSwitchesAndKeepsOnlyKeptObjects) {
  ASSERT_TRUE(scenes.LoadScene("Arena"));
  // These handles outlive the switch and show afterwards which objects went with the old scene.
  Ref<SceneObject> keeper(engine.Find("Keeper"));
  Ref<SceneObject> other(engine.Find("Spawner"));
  Ref<Probe> probe(other->GetComponent<Probe>());
  DontDestroyOnLoad(keeper.Get());

  auto load = scenes.LoadSceneAsync(1);
  ASSERT_NE(load, nullptr);
  std::vector<float> progress;
  // The cap of 30 steps turns a load that never finishes into a failed assertion instead of a
  // hang.
  for (int i = 0; i < 30 && !load->isDone(); ++i) {
    engine.Step();
    progress.push_back(load->progress());
    // The step that completes the load also switches scenes, so the old name is checked only
    // before it.
    if (!load->isDone()) {
      EXPECT_EQ(scenes.ActiveSceneName(), "Arena") << "the old scene runs while the new one loads";
    }
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_GE(progress.size(), 3u) << "loading is spread over frames";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(scenes.ActiveSceneName(), "Second");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(other);
  EXPECT_FALSE(probe) << "a handle into an unloaded scene reads empty";
  EXPECT_NE(engine.Find("Only"), nullptr);
}

TEST_F(SceneLoadTest, SameSeedSameDigestOtherSeedDiffers) {
  // Seeding comes before loading so that random draws made while the scene is built follow the
  // seed too. All three runs share one engine, so equal digests for a and b also show that the
  // earlier run leaves no trace in the digest.
  auto run = [&](uint64_t seed) {
    Random::Seed(seed);
    EXPECT_TRUE(scenes.LoadScene("Arena"));
    engine.RunFrames(120);
    return SceneDigest();
  };
  std::string a = run(1);
  std::string b = run(1);
  std::string c = run(2);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.size(), 16u);
}
