/*
 * Runs a scene of objects and their behaviours in fixed steps and owns the objects, systems,
 * services, routines and delayed calls behind them. Attaching, activating or enabling a behaviour
 * leads through Wake to Awake and OnEnable, and its Start is queued for RunStarts. Destroy marks
 * and queues, and FlushDestroyed deletes late in the step, so most code never sees an object
 * vanish under it. Deleted entries leave null gaps in the object, behaviour and root lists;
 * positions therefore hold during a walk, and the gaps are closed afterwards.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/RoutineTask.h"

namespace {
Engine* g_engine = nullptr;
// Float time sums drift; a wait that is due within this margin is due.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Engine::Engine() {
  if (g_engine) {
    std::fprintf(stderr, "Only one Engine may exist at a time.\n");
    std::abort();
  }
  g_engine = this;
  activeScene_ = CreateScene("Untitled", -1);
}

Engine::~Engine() {
  tasks_.clear();
  calls_.clear();
  endedTasks_.clear();
  // These lists hold raw pointers into tasks_ and calls_, which were just emptied. Left in place,
  // StopRoutines and CancelDelayedCalls inside DestroyNow would follow them into freed memory.
  for (Behaviour* b : behaviours_)
    if (b) {
      b->routines_.clear();
      b->calls_.clear();
    }
  // A copy, because DestroyNow blanks entries of roots_ as it goes.
  std::vector<SceneObject*> roots = Roots();
  for (SceneObject* o : roots) DestroyNow(o);
  FlushDestroyed();
  objects_.clear();
  systems_.clear();
  foundSystems_.clear();
  // Newest first: a service made while another was being made may lean on it.
  while (!serviceOrder_.empty()) {
    ServicePtr gone = std::move(services_[serviceOrder_.back()]);
    serviceOrder_.pop_back();
  }
  // Cleared last, as the destructors run above may still ask Exists or Get.
  g_engine = nullptr;
}

Engine& Engine::Get() {
  if (!g_engine) {
    std::fprintf(stderr, "No Engine is running; create one before using scene objects.\n");
    std::abort();
  }
  return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

// ---------------------------------------------------------------- frames

void Engine::Step() {
  inFrame_ = true;
  float udt = time_.fixedStep;
  // Decided once, before anything of the step runs, so the whole step sees one answer.
  time_.held = false;
  // One system that holds is enough. With a fixed step of 0.02 and a time scale of 0.5, dt is
  // 0.01; held, dt is 0, so game time stands still while unscaledTime still gains 0.02.
  for (auto& s : systems_) time_.held = time_.held || s->HoldsGame();
  float dt = time_.held ? 0.0f : udt * time_.timeScale;
  ++time_.frameCount;
  time_.unscaledTime += udt;
  time_.time += dt;
  time_.deltaTime = dt;
  time_.unscaledDeltaTime = udt;
  // The first frame sets the value, later ones move it a fifth of the way: from 0.02, a dt of 0.01
  // gives 0.018.
  time_.smoothDeltaTime = time_.frameCount == 1 ? dt : time_.smoothDeltaTime + (dt - time_.smoothDeltaTime) * 0.2f;

  // Systems may be made while others run (a scene's objects wake during the switch and ask for
  // one): each hook walks the list as it stood when the hook began, copied into one list kept
  // for its capacity rather than a new one four times a step.
  auto systems = [this]() -> const std::vector<EngineSystem*>& {
    stepSystems_.clear();
    for (auto& s : systems_) stepSystems_.push_back(s.get());
    return stepSystems_;
  };
  for (EngineSystem* s : systems()) s->ReadInput();
  for (EngineSystem* s : systems()) s->SwitchScenes();
  // Comes before Update because RunHook passes over behaviours that have not started.
  RunStarts();
  RunHook(kHasUpdate, &Behaviour::Update);
  ResumeRoutines();
  RunDelayedCalls();
  for (EngineSystem* s : systems()) s->Step(dt);
  RunHook(kHasLateUpdate, &Behaviour::LateUpdate);
  FlushDestroyed();
  // After the flush, so routines stopped by the destruction are swept in the same step.
  SweepRoutines();
  for (EngineSystem* s : systems()) s->EndFrame();
  inFrame_ = false;
}

void Engine::RunHook(unsigned char hook, void (Behaviour::*call)()) {
  // The behaviours listed when the pass begins that have the hook; one made during the pass waits
  // for the next frame, one destroyed during it reads empty in the list and is passed over.
  hookDue_.clear();
  const size_t n = behaviours_.size();
  // Positions are kept instead of pointers: a destroyed behaviour's slot is blanked, which a
  // copied pointer would not show. They hold only while nobody closes the gaps during the pass.
  for (size_t i = 0; i < n; ++i)
    if (hooks_[i] & hook) hookDue_.push_back(static_cast<std::uint32_t>(i));
  // A thousand soldiers' components lie all over memory: each is fetched a few behaviours ahead of
  // its turn, and its object (where the active flag is) a little later, so the waits overlap.
  constexpr size_t kAhead = 8;
  const size_t due = hookDue_.size();
  for (size_t k = 0; k < due; ++k) {
    if (k + kAhead < due)
      if (const Behaviour* ahead = behaviours_[hookDue_[k + kAhead]]) __builtin_prefetch(ahead);
    if (k + kAhead / 2 < due)
      if (const Behaviour* ahead = behaviours_[hookDue_[k + kAhead / 2]]) __builtin_prefetch(ahead->gameObject());
    Behaviour* b = behaviours_[hookDue_[k]];
    // Checked at its turn, not when listed, so a behaviour switched off by an earlier one in this
    // pass is skipped.
    if (b && b->started_ && !b->IsDestroyPending() && b->isActiveAndEnabled()) (b->*call)();
  }
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Engine::RunSeconds(float seconds) {
  // Rounds to the nearest whole step: 1 second at a step of 0.3 is 3.33 steps and runs 3.
  int frames = static_cast<int>(seconds / time_.fixedStep + 0.5f);
  RunFrames(frames);
}

void Engine::RunStarts() {
  // Start may create objects whose Start must also run before their first Update.
  for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
    std::vector<Ref<Behaviour>> pending;
    pending.swap(pendingStart_);
    std::vector<Ref<Behaviour>> waiting;
    for (auto& ref : pending) {
      Behaviour* b = ref.Get();
      // A behaviour switched off and on again before its Start is queued twice; the second entry
      // drops out here.
      if (!b || b->started_ || b->IsDestroyPending()) continue;
      if (!b->isActiveAndEnabled()) {
        waiting.push_back(ref);
        continue;
      }
      // Set before the call, so switching the behaviour off and on inside its own Start does not
      // queue it again.
      b->started_ = true;
      b->Start();
    }
    // Read before the waiting ones go back. Otherwise a single inactive behaviour would keep the
    // loop going through all 16 passes.
    bool more = !pendingStart_.empty();
    pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
    if (!more) break;
  }
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::CreateObject(const std::string& name, int sceneId) {
  auto owned = std::make_unique<SceneObject>(name);
  SceneObject* o = owned.get();
  o->sceneId_ = sceneId < 0 ? activeScene_ : sceneId;
  // Its index in objects_, which lets DestroyNow empty the slot without a search; CloseObjectHoles
  // keeps it up to date.
  o->place_ = objects_.size();
  objects_.push_back(std::move(owned));
  roots_.push_back(o);
  return o;
}

void Engine::Destroy(SceneObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // Counted in game time, so the delay stops while the game is held. Only FlushDestroyed looks
    // at it, and the object is not marked pending until then.
    timedDestroy_.push_back({Ref<SceneObject>(object), time_.time + delay});
    return;
  }
  if (object->destroyPending_) return;
  // The whole subtree is marked at once, so look-ups miss the children in this very step. Only the
  // top object is queued, since DestroyNow collects the rest itself.
  object->VisitSubtree(true, [](const SceneObject& o) {
    const_cast<SceneObject&>(o).destroyPending_ = true;
    for (auto& c : o.components()) c->destroyPending_ = true;
    o.transform()->NotifyWatchers();
    return true;
  });
  // VisitSubtree skips pending objects, so mark after the walk for the root.
  pendingDestroy_.push_back(Ref<SceneObject>(object));
}

void Engine::Destroy(Component* component) {
  if (!component) return;
  if (component->As<Transform>()) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its object \"" + component->gameObject()->name + "\".");
    return;
  }
  if (component->destroyPending_) return;
  component->destroyPending_ = true;
  if (Transform* t = component->transform()) t->NotifyWatchers();
  pendingComponentDestroy_.push_back(Ref<Component>(component));
}

// Moves the whole tree that contains `object`, not just its branch, to scene 0, which UnloadScene
// refuses to unload.
void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  SceneObject* root = object->transform()->root()->gameObject();
  root->VisitSubtree(true, [](const SceneObject& o) {
    const_cast<SceneObject&>(o).sceneId_ = 0;
    return true;
  });
}

// Lists parents before their children; DestroyNow walks the result backwards to delete children
// first.
void Engine::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (Transform* c : object->transform()->children()) CollectSubtree(c->gameObject(), out);
}

void Engine::DestroyImmediate(SceneObject* object) { DestroyNow(object); }

// Works in passes over the whole subtree: mark, OnDisable, OnDestroy, detach, delete. Nothing of
// the subtree is freed here until the callbacks are through, so they can still reach their
// siblings and children.
void Engine::DestroyNow(SceneObject* object) {
  if (!object) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    o->destroyPending_ = true;
    for (auto& c : o->components()) c->destroyPending_ = true;
  }
  for (SceneObject* o : subtree)
    for (auto& c : o->components())
      if (auto* b = c->As<Behaviour>(); b && b->enabledCalled_) {
        // The flag pairs each OnEnable with one OnDisable. It is cleared before the call so that a
        // change made inside OnDisable cannot trigger a second one.
        b->enabledCalled_ = false;
        b->OnDisable();
      }
  for (SceneObject* o : subtree)
    for (auto& c : o->components())
      if (auto* b = c->As<Behaviour>()) {
        StopRoutines(b, nullptr);
        CancelDelayedCalls(b, nullptr);
        // A behaviour that never woke, such as one on an object that was never active, gets no
        // OnDestroy.
        if (b->awoken_) b->OnDestroy();
      }
  // Detach the subtree root from the hierarchy.
  Transform* t = object->transform();
  if (Transform* p = t->parent()) {
    auto& list = p->children_;
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
    t->parent_ = nullptr;
    object->RefreshActiveInHierarchy();
  } else {
    ForgetRoot(object);
  }
  for (SceneObject* o : subtree)
    for (auto& c : o->components())
      if (auto* b = c->As<Behaviour>(); b && b->place_ < behaviours_.size() && behaviours_[b->place_] == b) {
        // Blanked and not erased, since RunHook may be walking the list by position.
        behaviours_[b->place_] = nullptr;
        hooks_[b->place_] = 0;
        behaviourHoles_ = true;
      }
  // Delete deepest first so a parent outlives its children's destructors. The gaps they leave
  // in objects_ close when the list is next read, so a scene's unload closes them once.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SceneObject* o = *it;
    // The children collected above are already deleted, so these pointers must go before the
    // object's own destructor runs.
    o->transform_->children_.clear();
    if (o->place_ < objects_.size() && objects_[o->place_].get() == o) {
      objects_[o->place_].reset();
      objectHoles_ = true;
    }
  }
}

// Slides the survivors down in creation order, which Find relies on for its first match. From A,
// gap, B the list becomes A, B, and B's place_ goes from 2 to 1.
void Engine::CloseObjectHoles() const {
  objectHoles_ = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    if (kept != i) objects_[kept] = std::move(objects_[i]);
    objects_[kept]->place_ = kept;
    ++kept;
  }
  objects_.resize(kept);
}

// Closing the gaps shifts positions, so rootsHint_ may end up past the end; ForgetRoot's modulo
// absorbs that.
std::vector<SceneObject*>& Engine::Roots() {
  if (rootHoles_ > 0) {
    std::erase(roots_, nullptr);
    rootHoles_ = 0;
  }
  return roots_;
}

// Starts at the last hit and wraps round: with 5 roots and a hint of 3 it tries 3, 4, 0, 1, 2. An
// unload destroys roots in list order, so the next one usually lies just ahead and the search
// stays short.
void Engine::ForgetRoot(SceneObject* root) {
  const std::size_t n = roots_.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (rootsHint_ + k) % n;
    if (roots_[i] != root) continue;
    roots_[i] = nullptr;
    ++rootHoles_;
    rootsHint_ = i;
    return;
  }
}

void Engine::CloseBehaviourHoles() {
  if (!behaviourHoles_) return;
  behaviourHoles_ = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    if (!behaviours_[i]) continue;
    // hooks_[i] describes behaviours_[i], so both lists must move together.
    behaviours_[kept] = behaviours_[i];
    hooks_[kept] = hooks_[i];
    behaviours_[kept]->place_ = kept;
    ++kept;
  }
  behaviours_.resize(kept);
  hooks_.resize(kept);
}

void Engine::DestroyComponentNow(Component* component) {
  SceneObject* o = component->gameObject();
  if (auto* b = component->As<Behaviour>()) {
    if (b->enabledCalled_) {
      b->enabledCalled_ = false;
      b->OnDisable();
    }
    StopRoutines(b, nullptr);
    CancelDelayedCalls(b, nullptr);
    if (b->awoken_) b->OnDestroy();
    if (b->place_ < behaviours_.size() && behaviours_[b->place_] == b) {
      behaviours_[b->place_] = nullptr;
      hooks_[b->place_] = 0;
      behaviourHoles_ = true;
    }
  }
  auto& list = o->components_;
  auto it = std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
  // The object owns its components, so this deletes it. Its slot in behaviours_ has to be blank by
  // now, or the next hook pass would read freed memory.
  if (it != list.end()) list.erase(it);
}

void Engine::FlushDestroyed() {
  // Due ones leave the list before any is destroyed, in the list's order.
  std::vector<SceneObject*> due;
  std::erase_if(timedDestroy_, [&](const TimedDestroy& d) {
    SceneObject* o = d.object.Get();
    if (!o) return true;
    if (d.at > time_.time + kTimeEpsilon) return false;
    due.push_back(o);
    return true;
  });
  // This marks and queues them, and the loop below deletes them in the same call.
  for (SceneObject* o : due) Destroy(o);
  // OnDestroy may destroy more; keep going until nothing is left.
  for (int pass = 0; pass < 64 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++pass) {
    std::vector<Ref<Component>> comps;
    comps.swap(pendingComponentDestroy_);
    for (auto& ref : comps)
      if (Component* c = ref.Get()) DestroyComponentNow(c);
    std::vector<Ref<SceneObject>> objs;
    objs.swap(pendingDestroy_);
    // An object deleted along with its parent earlier in this list reads empty here.
    for (auto& ref : objs)
      if (SceneObject* o = ref.Get()) DestroyNow(o);
  }
  CloseBehaviourHoles();
  if (objectHoles_) CloseObjectHoles();
  Roots();
}

std::vector<SceneObject*> Engine::RootObjects(int sceneId) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : roots_)
    if (o && o->sceneId() == sceneId) out.push_back(o);
  return out;
}

// Calls nest: while the depth is above zero Wake only queues, and the outermost EndConstruction
// wakes everything, so Awake sees the finished structure.
void Engine::BeginConstruction() { ++constructionDepth_; }

void Engine::EndConstruction() {
  if (constructionDepth_ == 0) return;
  if (--constructionDepth_ > 0) return;
  std::vector<Ref<Behaviour>> pending;
  pending.swap(pendingWake_);
  // One that is inactive now is dropped from the queue without loss: awoken_ stays false, and
  // ActivationChanged wakes it later.
  for (auto& ref : pending)
    if (Behaviour* b = ref.Get(); b && !b->awoken_ && !b->IsDestroyPending() && b->gameObject()->ActiveInHierarchy()) Wake(b);
}

void Engine::Wake(Behaviour* b) {
  if (constructionDepth_ > 0) {
    pendingWake_.push_back(Ref<Behaviour>(b));
    return;
  }
  Ref<Behaviour> ref(b);
  // Set before the call, so switching the object off and on inside Awake cannot wake it twice.
  b->awoken_ = true;
  b->Awake();
  // Awake may have destroyed its own behaviour, so `b` is not touched until the reference has been
  // checked.
  if (!ref || b->IsDestroyPending()) return;
  if (b->enabled_ && b->gameObject()->ActiveInHierarchy() && !b->enabledCalled_) {
    b->enabledCalled_ = true;
    b->OnEnable();
  }
  // Queued even when disabled; RunStarts keeps it waiting until it is active and enabled.
  if (ref && !b->started_) pendingStart_.push_back(ref);
}

void Engine::ComponentAttached(Component* component) {
  auto* b = component->As<Behaviour>();
  if (!b) return;
  b->place_ = behaviours_.size();
  behaviours_.push_back(b);
  // Noted once at attachment, so RunHook can pick its behaviours from this byte without touching
  // each one in memory.
  hooks_.push_back(static_cast<unsigned char>((b->hasUpdate_ ? kHasUpdate : 0) | (b->hasLateUpdate_ ? kHasLateUpdate : 0)));
  if (component->gameObject()->ActiveInHierarchy()) Wake(b);
}

void Engine::ActivationChanged(SceneObject* object, bool wasActive) {
  bool nowActive = object->ActiveInHierarchy();
  if (nowActive == wasActive) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  if (!nowActive) {
    for (SceneObject* o : subtree)
      for (auto& c : o->components())
        if (auto* b = c->As<Behaviour>()) {
          if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            b->OnDisable();
          }
          // Deactivating the object ends its routines, while disabling just the behaviour leaves
          // them running. Delayed calls survive both.
          StopRoutines(b, nullptr);
        }
    return;
  }
  for (SceneObject* o : subtree) {
    Ref<SceneObject> alive(o);
    if (!alive || !o->ActiveInHierarchy()) continue;
    // Copy: OnEnable may add components.
    std::vector<Ref<Behaviour>> list;
    for (auto& c : o->components())
      if (auto* b = c->As<Behaviour>()) list.emplace_back(b);
    for (auto& ref : list) {
      Behaviour* b = ref.Get();
      if (!b || b->IsDestroyPending()) continue;
      // An object created inactive has behaviours that never woke; they get Awake first, the
      // others only OnEnable.
      if (!b->awoken_) {
        Wake(b);
      } else if (b->enabled_ && !b->enabledCalled_) {
        b->enabledCalled_ = true;
        b->OnEnable();
        if (!b->started_) pendingStart_.push_back(ref);
      }
    }
  }
}

void Engine::BehaviourEnabledChanged(Behaviour* b) {
  // Nothing is lost by ignoring a change on an inactive object: ActivationChanged reads enabled_
  // when the object comes back.
  if (!b->gameObject() || !b->gameObject()->ActiveInHierarchy() || b->IsDestroyPending()) return;
  if (b->enabled_) {
    if (!b->awoken_) {
      Wake(b);
      return;
    }
    if (!b->enabledCalled_) {
      b->enabledCalled_ = true;
      b->OnEnable();
      if (!b->started_) pendingStart_.push_back(Ref<Behaviour>(b));
    }
  } else if (b->enabledCalled_) {
    b->enabledCalled_ = false;
    b->OnDisable();
  }
}

// ---------------------------------------------------------------- look-ups

SceneObject* Engine::Find(const std::string& name) const {
  if (name.find('/') != std::string::npos) return FindPath(name);
  for (auto& o : objects())
    if (!o->IsDestroyPending() && o->name == name && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* Engine::FindPath(const std::string& path, bool includeInactive) const {
  // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button"; without a slash the rest is
  // empty and the root itself is the answer. Roots may share a name, so each match is tried until
  // one holds the rest.
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.size() > first.size() ? path.substr(first.size() + 1) : std::string();
  for (SceneObject* root : roots_) {
    if (!root || root->IsDestroyPending() || root->name != first) continue;
    SceneObject* found = root;
    if (!rest.empty()) {
      Transform* t = root->transform()->Find(rest);
      found = t ? t->gameObject() : nullptr;
    }
    if (found && (includeInactive || found->ActiveInHierarchy())) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------- scenes

int Engine::CreateScene(const std::string& name, int buildIndex) {
  SceneInfo info;
  info.id = nextSceneId_++;
  info.name = name;
  info.buildIndex = buildIndex;
  info.loadTime = time_.time;
  scenes_.push_back(info);
  return info.id;
}

// Objects go first, then the systems are told, and the scene's record goes last, so Scene(sceneId)
// still answers inside SceneUnloaded.
void Engine::UnloadScene(int sceneId) {
  if (sceneId == 0) return;
  std::vector<SceneObject*> roots = RootObjects(sceneId);
  for (SceneObject* o : roots) DestroyNow(o);
  std::vector<EngineSystem*> systems;
  for (auto& s : systems_) systems.push_back(s.get());
  for (EngineSystem* s : systems) s->SceneUnloaded(sceneId);
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [sceneId](const SceneInfo& s) { return s.id == sceneId; }),
                scenes_.end());
  CloseBehaviourHoles();
  if (objectHoles_) CloseObjectHoles();
  Roots();
}

void Engine::SetActiveScene(int sceneId) {
  activeScene_ = sceneId;
  time_.sceneLoadTime = time_.time;
  for (auto& s : scenes_)
    if (s.id == sceneId) s.loadTime = time_.time;
}

// Points into scenes_, so do not keep the result across CreateScene or UnloadScene.
const SceneInfo* Engine::Scene(int sceneId) const {
  for (auto& s : scenes_)
    if (s.id == sceneId) return &s;
  return nullptr;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  int order = system->Order();
  // Inserts before the first higher order, so equals keep the order they were added in: a second
  // 50 among 10, 50, 90 lands just before 90.
  auto it = std::find_if(systems_.begin(), systems_.end(), [order](const auto& s) { return s->Order() > order; });
  systems_.insert(it, std::move(system));
  foundSystems_.clear();  // a newcomer may come first among those of a kind
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Set first, so a Quit from inside OnApplicationQuit returns at once. RunFrames stops before its
  // next step.
  quitRequested_ = true;
  std::vector<Ref<Behaviour>> all(behaviours_.begin(), behaviours_.end());
  for (auto& ref : all)
    if (Behaviour* b = ref.Get()) b->OnApplicationQuit();
}

// ---------------------------------------------------------------- routines

void Engine::StartRoutine(Behaviour* owner, const std::string& name, Routine routine) {
  if (!routine.IsValid()) return;
  auto task = std::make_unique<RoutineTask>();
  task->owner = Ref<Behaviour>(owner);
  task->name = name;
  task->root = std::move(routine);
  task->leaf = task->root.handle_;
  RoutineTask* raw = task.get();
  tasks_.push_back(std::move(task));
  owner->routines_.push_back(raw);
  // Runs the routine up to its first wait within this call, so it may already be finished when
  // StartRoutine returns.
  Resume(raw);
}

void Engine::Resume(RoutineTask* task) {
  // Saved because a routine can start another one, which nests Resume calls.
  RoutineTask* previous = currentTask_;
  currentTask_ = task;
  task->running = true;
  // The old wait is spent. A task that suspends without setting a new one stays at None, which
  // ResumeRoutines never counts as ready.
  task->kind = RoutineTask::WaitKind::None;
  try {
    task->leaf.resume();
  } catch (const std::exception& e) {
    Log::Error("Routine \"" + task->name + "\" stopped by an error: " + e.what());
    task->finished = true;
  } catch (...) {
    Log::Error("Routine \"" + task->name + "\" stopped by an unknown error.");
    task->finished = true;
  }
  task->running = false;
  currentTask_ = previous;
  if (task->finished) Ended(task);
}

void Engine::Ended(RoutineTask* task) {
  // A task can be both stopped and finished; without this check it would be listed twice.
  if (task->ended) return;
  task->ended = true;
  endedTasks_.push_back(task);
}

void Engine::DropEndedFrames() {
  std::erase_if(endedTasks_, [](RoutineTask* t) {
    // A routine that stops itself is still executing in its frame, so freeing that has to wait
    // until it has suspended.
    if (t->running) return false;
    t->root = Routine();
    return true;
  });
}

void Engine::ResumeRoutines() {
  // Routines started during the loop are left for the next frame. Records are erased only later,
  // in SweepRoutines, so the positions hold.
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    // Each record lies on its own in memory: fetched a few turns ahead, the waits overlap.
    if (i + 8 < n) __builtin_prefetch(tasks_[i + 8].get());
    RoutineTask* t = tasks_[i].get();
    if (t->finished || t->stopped || t->running) continue;
    if (!t->owner) {
      t->stopped = true;
      Ended(t);
      continue;
    }
    if (t->waitFrame >= time_.frameCount) continue;  // never in the frame it started waiting
    bool ready = false;
    switch (t->kind) {
      case RoutineTask::WaitKind::None: ready = false; break;
      case RoutineTask::WaitKind::Frame: ready = true; break;
      // With a wait until 1.0 and a summed time of 0.99999995, the margin makes it ready now and
      // not one step late.
      case RoutineTask::WaitKind::Time: ready = time_.time + kTimeEpsilon >= t->until; break;
      case RoutineTask::WaitKind::Unscaled: ready = time_.unscaledTime + kTimeEpsilon >= t->until; break;
      case RoutineTask::WaitKind::Predicate: ready = !t->predicate || t->predicate(); break;
    }
    if (ready) Resume(t);
  }
}

void Engine::SweepRoutines() {
  // Must precede the erase below, which deletes the records these raw pointers lead to.
  std::erase_if(endedTasks_, [](RoutineTask* t) { return !t->running; });  // their records go now
  std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) {
    if (t->running || !(t->finished || t->stopped)) return false;
    if (Behaviour* owner = t->owner.Get()) std::erase(owner->routines_, t.get());
    return true;
  });
}

void Engine::StopRoutines(const Behaviour* owner, const std::string* name) {
  if (!owner) return;
  for (RoutineTask* t : owner->routines_)
    if (!t->stopped && (!name || t->name == *name)) {
      t->stopped = true;
      Ended(t);
    }
  // Frames of stopped routines that are not on the stack can go now.
  if (!inFrame_ || currentTask_ == nullptr) DropEndedFrames();
}

bool Engine::IsRoutineRunning(const Behaviour* owner, const std::string& name) const {
  if (!owner) return false;
  for (const RoutineTask* t : owner->routines_)
    if (t->name == name && !t->finished && !t->stopped) return true;
  return false;
}

int Engine::RunningRoutineCount() const {
  int n = 0;
  for (auto& t : tasks_)
    if (!t->finished && !t->stopped) ++n;
  return n;
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddDelayedCall(Behaviour* owner, const std::string& name, float delay, std::function<void()> call) {
  auto c = std::make_unique<DelayedCall>();
  c->owner = Ref<Behaviour>(owner);
  c->name = name;
  // A negative delay counts as none. Even then addedFrame holds the call back: added in frame 10,
  // it runs in frame 11 at the earliest.
  c->due = time_.time + std::max(0.0f, delay);
  c->addedFrame = time_.frameCount;
  c->sequence = ++callSequence_;
  c->call = std::move(call);
  owner->calls_.push_back(c.get());
  calls_.push_back(std::move(c));
}

void Engine::RunDelayedCalls() {
  std::vector<DelayedCall*> due;
  for (auto& c : calls_)
    if (!c->cancelled && c->addedFrame < time_.frameCount && c->due <= time_.time + kTimeEpsilon) due.push_back(c.get());
  // Earliest due first, ties in the order they were added: 1.0 (sequence 7), 0.9 (8) and 1.0 (5)
  // run as 8, 5, 7.
  std::sort(due.begin(), due.end(), [](const DelayedCall* a, const DelayedCall* b) {
    return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
  });
  for (DelayedCall* c : due) {
    // An earlier call in this list may have cancelled this one.
    if (c->cancelled) continue;
    if (!c->owner) {
      c->cancelled = true;
      continue;
    }
    c->cancelled = true;
    auto call = c->call;  // the call may cancel itself
    if (call) call();
  }
  std::erase_if(calls_, [](const std::unique_ptr<DelayedCall>& c) {
    if (!c->cancelled) return false;
    if (Behaviour* owner = c->owner.Get()) std::erase(owner->calls_, c.get());
    return true;
  });
}

// Only sets the flag, because RunDelayedCalls may hold raw pointers to these records; it erases
// them after its loop.
void Engine::CancelDelayedCalls(const Behaviour* owner, const std::string* name) {
  if (!owner) return;
  for (DelayedCall* c : owner->calls_)
    if (!name || c->name == *name) c->cancelled = true;
}

// False inside the call itself, which is marked before it runs, unless another of that name is
// waiting.
bool Engine::IsInvoking(const Behaviour* owner, const std::string& name) const {
  if (!owner) return false;
  for (const DelayedCall* c : owner->calls_)
    if (c->name == name && !c->cancelled) return true;
  return false;
}
