// Fuzz target: the scene and template loader. The input is written both as the scene "Fuzz" and as
// the template "Fuzz" of an assets folder that also holds the game's own templates, then loaded as
// a scene, stepped once (colliders and agents reach physics and navigation) and instantiated.
// A refusal is the expected answer to a bad input; only a crash, a hang or a sanitizer report is a find.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace {
const std::filesystem::path& AssetsFolder() {
  static const std::filesystem::path root = [] {
    std::filesystem::path a = fuzz::Scratch() / "assets";
    std::error_code ec;
    std::filesystem::create_directories(a / "scenes", ec);
    std::filesystem::copy(SKIRMISH_ASSETS "/templates", a / "templates", std::filesystem::copy_options::recursive, ec);
    std::ofstream(a / "scenes/build.json") << R"({"scenes":["Fuzz"]})";
    Assets::SetRoot(a.string());
    return a;
  }();
  return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& assets = AssetsFolder();
  fuzz::Write(assets / "scenes/Fuzz.json", data, size);
  fuzz::Write(assets / "templates/Fuzz.json", data, size);
  {
    Engine engine;
    SceneManager& scenes = SceneManager::Get();
    if (scenes.LoadScene("Fuzz")) engine.Step();
    if (SceneObject* o = Instantiate("Fuzz", Vec3{0, 0, 0}, Math::Identity)) {
      engine.Step();
      Instantiate(o, Vec3{1, 0, 0}, Math::Identity);
    }
  }
  return 0;
}
