// The running engine: owns every scene object, runs the frame in its fixed order, resumes
// routines, runs delayed calls and keeps game time. Exactly one Engine exists at a time; tests make
// their own. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine_detail {
/// The place of service type T in every engine's table: looking a service up is then an index,
/// which the random source and the store, asked many times a frame, need.
template <class T>
std::size_t ServiceIndex() {
  return TypeNumber<TypeTable::Services, T>();
}
}  // namespace engine_detail

/// A subsystem that joins the frame at fixed points (input, scene switching, movement).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Lower runs first within each hook.
  virtual int Order() const { return 100; }
  virtual void ReadInput() {}             // step 1
  virtual void SwitchScenes() {}          // step 2
  virtual void Step(float /*dt*/) {}      // step 6: navigation agents and physics move
  virtual void EndFrame() {}              // after step 8
  virtual void SceneUnloaded(int /*sceneId*/) {}
  /// A scene finished loading and became active: its objects are awake, none has started.
  virtual void SceneLoaded(int /*sceneId*/) {}
  /// True while something outside the game has taken the screen, as a phone's full-screen ad
  /// does: the next step then runs with game time standing still and the player's controls withheld.
  virtual bool HoldsGame() const { return false; }
};

struct SceneInfo {
  int id = 0;
  std::string name;
  int buildIndex = -1;
  double loadTime = 0;
};

struct TimeState {
  double time = 0;          // game time, scaled
  double unscaledTime = 0;
  float deltaTime = 0;      // this frame, scaled
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;
  float timeScale = 1;
  float fixedStep = 1.0f / 60.0f;
  int64_t frameCount = 0;
  double sceneLoadTime = 0;
  /// This step is held (EngineSystem::HoldsGame): deltaTime is 0 whatever timeScale says.
  bool held = false;
};

