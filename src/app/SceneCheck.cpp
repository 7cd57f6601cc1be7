#include "app/SceneCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace {
std::vector<std::string> JsonFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json" && entry.path().filename() != "build.json") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

int CheckScenes() {
  Engine engine;
  SceneManager& scenes = SceneManager::Get();
  int failures = 0, checked = 0;
  std::error_code ec;
  auto fault = [&](const std::string& file, const std::string& location, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", file.c_str(), location.c_str(), reason.c_str());
    ++failures;
  };

  if (!std::filesystem::is_directory(Assets::Root(), ec)) {
    fault(Assets::Root(), "/", "the assets folder does not exist (name it with --assets)");
  } else {
    std::vector<std::string> sceneFiles = JsonFiles(Assets::Path("scenes"));
    std::vector<std::string> files = sceneFiles;
    for (const std::string& t : JsonFiles(Assets::Path("templates"))) files.push_back(t);
    if (sceneFiles.empty()) fault(Assets::Path("scenes"), "/", "the assets folder holds no scene file");

    if (const auto& e = scenes.buildListError()) fault(e->file, e->location, e->reason);
    const auto& list = scenes.BuildList();
    for (size_t i = 0; i < list.size(); ++i)
      if (!std::filesystem::is_regular_file(scenes.ScenePath(list[i]), ec))
        fault(Assets::Path("scenes/build.json"), "/scenes/" + std::to_string(i),
              "build list names \"" + list[i] + "\", which has no scene file");

    for (const std::string& file : files) {
      ++checked;
      try {
        if (file.find("/templates/") != std::string::npos) {
          std::string name = std::filesystem::path(file).stem().string();
          SceneObject* o = SceneLoader::BuildTemplate(name, Vec3{0, -1000, 0}, Math::Identity);
          engine.DestroyImmediate(o);
        } else {
          failures += SceneManager::CheckFile(file);
        }
      } catch (const SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        ++failures;
      }
    }
  }
  std::printf("checked %d scene and template files: %s\n", checked, failures ? "FAILED" : "ok");
  return failures ? 1 : 0;
}
