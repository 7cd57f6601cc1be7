// Object lifecycle: callback order, activation, destruction and weak handles.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
// Where the recording components report. The fixture points it at its own list, and it must be set
// whenever one of their callbacks can run, since they use it unchecked.
std::vector<std::string>* g_calls = nullptr;

// Awake and OnEnable run inside AddComponent when the object is active, before the caller can set
// `id`. Those two are then reported as "r", and only later callbacks carry the new name.
class Recorder : public Behaviour {
 public:
  std::string id = "r";
  void Awake() override { g_calls->push_back(id + ".Awake"); }
  void OnEnable() override { g_calls->push_back(id + ".OnEnable"); }
  void Start() override { g_calls->push_back(id + ".Start"); }
  void Update() override { g_calls->push_back(id + ".Update"); }
  void LateUpdate() override { g_calls->push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls->push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls->push_back(id + ".OnDestroy"); }
};

class RoutineRecorder : public Behaviour {
 public:
  void Start() override { StartRoutine("tick", Tick()); }
  Routine Tick() {
    for (;;) {
      // The wait comes before the report, so the frame that starts the routine logs no "routine";
      // the first one appears in the frame after.
      co_await NextFrame();
      g_calls->push_back("routine");
    }
  }
  void Update() override { g_calls->push_back("update"); }
  void LateUpdate() override { g_calls->push_back("late"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { g_calls = &calls; }
  ~LifecycleTest() override {
    // Destroying the engine runs the callbacks of what is left in it, and they write through
    // `g_calls`. Left to the member destructors, this would happen after the pointer is cleared.
    engine.reset();  // its shutdown still reports to `calls`
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};
}  // namespace

TEST_F(LifecycleTest, CallbacksRunInOrder) {
  SceneObject* o = engine->CreateObject("A");
  o->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  engine->Step();
  // The second step shows that Start runs once, while Update and LateUpdate come back every frame.
  engine->Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                             "r.Update", "r.LateUpdate"}));
  calls.clear();
  Destroy(o);
  EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
  engine->Step();
  // No Update or LateUpdate appears: an object marked for destruction is passed over in the frame
  // that removes it.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, AfterFrameRunsAfterUpdatesAndResumedRoutines) {
  engine->CreateObject("A")->AddComponent<RoutineRecorder>();
  engine->RunFrames(3);
  // Frame 1: start + update (routine waits); frames 2 and 3 resume it between update and late.
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "late", "update", "routine", "late", "update", "routine", "late"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
  SceneObject* o = engine->CreateObject("A");
  o->SetActive(false);
  // Added to an inactive object, the component does not even get Awake; it is held back until the
  // activation below.
  o->AddComponent<Recorder>();
  engine->Step();
  EXPECT_TRUE(calls.empty());
  o->SetActive(true);
  engine->Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
  calls.clear();
  o->SetActive(false);
  // OnDisable is reported by SetActive itself, with no step in between.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(LifecycleTest, ChildFollowsParentActivation) {
  SceneObject* parent = engine->CreateObject("P");
  SceneObject* child = engine->CreateObject("C");
  child->transform()->SetParent(parent->transform());
  // The child is active at this point, so its Awake and OnEnable were logged as "r"; the OnDisable
  // checked below comes after the renaming.
  child->AddComponent<Recorder>()->id = "c";
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag stays on. Only the answer that takes its ancestors into account changes,
  // so the child comes back with its parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(calls.back(), "c.OnDisable");
  EXPECT_EQ(engine->Find("C"), nullptr);
  // The plain Find skips inactive objects; the `true` here lets the path search include them.
  EXPECT_EQ(engine->FindPath("P/C", true), child);
}

// Activity in the hierarchy is kept, not walked: every change of an ancestor's activity or of a
// parent must reach the grandchild.
TEST_F(LifecycleTest, AGrandchildFollowsEveryAncestorAndEveryMove) {
  SceneObject* top = engine->CreateObject("Top");
  SceneObject* middle = engine->CreateObject("Middle");
  SceneObject* leaf = engine->CreateObject("Leaf");
  SceneObject* off = engine->CreateObject("Off");
  middle->transform()->SetParent(top->transform());
  leaf->transform()->SetParent(middle->transform());
  off->SetActive(false);

  // Both ancestors go off and only the top comes back. Simply handing the top's new state down to
  // all descendants would wrongly wake the leaf.
  top->SetActive(false);
  middle->SetActive(false);
  top->SetActive(true);
  EXPECT_FALSE(leaf->ActiveInHierarchy()) << "the middle is still off";
  middle->SetActive(true);
  EXPECT_TRUE(leaf->ActiveInHierarchy());

  middle->transform()->SetParent(off->transform());
  EXPECT_FALSE(leaf->ActiveInHierarchy()) << "moved under an inactive object";
  off->SetActive(true);
  EXPECT_TRUE(leaf->ActiveInHierarchy());
  // The leaf is made inactive through its ancestors first, so the detaching below is what has to
  // wake it.
  off->SetActive(false);
  leaf->transform()->SetParent(nullptr);
  EXPECT_TRUE(leaf->ActiveInHierarchy()) << "a root of its own";
  EXPECT_FALSE(middle->ActiveInHierarchy());
}

