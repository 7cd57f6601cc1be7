// Routines and delayed calls on game time.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// Runs coroutines and named delayed calls on an engine stepped by hand, then checks what they left
// behind. A test starts a Waiter coroutine under a name, runs a number of frames and reads
// resumedAtFrame, steps or trace, which the coroutines write as they resume. The expected counts
// rest on a step of 1/60 s of game time: 0.25 s is 15 frames, 0.1 s is 6.
class Waiter : public Behaviour {
 public:
  int resumedAtFrame = -1;
  int steps = 0;
  std::vector<std::string> trace;

  Routine WaitQuarter() {
    co_await Wait(0.25f);
    resumedAtFrame = static_cast<int>(Time::frameCount());
  }
  Routine Counter() {
    // Has no end of its own, so it runs until it is stopped from outside or its object is
    // deactivated or destroyed.
    for (;;) {
      co_await Wait(0.1f);
      ++steps;
    }
  }
  Routine Child(std::string label) {
    trace.push_back(label + " begins");
    co_await Wait(0.5f);
    trace.push_back(label + " ends");
  }
  Routine Parent() {
    trace.push_back("parent");
    co_await Child("a");
    co_await Child("b");
    trace.push_back("parent done");
  }
  Routine UntilFlag(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    trace.push_back("flag seen");
  }
  Routine StopsItself() {
    co_await NextFrame();
    trace.push_back("before stop");
    // Stopping does not unwind the running body: it goes on to its next co_await and is not
    // resumed from there, so "after stop" is never traced.
    StopAllRoutines();
    co_await NextFrame();
    trace.push_back("after stop");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below engine, since members are initialized in declaration order and this one uses
  // it.
  Waiter* waiter = engine.CreateObject("W")->AddComponent<Waiter>();
};
}  // namespace

TEST_F(RoutineTest, QuarterSecondResumesOnFifteenthFrame) {
  waiter->StartRoutine("q", waiter->WaitQuarter());
  engine.RunFrames(14);
  EXPECT_EQ(waiter->resumedAtFrame, -1);
  engine.Step();
  EXPECT_EQ(waiter->resumedAtFrame, 15);
  EXPECT_FALSE(waiter->IsRoutineRunning("q"));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesRoutinesAndDelayedCalls) {
  int calls = 0;
  waiter->StartRoutine("c", waiter->Counter());
  waiter->Invoke("later", 0.5f, [&] { ++calls; });
  // 6 frames are 0.1 s: one step of the counter, with 0.4 s of the delayed call still to go.
  engine.RunFrames(6);
  EXPECT_EQ(waiter->steps, 1);
  Time::SetTimeScale(0);
  engine.RunFrames(120);
  EXPECT_EQ(waiter->steps, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  Time::SetTimeScale(1);
  engine.RunFrames(24);  // 0.1 + 0.4 s more
  // 24 frames add 0.4 s, so four more steps: 1 + 4 = 5. The call comes due at 30 unfrozen frames,
  // 0.5 s.
  EXPECT_EQ(waiter->steps, 5);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatRoutine) {
  waiter->StartRoutine("a", waiter->Counter());
  waiter->StartRoutine("b", waiter->WaitQuarter());
  waiter->StopRoutine("a");
  engine.RunFrames(30);
  EXPECT_EQ(waiter->steps, 0);
  EXPECT_EQ(waiter->resumedAtFrame, 15);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
  waiter->StartRoutine("c", waiter->Counter());
  engine.RunFrames(6);
  waiter->gameObject()->SetActive(false);
  EXPECT_FALSE(waiter->IsRoutineRunning("c"));
  waiter->gameObject()->SetActive(true);
  // A counter that had survived would make about ten more steps in this second.
  engine.RunFrames(60);
  EXPECT_EQ(waiter->steps, 1) << "reactivation does not bring routines back";

  waiter->StartRoutine("c", waiter->Counter());
  Destroy(waiter->gameObject());
  engine.RunFrames(30);
  EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  waiter->StartRoutine("p", waiter->Parent());
  EXPECT_EQ(waiter->trace, (std::vector<std::string>{"parent", "a begins"}));
  // After 0.5 s the first child ends, and the parent starts the second one in the same frame.
  engine.RunFrames(30);
  EXPECT_EQ(waiter->trace, (std::vector<std::string>{"parent", "a begins", "a ends", "b begins"}));
  engine.RunFrames(30);
  EXPECT_EQ(waiter->trace.back(), "parent done");
  EXPECT_FALSE(waiter->IsRoutineRunning("p"));
}

TEST_F(RoutineTest, WaitUntilPredicateAndStoppingFromInside) {
  bool flag = false;
  waiter->StartRoutine("u", waiter->UntilFlag(&flag));
  engine.RunFrames(10);
  EXPECT_TRUE(waiter->trace.empty());
  flag = true;
  engine.Step();
  EXPECT_EQ(waiter->trace, (std::vector<std::string>{"flag seen"}));

  waiter->trace.clear();
  waiter->StartRoutine("s", waiter->StopsItself());
  engine.RunFrames(5);
  EXPECT_EQ(waiter->trace, (std::vector<std::string>{"before stop"}));
}

TEST_F(RoutineTest, DelayedCallsByNameAndCancel) {
  std::vector<std::string> order;
  waiter->Invoke("b", 0.2f, [&] { order.push_back("b"); });
  waiter->Invoke("a", 0.1f, [&] { order.push_back("a"); });
  // Due at the same time as "a", so its absence from the order comes from the cancel and not from
  // a later due time.
  waiter->Invoke("gone", 0.1f, [&] { order.push_back("gone"); });
  EXPECT_TRUE(waiter->IsInvoking("gone"));
  waiter->CancelInvoke("gone");
  EXPECT_FALSE(waiter->IsInvoking("gone"));
  engine.RunFrames(24);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, ErrorInsideARoutineIsLoggedNotFatal) {
  struct Thrower : Behaviour {
    Routine Boom() {
      // Waiting first makes the throw happen while the engine resumes the routine, not inside
      // StartRoutine.
      co_await NextFrame();
      throw std::runtime_error("bad data");
    }
  };
  auto* t = engine.CreateObject("T")->AddComponent<Thrower>();
  LogCapture log;
  t->StartRoutine("boom", t->Boom());
  engine.RunFrames(3);
  EXPECT_TRUE(log.Contains("Routine \"boom\" stopped by an error: bad data"));
  EXPECT_EQ(engine.RunningRoutineCount(), 0);
}
