// Scene loading: the build list (assets/scenes/build.json), loading by name or build position,
// asynchronous loads whose progress rises over frames, and objects kept across loads.
// A refused scene file ends the load with a SceneError; the app prints it and exits non-zero.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Fields.h"

class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_, path_;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool done_ = false, failed_ = false;
  int stage_ = 0;  // 0 read, 1 build, 2 switch
  Json file_;
  size_t next_ = 0;
  int sceneId_ = 0;
  std::unique_ptr<LoadContext> ctx_;
  std::vector<std::pair<SceneObject*, bool>> roots_;  // staged inactive, with their own active flag
};

class SceneManager : public EngineSystem {
 public:
  /// The running engine's scene manager (made on first use).
  static SceneManager& Get();

  int Order() const override { return 0; }
  void SwitchScenes() override;

  /// Scene names by build position, read from assets/scenes/build.json on first use.
  const std::vector<std::string>& BuildList();
  void SetBuildList(std::vector<std::string> names);
  int BuildIndexOf(const std::string& name);
  /// File of a scene: a build-list name maps to assets/scenes/<name>.json; a path ending in
  /// .json is used as it is.
  static std::string ScenePath(const std::string& name);

  /// Loads now, replacing every scene but the kept-across-loads objects. False on failure
  /// (lastError() says why; the previous scene stays).
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  /// Starts a load that builds over the next frames and switches when done. nullptr when the
  /// name is unknown (logged).
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);

  std::string ActiveSceneName() const;

  const std::optional<SceneError>& lastError() const { return lastError_; }
  /// Called when a load is refused, or a template file while the game runs (the app ends the run
  /// with the message).
  std::function<void(const SceneError&)> onLoadError;
  /// A file refused outside a scene load (a template instantiated by the game).
  void ReportRefusal(const SceneError& error);

  /// Why the build list could not be read, if it could not (read on first use of BuildList()).
  const std::optional<SceneError>& buildListError() { BuildList(); return buildListError_; }

  /// Builds every object of a scene file into a throwaway scene without waking anything, to check
  /// types, fields and references; then runs every registered data rule on it. Throws SceneError
  /// for a refused file; returns the number of broken data rules (each printed to stderr).
  static int CheckFile(const std::string& path);

  /// A data rule of the game (enemy totals against spawn slots, start points, ...), run by
  /// `skirmish --check-scenes` on every scene file once it is built (inactive, nothing awake).
  /// Returns the number of broken rules, each printed to stderr with the file and the rule.
  /// A layer adds its rules when it registers (see Registration.h); a name added again replaces
  /// the rule of that name.
  using DataRule = std::function<int(const std::string& file, int sceneId)>;
  static void AddDataRule(const std::string& name, DataRule rule);

  /// For data rules: prints "FILE: RULE" to stderr and returns 1, one broken rule.
  static int RuleBroken(const std::string& file, const std::string& rule);
  /// For data rules: every `T` of the scene `sceneId`, active or not, in the order found.
  template <class T>
  static std::vector<T*> ObjectsInScene(int sceneId) {
    std::vector<T*> out;
    for (T* c : Engine::Get().FindObjectsOfType<T>(true))
      if (c->gameObject()->sceneId() == sceneId) out.push_back(c);
    return out;
  }

 private:
  void Fail(AsyncLoad& load, const SceneError& error);
  void BuildSome(AsyncLoad& load, size_t count);
  void Activate(AsyncLoad& load);
  void Begin(AsyncLoad& load);

  std::vector<std::string> buildList_;
  bool buildListRead_ = false;
  std::shared_ptr<AsyncLoad> pending_;
  std::optional<SceneError> lastError_;
  std::optional<SceneError> buildListError_;
};