TEST_F(LifecycleTest, RefReadsEmptyOnceDestroyed) {
  SceneObject* o = engine->CreateObject("A");
  Recorder* r = o->AddComponent<Recorder>();
  Ref<SceneObject> objectRef(o);
  Ref<Recorder> componentRef(r);
  // A handle to the base class made from the component's handle; it must go empty together with
  // the one it came from.
  Ref<Behaviour> baseRef = componentRef;
  Destroy(o);
  EXPECT_TRUE(objectRef) << "still there until the end of the frame";
  engine->Step();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(baseRef);
  // A new object reusing the slot does not revive old handles.
  engine->CreateObject("B");
  EXPECT_FALSE(objectRef);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
  SceneObject* o = engine->CreateObject("A");
  Ref<Recorder> r(o->AddComponent<Recorder>());
  // Destroy is given the component and not its object, so the object stays and can still be found
  // by name.
  Destroy(r.Get());
  engine->Step();
  EXPECT_FALSE(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine->Find("A"), o);
}

TEST_F(LifecycleTest, LookUpsSeeActiveObjectsOnly) {
  SceneObject* a = engine->CreateObject("A");
  SceneObject* b = engine->CreateObject("B");
  b->AddComponent<Recorder>()->id = "b";
  SceneObject* child = engine->CreateObject("Hidden");
  child->transform()->SetParent(a->transform());
  child->SetActive(false);
  Recorder* hidden = child->AddComponent<Recorder>();
  // The inactive object's Recorder exists too, so finding "b" shows that it was passed over.
  EXPECT_EQ(engine->FindObjectOfType<Recorder>()->id, "b");
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), hidden);
  // The search upwards begins at the object itself, so the child's own Transform is the answer and
  // not its parent's.
  EXPECT_EQ(child->GetComponentInParent<Transform>(true), child->transform());
  EXPECT_EQ(engine->FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
  Ref<SceneObject> o(engine->CreateObject("Corpse"));
  Destroy(o.Get(), 1.0f);
  // At 60 frames a second, 59 frames are 0.983 s, just short of the delay. Two more make 1.017 s,
  // so the test does not depend on how the sum of the steps rounds at frame 60.
  engine->RunFrames(59);
  EXPECT_TRUE(o);
  engine->RunFrames(2);
  EXPECT_FALSE(o);
}

namespace {
struct Counter {
  int value = 0;
  std::vector<std::string>* log = nullptr;
  // Reports only when given a log, so the counters of the second engine go without a trace.
  ~Counter() {
    if (log) log->push_back("counter gone");
  }
};
struct Reader : Behaviour {
  std::vector<std::string>* log = nullptr;
  // Asks with FindService, which answers null for a missing service; Service would create one and
  // hide the loss.
  void OnDestroy() override { log->push_back(Engine::Get().FindService<Counter>() ? "service there" : "service gone"); }
};
}  // namespace

TEST(EngineServiceTest, EachEngineStartsWithItsOwnServicesAndOutlivesItsObjects) {
  // Declared outside the engine's scope, because the Reader and the Counter write to it while the
  // engine is being destroyed.
  std::vector<std::string> log;
  {
    Engine engine;
    EXPECT_EQ(engine.FindService<Counter>(), nullptr);
    // The first Service call creates the counter that FindService has just failed to find; later
    // calls return the same one.
    engine.Service<Counter>().value = 7;
    engine.Service<Counter>().log = &log;
    EXPECT_EQ(engine.Service<Counter>().value, 7) << "one instance per engine";
    engine.CreateObject("o")->AddComponent<Reader>()->log = &log;
  }
  // Objects go first and may still reach the engine's services while they do.
  EXPECT_EQ(log, (std::vector<std::string>{"service there", "counter gone"}));
  Engine second;
  EXPECT_EQ(second.Service<Counter>().value, 0) << "a second engine starts clean";
  auto own = std::make_unique<Counter>();
  own->value = 3;
  // Takes the place of the counter created above, whose value was 0, and the engine becomes the
  // owner.
  second.SetService(std::move(own));
  EXPECT_EQ(second.Service<Counter>().value, 3);
  second.DropService<Counter>();
  EXPECT_EQ(second.FindService<Counter>(), nullptr);
}

