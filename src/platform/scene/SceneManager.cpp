/*
 * Loads a scene in three stages kept in an AsyncLoad: Begin reads the file and creates the scene,
 * BuildSome builds its root objects switched off, and Activate unloads the other scenes and wakes
 * the new one. LoadScene runs all three in one call, while LoadSceneAsync only stores the load in
 * pending_ and SwitchScenes moves it on one step per call. A SceneError from a stage ends in Fail,
 * which drops the staged scene. Old scenes go only in Activate, so a file refused before that
 * leaves them in place. CheckFile uses the first two stages alone.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

SceneManager& SceneManager::Get() { return Engine::Get().GetSystem<SceneManager>(); }

const std::vector<std::string>& SceneManager::BuildList() {
  if (!buildListRead_) {
    // Set before the read, so a refused file is logged once and not read again on later calls; the
    // list then stays empty and buildListError_ keeps the reason.
    buildListRead_ = true;
    std::string path = Assets::Path("scenes/build.json");
    try {
      Json j = SceneLoader::ReadFile(path);
      if (!j.is_object()) throw SceneError(path, "/", "expected {\"scenes\": [scene names]}");
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "scenes") throw SceneError(path, "/" + it.key(), "unknown build list key \"" + it.key() + "\"");
      if (!j.contains("scenes") || !j["scenes"].is_array()) throw SceneError(path, "/scenes", "expected a list of scene names");
      if (j["scenes"].empty()) throw SceneError(path, "/scenes", "the build list names no scene");
      std::vector<std::string> names;
      for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const Json& n = j["scenes"][i];
        std::string at = "/scenes/" + std::to_string(i);
        // A name is a file name under scenes/, never a path.
        if (!n.is_string() || n.get<std::string>().empty()) throw SceneError(path, at, "expected a scene name");
        std::string name = n.get<std::string>();
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." || name.ends_with(".json"))
          throw SceneError(path, at, "\"" + name + "\" is not a scene name (a file name under scenes/, without .json)");
        if (std::find(names.begin(), names.end(), name) != names.end())
          throw SceneError(path, at, "\"" + name + "\" is listed twice");
        names.push_back(name);
      }
      // Reached only when each entry has passed, so a bad third name leaves the list empty instead
      // of holding the first two.
      buildList_ = std::move(names);
    } catch (const SceneError& e) {
      buildListError_ = e;
      Log::Error(std::string("No build list: ") + e.what());
    }
  }
  return buildList_;
}

// Counts as the read: build.json is not opened after this, and the error of an earlier read is
// dropped.
void SceneManager::SetBuildList(std::vector<std::string> names) {
  buildList_ = std::move(names);
  buildListRead_ = true;
  buildListError_.reset();
}

int SceneManager::BuildIndexOf(const std::string& name) {
  const auto& list = BuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  // The loaders pass -1 on as the scene's build index, so a scene outside the list is not refused
  // for that.
  return -1;
}

std::string SceneManager::ScenePath(const std::string& name) {
  // The name must be longer than the ending itself. "intro" becomes scenes/intro.json under the
  // assets, while "tmp/arena.json" comes back unchanged.
  if (name.size() > 5 && name.substr(name.size() - 5) == ".json") return name;
  return Assets::Path("scenes/" + name + ".json");
}

std::string SceneManager::ActiveSceneName() const {
  const SceneInfo* s = Engine::Get().ActiveScene();
  return s ? s->name : std::string();
}

static std::string DisplayName(const std::string& name) {
  // A scene given by path is named after its file, as a build-list scene is.
  auto slash = name.find_last_of('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.size() > 5 && base.substr(base.size() - 5) == ".json") base = base.substr(0, base.size() - 5);
  return base;
}

// Each check comes before CreateScene, so a refused file leaves sceneId_ at 0 and there is no
// scene to unload. Unknown keys are refused too, which turns a misspelt key into an error instead
// of ignored data.
void SceneManager::Begin(AsyncLoad& load) {
  load.path_ = ScenePath(load.name_);
  load.file_ = SceneLoader::ReadFile(load.path_);
  if (!load.file_.is_object()) throw SceneError(load.path_, "/", "expected a scene object with \"objects\"");
  for (auto it = load.file_.begin(); it != load.file_.end(); ++it)
    if (it.key() != "objects" && it.key() != "name" && it.key() != "settings")
      throw SceneError(load.path_, "/" + it.key(), "unknown scene key \"" + it.key() + "\"");
  if (!load.file_.contains("objects") || !load.file_["objects"].is_array())
    throw SceneError(load.path_, "/objects", "expected a list of objects");
  load.sceneId_ = Engine::Get().CreateScene(DisplayName(load.name_), load.buildIndex_);
  load.ctx_ = std::make_unique<LoadContext>(load.path_);
  load.stage_ = 1;
}

// Builds at most `count` root entries starting at next_, so repeated calls carry on where the last
// one stopped. Begin must have run first, as it fills file_, ctx_ and sceneId_.
void SceneManager::BuildSome(AsyncLoad& load, size_t count) {
  const Json& objects = load.file_["objects"];
  for (size_t n = 0; n < count && load.next_ < objects.size(); ++n, ++load.next_) {
    const Json& entry = objects[load.next_];
    // Staged inactive: nothing wakes, nothing is found, until the switch. The batch keeps the
    // components added while the root is still being built from waking early.
    Engine& engine = Engine::Get();
    engine.BeginConstruction();
    SceneObject* o = nullptr;
    try {
      o = SceneLoader::BuildObject(entry, *load.ctx_, load.sceneId_, nullptr, "/objects/" + std::to_string(load.next_));
    } catch (...) {
      // The batch must be closed on this way out too, or the engine would stay in construction
      // after the load was refused.
      engine.EndConstruction();
      throw;
    }
    // Read before SetActive(false) overwrites it; Activate puts the flag back, so a root that was
    // built inactive stays inactive after the switch.
    bool active = o->activeSelf();
    o->SetActive(false);
    engine.EndConstruction();
    load.ctx_->roots.push_back(o);
    load.roots_.emplace_back(o, active);
  }
  // Fixups wait until every root has been built. An empty object list gets here on the first call
  // and still moves on to stage 2.
  if (load.next_ >= objects.size()) {
    load.ctx_->RunFixups();
    load.stage_ = 2;
  }
  // Building takes progress up to 0.9 and Activate sets the rest. With 3 of 20 objects built it is
  // 0.9 * 3 / 20 = 0.135; an empty list goes straight to 0.9, avoiding a division by zero.
  load.progress_ = objects.empty() ? 0.9f : 0.9f * static_cast<float>(load.next_) / static_cast<float>(objects.size());
}

void SceneManager::Activate(AsyncLoad& load) {
  Engine& engine = Engine::Get();
  // The ids are collected first, so no scene is unloaded while engine.scenes() is being walked.
  std::vector<int> old;
  for (const SceneInfo& s : engine.scenes())
    if (s.id != load.sceneId_) old.push_back(s.id);
  for (int id : old) engine.UnloadScene(id);
  engine.SetActiveScene(load.sceneId_);
  // One batch spans all the roots, so none wakes before every root has its own active flag back.
  engine.BeginConstruction();
  for (auto& [o, active] : load.roots_) o->SetActive(active);
  engine.EndConstruction();
  load.progress_ = 1.0f;
  load.done_ = true;
  Log::Info("Scene \"" + ActiveSceneName() + "\" loaded.");
  // Works on a copy of the pointers, because a SceneLoaded handler may call for a system not made
  // yet and so change engine.systems() during the loop.
  std::vector<EngineSystem*> systems;
  for (auto& s : engine.systems()) systems.push_back(s.get());
  for (EngineSystem* s : systems) s->SceneLoaded(load.sceneId_);
}

// Closes a refused load: done_ is set as well as failed_, so code that polls isDone() must also
// ask failed(). The callback runs last, when the staged scene is gone and lastError_ is already
// set.
void SceneManager::Fail(AsyncLoad& load, const SceneError& error) {
  Log::Error(std::string("Scene refused: ") + error.what());
  load.failed_ = true;
  load.done_ = true;
  if (load.sceneId_) {
    Engine::Get().UnloadScene(load.sceneId_);
    load.sceneId_ = 0;
  }
  lastError_ = error;
  if (onLoadError) onLoadError(error);
}

void SceneManager::ReportRefusal(const SceneError& error) {
  lastError_ = error;
  if (onLoadError) onLoadError(error);
}

bool SceneManager::LoadScene(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->name_ = name;
  load->buildIndex_ = BuildIndexOf(name);
  lastError_.reset();
  try {
    Begin(*load);
    // Asks for all objects at once, so stage 2 is reached before Activate. With no objects the
    // count is 0 and BuildSome still runs the fixups.
    BuildSome(*load, load->file_["objects"].size());
    Activate(*load);
    return true;
  } catch (const SceneError& e) {
    Fail(*load, e);
    return false;
  }
}

bool SceneManager::LoadScene(int buildIndex) {
  const auto& list = BuildList();
  // After a failed read the list is empty, so every position is refused here.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error("No scene at build position " + std::to_string(buildIndex) + "; assets/scenes/build.json lists " +
               std::to_string(list.size()) + ".");
    return false;
  }
  return LoadScene(list[buildIndex]);
}

// Checks only that the file exists; errors in its content show up later, when SwitchScenes runs
// the stages and calls Fail.
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  std::string path = ScenePath(name);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Log::Error("Scene \"" + name + "\" does not exist (looked for " + path + ").");
    return nullptr;
  }
  if (pending_) Log::Warning("Scene \"" + pending_->name_ + "\" was still loading; \"" + name + "\" replaces it.");
  // Only a load that got through Begin has a staged scene to drop; one still waiting at stage 0
  // has id 0.
  if (pending_ && pending_->sceneId_) Engine::Get().UnloadScene(pending_->sceneId_);
  pending_ = std::make_shared<AsyncLoad>();
  pending_->name_ = name;
  pending_->buildIndex_ = BuildIndexOf(name);
  return pending_;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error("No scene at build position " + std::to_string(buildIndex) + ".");
    return nullptr;
  }
  return LoadSceneAsync(list[buildIndex]);
}

void SceneManager::SwitchScenes() {
  if (!pending_) return;
  // This second owner keeps the load alive after pending_ is reset below, even if the caller has
  // let go of its handle.
  std::shared_ptr<AsyncLoad> load = pending_;
  try {
    switch (load->stage_) {
      case 0:
        Begin(*load);
        load->progress_ = 0.05f;
        break;
      case 1: {
        // Spread the building over about eight frames.
        size_t total = load->file_["objects"].size();
        // Rounds up: 20 objects give (20 + 7) / 8 = 3 per call, done in seven calls. An empty list
        // would give 0 and is raised to 1.
        BuildSome(*load, std::max<size_t>(1, (total + 7) / 8));
        break;
      }
      case 2:
        // Cleared before objects wake: if one of them calls LoadSceneAsync while pending_ is still
        // set, that call would unload the very scene being switched to.
        pending_.reset();
        Activate(*load);
        break;
    }
  } catch (const SceneError& e) {
    // Cleared before Fail runs onLoadError, so a load started by that handler is not wiped out
    // afterwards.
    pending_.reset();
    Fail(*load, e);
  }
}

namespace {
// Process-wide: the program's data rules, filled once by each layer's registration.
std::vector<std::pair<std::string, SceneManager::DataRule>>& DataRules() {
  static std::vector<std::pair<std::string, SceneManager::DataRule>> rules;
  return rules;
}
}  // namespace

int SceneManager::RuleBroken(const std::string& file, const std::string& rule) {
  std::fprintf(stderr, "%s: %s\n", file.c_str(), rule.c_str());
  return 1;
}

void SceneManager::AddDataRule(const std::string& name, DataRule rule) {
  // A replaced rule keeps its place, so rules run in the order their names were first added.
  for (auto& [known, existing] : DataRules())
    if (known == name) {
      existing = std::move(rule);  // a layer registered again: still one rule of that name
      return;
    }
  DataRules().emplace_back(name, std::move(rule));
}

// The load is a local that never enters pending_, so SwitchScenes does not see it. Errors go to
// the caller without passing through Fail, leaving lastError_ and onLoadError untouched.
int SceneManager::CheckFile(const std::string& path) {
  Engine& engine = Engine::Get();
  AsyncLoad load;
  load.name_ = path;
  SceneManager& manager = Get();
  int broken = 0;
  try {
    manager.Begin(load);
    manager.BuildSome(load, load.file_["objects"].size());
    // Rules look objects up by scene id, so they must run before the unload. Their results add up:
    // rules returning 1 and 2 make 3.
    for (auto& [name, rule] : DataRules()) broken += rule(path, load.sceneId_);
  } catch (...) {
    if (load.sceneId_) engine.UnloadScene(load.sceneId_);
    throw;
  }
  engine.UnloadScene(load.sceneId_);
  return broken;
}