struct RoutineTask;
struct DelayedCall;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine. Aborts with a message when none exists (a programming error).
  static Engine& Get();
  static bool Exists();

  // --- frames ---
  /// One fixed step of 1/60 s of unscaled time (scaled by the time scale for game time).
  void Step();
  void RunFrames(int frames);
  /// Steps until `seconds` of unscaled time have passed (rounded to whole steps).
  void RunSeconds(float seconds);
  TimeState& time() { return time_; }

  // --- objects ---
  SceneObject* CreateObject(const std::string& name, int sceneId = -1);
  void Destroy(SceneObject* object, float delay = 0);
  void Destroy(Component* component);
  void DontDestroyOnLoad(SceneObject* object);
  /// Destroys now, not at the end of the frame. For scene unloading and engine shutdown.
  void DestroyImmediate(SceneObject* object);
  /// Every live object in creation order (roots and children).
  const std::vector<std::unique_ptr<SceneObject>>& objects() const {
    if (objectHoles_) CloseObjectHoles();
    return objects_;
  }
  /// Root objects of a scene in sibling order; sceneId 0 is the kept-across-loads set.
  std::vector<SceneObject*> RootObjects(int sceneId) const;

  /// While a construction batch is open, new components are not woken; closing the outermost
  /// batch wakes them (Awake, OnEnable) in creation order. The scene loader builds in batches
  /// so that every field and reference is set before any Awake runs.
  void BeginConstruction();
  void EndConstruction();

  // --- look-ups among active objects of the loaded scenes ---
  SceneObject* Find(const std::string& name) const;
  /// "HUD/txt_TotalEnemies": a root object's name, then child names.
  SceneObject* FindPath(const std::string& path, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects()) {
      if (o->IsDestroyPending() || (!includeInactive && !o->ActiveInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects()) {
      if (o->IsDestroyPending() || (!includeInactive && !o->ActiveInHierarchy())) continue;
      o->AppendComponents(out);
    }
    return out;
  }

  // --- scenes (the scene layer drives these) ---
  int CreateScene(const std::string& name, int buildIndex);
  /// Destroys every object of the scene at once and forgets it.
  void UnloadScene(int sceneId);
  void SetActiveScene(int sceneId);
  int activeSceneId() const { return activeScene_; }
  const SceneInfo* Scene(int sceneId) const;
  const SceneInfo* ActiveScene() const { return Scene(activeScene_); }
  const std::vector<SceneInfo>& scenes() const { return scenes_; }

  // --- systems ---
  template <class T>
  T& GetSystem() {
    if (T* t = FindSystem<T>()) return *t;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSystem(std::move(owned));
    return ref;
  }
  /// The first system that is a T, in running order. Asked for many times a frame (every ray
  /// cast asks for the physics), so the answer is kept until the next system joins.
  template <class T>
  T* FindSystem() const {
    const std::size_t i = engine_detail::LookupIndex<T>();
    if (i < foundSystems_.size() && foundSystems_[i]) return static_cast<T*>(foundSystems_[i]);
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) {
        if (foundSystems_.size() <= i) foundSystems_.resize(i + 1, nullptr);
        foundSystems_[i] = t;
        return t;
      }
    return nullptr;
  }
  void AddSystem(std::unique_ptr<EngineSystem> system);
  const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

  // --- services ---
  // State the game used to keep process-wide (the random source, the player's controls, the store,
  // the ad client...) lives here instead, one instance of each type per engine: made on first use,
  // destroyed with the engine after its objects and systems, so every engine starts clean and two
  // engines one after the other share nothing.
  template <class T>
  T& Service() {
    if (T* t = FindService<T>()) return *t;
    return SetService<T>(std::make_unique<T>());
  }
  template <class T>
  T* FindService() const {
    const std::size_t i = engine_detail::ServiceIndex<T>();
    return i < services_.size() ? static_cast<T*>(services_[i].get()) : nullptr;
  }
  /// Installs (or replaces) this engine's instance of T, e.g. a test's own store.
  template <class T>
  T& SetService(std::unique_ptr<T> service) {
    T& ref = *service;
    DropService<T>();
    const std::size_t i = engine_detail::ServiceIndex<T>();
    if (services_.size() <= i) services_.resize(i + 1);
    services_[i] = ServicePtr(service.release(), ServiceDeleter{[](void* p) { delete static_cast<T*>(p); }});
    serviceOrder_.push_back(i);
    return ref;
  }
  template <class T>
  void DropService() {
    const std::size_t i = engine_detail::ServiceIndex<T>();
    if (i >= services_.size() || !services_[i]) return;
    ServicePtr gone = std::move(services_[i]);  // destroyed after it left the table
    serviceOrder_.erase(std::find(serviceOrder_.begin(), serviceOrder_.end(), i));
  }

  // --- quitting ---
  /// Asks the application to quit: every behaviour's OnApplicationQuit runs once, then the
  /// runner stops at the end of the frame.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // --- routine and delayed-call plumbing used by Behaviour ---
  void StartRoutine(Behaviour* owner, const std::string& name, Routine routine);
  void StopRoutines(const Behaviour* owner, const std::string* name);
  bool IsRoutineRunning(const Behaviour* owner, const std::string& name) const;
  int RunningRoutineCount() const;
  void AddDelayedCall(Behaviour* owner, const std::string& name, float delay, std::function<void()> call);
  void CancelDelayedCalls(const Behaviour* owner, const std::string* name);
  bool IsInvoking(const Behaviour* owner, const std::string& name) const;
  RoutineTask* currentTask() const { return currentTask_; }

  // --- called by the object model ---
  void ComponentAttached(Component* component);
  void ActivationChanged(SceneObject* object, bool wasActive);
  void BehaviourEnabledChanged(Behaviour* behaviour);

 private:
  void Wake(Behaviour* b);
  void RunStarts();
  void ResumeRoutines();
  void RunDelayedCalls();
  void FlushDestroyed();
  void SweepRoutines();
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* component);
  void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
  /// Closes the gaps destroyed objects left in objects_, renumbering the rest: once per batch
  /// of destruction, not once per object.
  void CloseObjectHoles() const;
  /// The root objects in sibling order, with the gaps destroyed roots left closed.
  std::vector<SceneObject*>& Roots();
  void ForgetRoot(SceneObject* root);
  void CloseBehaviourHoles();
  /// Frees the frames of routines that ended or were stopped and are not on the stack; their
  /// records leave the list at the end of the frame.
  void DropEndedFrames();
  void Ended(RoutineTask* task);
  void Resume(RoutineTask* task);

  TimeState time_;
  mutable std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null where destroyed
  mutable bool objectHoles_ = false;
  std::vector<SceneObject*> roots_;  // sibling order of root objects (per scene by sceneId filter); null where destroyed
  std::size_t rootHoles_ = 0;
  std::size_t rootsHint_ = 0;  // where the last destroyed root was: a scene's unload takes them in order
  std::vector<Behaviour*> behaviours_;  // creation order; null where destroyed
  // Beside each behaviour, whether its class has an Update or LateUpdate of its own, so a frame
  // passes the many that have none without reading them.
  enum : unsigned char { kHasUpdate = 1, kHasLateUpdate = 2 };
  std::vector<unsigned char> hooks_;
  std::vector<std::uint32_t> hookDue_;  // the places RunHook walks, kept for its capacity
  /// Calls `call` on every started, live, active and enabled behaviour that has `hook`.
  void RunHook(unsigned char hook, void (Behaviour::*call)());
  bool behaviourHoles_ = false;
  std::vector<RoutineTask*> endedTasks_;  // finished or stopped, frame not yet freed
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Ref<Behaviour>> pendingWake_;
  int constructionDepth_ = 0;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  struct TimedDestroy { Ref<SceneObject> object; double at; };
  std::vector<TimedDestroy> timedDestroy_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<std::unique_ptr<DelayedCall>> calls_;
  uint64_t callSequence_ = 0;
  RoutineTask* currentTask_ = nullptr;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> stepSystems_;  // the hook Step is in walks this copy of systems_
  mutable std::vector<void*> foundSystems_;  // FindSystem's answers by LookupIndex; cleared by AddSystem
  struct ServiceDeleter {
    void (*destroy)(void*) = nullptr;
    void operator()(void* p) const { destroy(p); }
  };
  using ServicePtr = std::unique_ptr<void, ServiceDeleter>;
  std::vector<ServicePtr> services_;  // by engine_detail::ServiceIndex; empty where unused
  std::vector<std::size_t> serviceOrder_;  // the places in use, oldest first
  std::vector<SceneInfo> scenes_;
  int nextSceneId_ = 1;
  int activeScene_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  friend class Transform;
  friend class SceneObject;
};