namespace {
/// Sleeps in a routine and on a delayed call; when destroyed, says which other roots it still finds.
class Sentry : public Behaviour {
 public:
  std::string next;  // the root destroyed after this one's
  int woke = 0;
  Routine Sleep() {
    for (;;) {
      co_await Wait(0.05f);
      ++woke;
    }
  }
  void Start() override {
    StartRoutine("sleep", Sleep());
    // The call captures `this`, so it has to be dropped together with the component or it would
    // run on a destroyed object.
    Invoke("late", 0.5f, [this] { ++woke; });
  }
  void OnDestroy() override {
    // Reports "Part stopped" when all is well. A routine still alive turns that into "running",
    // and a root that went too early adds ", lost Root1" or the like.
    g_calls->push_back(gameObject()->name + (IsRoutineRunning("sleep") ? " running" : " stopped") +
                       (next.empty() || Engine::Get().Find(next) ? "" : ", lost " + next));
  }
};
}  // namespace

TEST_F(LifecycleTest, UnloadingASceneTakesItsRootsInOrderAndLeavesTheRestAsTheyWere) {
  SceneObject* before = engine->CreateObject("Before", 0);
  const int scene = engine->CreateScene("Field", 1);
  std::vector<Ref<Sentry>> sentries;
  for (int r = 0; r < 3; ++r) {
    SceneObject* root = engine->CreateObject("Root" + std::to_string(r), scene);
    for (int c = 0; c < 2; ++c) engine->CreateObject("Part", scene)->transform()->SetParent(root->transform(), false);
    // The sentry sits on the root's second child, which is why the reports carry the name "Part"
    // and why unloading has to reach below the roots.
    Sentry* s = root->transform()->GetChild(1)->gameObject()->AddComponent<Sentry>();
    if (r < 2) s->next = "Root" + std::to_string(r + 1);
    sentries.emplace_back(s);
  }
  // With one object made before the scene and one after it, unloading has to take its objects out
  // of the middle and keep the order of the rest.
  SceneObject* after = engine->CreateObject("After", 0);
  engine->Step();
  engine->UnloadScene(scene);
  // Checked without another step: unlike Destroy, UnloadScene has finished its work when it
  // returns.
  EXPECT_EQ(calls, (std::vector<std::string>{"Part stopped", "Part stopped", "Part stopped"}))
      << "each sentry's routine stops before its OnDestroy, and the roots after it are still found";
  for (auto& s : sentries) EXPECT_FALSE(s);
  EXPECT_EQ(engine->RunningRoutineCount(), 0);
  SceneObject* later = engine->CreateObject("Later", 0);
  std::vector<SceneObject*> left;
  for (auto& o : engine->objects()) left.push_back(o.get());
  EXPECT_EQ(left, (std::vector<SceneObject*>{before, after, later}));
  EXPECT_EQ(engine->RootObjects(0), (std::vector<SceneObject*>{before, after, later}));
  EXPECT_EQ(engine->Find("Later"), later);
  // One second is well past both the 0.05 s wait and the 0.5 s delayed call, so a leftover of
  // either would come due here.
  engine->RunSeconds(1);  // no routine or call of the unloaded scene wakes
}

namespace {
// Ways a class comes by its own Update or LateUpdate; a frame must call each of them.
class Ticks : public Behaviour {
 public:
  void Update() override { g_calls->push_back(gameObject()->name + ".Update"); }
};
class TicksByInheritance : public Ticks {};
// The override is private, but a virtual call through Behaviour still reaches it. Code that tried
// to name it from outside the class would not compile.
class TicksPrivately : public Behaviour {
  void LateUpdate() override { g_calls->push_back(gameObject()->name + ".LateUpdate"); }
};
class Silent : public Behaviour {};
}  // namespace

TEST_F(LifecycleTest, EveryOwnUpdateAndLateUpdateRunsInCreationOrder) {
  engine->CreateObject("a")->AddComponent<Ticks>();
  engine->CreateObject("s")->AddComponent<Silent>();
  engine->CreateObject("b")->AddComponent<TicksByInheritance>();
  engine->CreateObject("c")->AddComponent<TicksPrivately>();
  SceneObject* d = engine->CreateObject("d");
  d->AddComponent<Ticks>();
  // The object is destroyed before the first frame, so the others must keep their order around the
  // gap it leaves.
  Destroy(engine->Find("s"));
  engine->Step();
  engine->Step();
  // All Updates come before any LateUpdate, so "c" reports last although "d" was created after it.
  const std::vector<std::string> frame{"a.Update", "b.Update", "d.Update", "c.LateUpdate"};
  std::vector<std::string> two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  EXPECT_EQ(calls, two);
}
