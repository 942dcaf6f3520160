/*
 * Exercises the scheduler's timers, per-frame updates, pausing, bulk removal and functions posted
 * from other threads. Probe targets append "name.what" to a shared log and can run an injected
 * action from inside a callback, which is how tests unschedule, reschedule or pause in the middle
 * of a walk. The fixture's run calls update a given number of times with a fixed dt and returns
 * only what was logged during those calls. A timer's first update only starts its clock, so most
 * timer tests call run once before they check anything. Per-frame updates, by contrast, receive
 * the very first dt.
 */
#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace scheduler_test {

using kite::Scheduler;

// A target that logs every call it receives as "<name>.<what>", and can run
// an injected action from inside any of its callbacks.
class Probe : public kite::Ref {
 public:
  // The log is borrowed; every probe in a test writes into the fixture's one vector, so entries
  // from different targets interleave in call order.
  Probe(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}

  void a(float value) { record("a", value, onA); }
  void b(float value) { record("b", value, onB); }
  void c(float value) { record("c", value, onC); }
  void update(float dt) { record("update", dt, onUpdate); }

  std::function<void()> onA, onB, onC, onUpdate;
  float lastValue = 0.0f;

 private:
  // The entry is logged and lastValue stored before the action runs, so an action that unschedules
  // still leaves this call's own entry in the log.
  void record(const char* what, float value, const std::function<void()>& action) {
    _log->push_back(_name + "." + what);
    lastValue = value;
    if (action) action();
  }

  std::string _name;
  std::vector<std::string>* _log;
};

// Built once and reused, so each unschedule names the same selector that its schedule used.
const kite::SEL_SCHEDULE kA = KT_SCHEDULE_SELECTOR(Probe::a);
const kite::SEL_SCHEDULE kB = KT_SCHEDULE_SELECTOR(Probe::b);
const kite::SEL_SCHEDULE kC = KT_SCHEDULE_SELECTOR(Probe::c);

class SchedulerTest : public ::testing::Test {
 protected:
  // The scheduler is made with new in its initializer and let go with release, once per test.
  ~SchedulerTest() override { scheduler->release(); }

  // Runs `count` updates and returns what was logged during them.
  std::vector<std::string> run(int count = 1, float dt = 0.25f) {
    // The default dt of 0.25 is binary-exact, so the elapsed sums below compare exactly.
    log.clear();
    for (int i = 0; i < count; ++i) scheduler->update(dt);
    return log;
  }

  Scheduler* scheduler = new Scheduler();
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// ---- timers ----------------------------------------------------------------

// Records the update number and elapsed value of every firing.
class FiringRecorder : public kite::Ref {
 public:
  // step is set by the driving loop before each update, so every firing is tagged with its update
  // number.
  void fire(float elapsed) { firings.emplace_back(step, elapsed); }
  int step = 0;
  std::vector<std::pair<int, float>> firings;
};

struct TimerCase {
  const char* name;
  float interval;
  // Extra firings after the first: 0 fires once, 1 fires twice.
  unsigned int repeat;
  float delay;
  float timeScale;
  float dt;
  int updates;
  std::vector<std::pair<int, float>> firings;  // (update number from 1, elapsed passed)
};

// Trace of the delay case with dt 0.25: update 1 starts the clock; updates 2 and 3 reach 0.5 and
// meet the delay, firing with 0.5; four more steps reach 1.0 at update 7, then again at 11. Repeat
// 2 allows two firings after the delayed one, so there are three in all.
TEST(SchedulerTimerTest, FiresAfterDelayAndIntervalUpToRepeatLimit) {
  const unsigned int forever = Scheduler::REPEAT_FOREVER;
  // Steps are binary-exact so that comparisons of elapsed time are exact.
  const TimerCase cases[] = {
      {"interval 0 fires every update after the first", 0.0f, forever, 0.0f, 1.0f, 0.25f, 4,
       {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}},
      {"delay 0.5 then interval 1.0, repeat 2: three firings", 1.0f, 2, 0.5f, 1.0f, 0.25f, 16,
       {{3, 0.5f}, {7, 1.0f}, {11, 1.0f}}},
      {"repeat 0 fires once", 0.5f, 0, 0.0f, 1.0f, 0.25f, 8, {{3, 0.5f}}},
      {"repeat 1 fires twice", 0.5f, 1, 0.0f, 1.0f, 0.25f, 10, {{3, 0.5f}, {5, 0.5f}}},
      // Delay excess (0.125) is carried into the next interval; interval excess is dropped.
      {"delay excess carried, interval excess dropped", 0.375f, forever, 0.625f, 1.0f, 0.25f, 9,
       {{4, 0.75f}, {5, 0.375f}, {7, 0.5f}, {9, 0.5f}}},
      {"delay with a repeat limit counts the delayed firing", 0.5f, 1, 0.25f, 1.0f, 0.25f, 10,
       {{2, 0.25f}, {4, 0.5f}}},
      {"time scale halves every step", 0.5f, forever, 0.0f, 0.5f, 0.5f, 5,
       {{3, 0.5f}, {5, 0.5f}}},
  };
  // Excess case: 0.75 at update 4 passes the 0.625 delay, and 0.125 is carried. By update 5 that
  // is 0.375, which fires. Update 7 reaches 0.5, fires, and its 0.125 over the interval is
  // dropped, so update 9 fires with 0.5 again.
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* scheduler = new Scheduler();
    scheduler->setTimeScale(c.timeScale);
    FiringRecorder target;
    scheduler->schedule(KT_SCHEDULE_SELECTOR(FiringRecorder::fire), &target, c.interval, c.repeat,
                        c.delay, false);
    // With time scale 0.5 a dt of 0.5 counts as 0.25, so the 0.5 interval fires at updates 3 and
    // 5.
    for (target.step = 1; target.step <= c.updates; ++target.step) scheduler->update(c.dt);
    EXPECT_EQ(target.firings, c.firings);
    scheduler->release();
  }
}

// After three runs the timer has 0.5 elapsed, counting from its start-up tick.
TEST_F(SchedulerTest, ReschedulingASelectorOnlyChangesItsInterval) {
  Probe p("p", &log);
  scheduler->schedule(kA, &p, 1.0f, false);
  EXPECT_EQ(run(3), Log{});  // start, 0.25, 0.5
  scheduler->schedule(kA, &p, 0.5f, Scheduler::REPEAT_FOREVER, 0.0f, false);
  // Same timer (no fresh start-up tick): due at once with the elapsed it kept.
  EXPECT_EQ(run(1), Log{"p.a"});
  // The elapsed time was reset after the firing, so 0.25 and then 0.5 gives one firing in two
  // runs.
  EXPECT_EQ(run(2), Log{"p.a"});
}

// a removes itself mid-walk, and b and c still run in that same update.
TEST_F(SchedulerTest, TimerThatUnschedulesItselfLetsTheNextTimerRun) {
  Probe p("p", &log);
  p.onA = [&] { scheduler->unschedule(kA, &p); };
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->schedule(kB, &p, 0.0f, false);
  scheduler->schedule(kC, &p, 0.0f, false);
  run();  // starts the clocks
  // Under the sanitizer this also proves the timer outlives its own callback.
  EXPECT_EQ(run(), (Log{"p.a", "p.b", "p.c"}));
  EXPECT_EQ(run(), (Log{"p.b", "p.c"}));
}

// b removes a, which was already walked, and c is not skipped.
TEST_F(SchedulerTest, UnschedulingAnEarlierTimerDuringTheWalkSkipsNothing) {
  Probe p("p", &log);
  p.onB = [&] { scheduler->unschedule(kA, &p); };
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->schedule(kB, &p, 0.0f, false);
  scheduler->schedule(kC, &p, 0.0f, false);
  run();
  EXPECT_EQ(run(), (Log{"p.a", "p.b", "p.c"}));
  EXPECT_EQ(run(), (Log{"p.b", "p.c"}));
}

// p's remaining timer b does not run once its target is emptied, and the walk goes on to q.
TEST_F(SchedulerTest, TargetEmptiedDuringItsWalkIsRemovedUnlessRefilled) {
  Probe p("p", &log), q("q", &log);
  p.onA = [&] { scheduler->unscheduleAllForTarget(&p); };
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->schedule(kB, &p, 0.0f, false);
  scheduler->schedule(kA, &q, 0.0f, false);
  run();
  EXPECT_EQ(run(), (Log{"p.a", "q.a"}));
  EXPECT_EQ(run(), Log{"q.a"});

  // Emptied and refilled in the same callback: the record stays, in its place.
  p.onA = [&] {
    scheduler->unscheduleAllForTarget(&p);
    scheduler->schedule(kB, &p, 0.0f, false);
  };
  scheduler->unscheduleAll();
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->schedule(kA, &q, 0.0f, false);
  // This starts both p.a and q.a.
  run();
  EXPECT_EQ(run(), (Log{"p.a", "q.a"}));
  // The kB put in place inside the callback needs its own start-up tick; q.a fires here unchecked.
  run();  // starts p.b
  // p's record kept its place ahead of q.
  EXPECT_EQ(run(), (Log{"p.b", "q.a"}));
}

TEST_F(SchedulerTest, TimerCallbackMayRemoveTheNextTarget) {
  Probe p("p", &log), q("q", &log), r("r", &log);
  // p removes q's timers while p's callback runs, and the walk moves on to r.
  p.onA = [&] { scheduler->unscheduleAllForTarget(&q); };
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->schedule(kA, &q, 0.0f, false);
  scheduler->schedule(kA, &r, 0.0f, false);
  run();
  EXPECT_EQ(run(), (Log{"p.a", "r.a"}));
}

TEST_F(SchedulerTest, TargetsRunInOrderOfTheirFirstTimer) {
  Probe x("x", &log), y("y", &log), z("z", &log);
  scheduler->schedule(kA, &z, 0.0f, false);
  scheduler->schedule(kA, &y, 0.0f, false);
  scheduler->schedule(kA, &x, 0.0f, false);
  scheduler->schedule(kB, &z, 0.0f, false);
  run();
  // z's second timer joins z's record, so both run before y, which was scheduled after z.
  EXPECT_EQ(run(), (Log{"z.a", "z.b", "y.a", "x.a"}));

  // A target whose record was removed goes to the back when it returns.
  scheduler->unscheduleAllForTarget(&z);
  scheduler->schedule(kA, &z, 0.0f, false);
  run();
  EXPECT_EQ(run(), (Log{"y.a", "x.a", "z.a"}));
}

// ---- per-frame updates -------------------------------------------------------

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenArrival) {
  std::vector<std::unique_ptr<Probe>> probes;
  const std::pair<const char*, int> entries[] = {
      {"p5", 5}, {"z1", 0}, {"n3", -3}, {"z2", 0}, {"p1", 1}, {"n10", -10}, {"sys", INT_MIN},
      {"p5b", 5}, {"z3", 0}, {"max", INT_MAX}, {"n3b", -3}};
  for (const auto& [name, priority] : entries) {
    probes.push_back(std::make_unique<Probe>(name, &log));
    scheduler->scheduleUpdate(probes.back().get(), priority, false);
  }
  const Log expected = {"sys.update", "n10.update", "n3.update", "n3b.update", "z1.update",
                        "z2.update",  "z3.update",  "p1.update", "p5.update",  "p5b.update",
                        "max.update"};
  EXPECT_EQ(run(), expected);
  // Per-frame updates get the first dt too, unlike timers.
  EXPECT_EQ(probes[0]->lastValue, 0.25f);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunBeforeTimers) {
  Probe p("p", &log), q("q", &log);
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->scheduleUpdate(&q, 7, false);
  run();
  // q's update at priority 7 still runs before p's timer.
  EXPECT_EQ(run(), (Log{"q.update", "p.a"}));
}

TEST_F(SchedulerTest, UnscheduledDuringUpdateIsSkippedThenRemoved) {
  Probe p("p", &log), q("q", &log), r("r", &log);
  p.onUpdate = [&] { scheduler->unscheduleUpdate(&q); };
  scheduler->scheduleUpdate(&p, 0, false);
  scheduler->scheduleUpdate(&q, 0, false);
  scheduler->scheduleUpdate(&r, 0, false);
  // q is marked during p's update and skipped in the same walk.
  EXPECT_EQ(run(), (Log{"p.update", "r.update"}));
  EXPECT_EQ(run(), (Log{"p.update", "r.update"}));
  // q was really removed: a new schedule takes a fresh entry at the back.
  p.onUpdate = nullptr;
  scheduler->scheduleUpdate(&q, 0, false);
  // q takes a fresh entry behind r.
  EXPECT_EQ(run(), (Log{"p.update", "r.update", "q.update"}));
}

// q is removed and re-added within one walk. Its old entry comes back, so it still runs this
// update, and the new lambda and priority 4 are ignored.
TEST_F(SchedulerTest, EntryMarkedDuringUpdateIsRevivedWithItsOldCallback) {
  Probe p("p", &log), q("q", &log);
  p.onUpdate = [&] {
    scheduler->unscheduleUpdate(&q);
    scheduler->schedulePerFrame([&](float) { log.push_back("new"); }, &q, 4, false);
  };
  scheduler->scheduleUpdate(&p, 0, false);
  scheduler->scheduleUpdate(&q, 0, false);
  EXPECT_EQ(run(), (Log{"p.update", "q.update"}));
  p.onUpdate = nullptr;
  EXPECT_EQ(run(), (Log{"p.update", "q.update"}));
}

TEST_F(SchedulerTest, EntryAddedDuringUpdateRightAfterTheCurrentOneWaits) {
  Probe p("p", &log), q("q", &log), r("r", &log);
  Probe s("s", &log);
  bool added = false;
  p.onUpdate = [&] {
    if (added) return;
    added = true;
    // q lands right after p at equal priority and is not reached this pass.
    scheduler->scheduleUpdate(&q, 1, false);  // directly after p: skipped this time
    // r is placed after s, which the walk has yet to visit, so r runs this pass.
    scheduler->scheduleUpdate(&r, 3, false);  // after a later entry: reached
  };
  scheduler->scheduleUpdate(&p, 1, false);
  scheduler->scheduleUpdate(&s, 2, false);
  EXPECT_EQ(run(), (Log{"p.update", "s.update", "r.update"}));
  EXPECT_EQ(run(), (Log{"p.update", "q.update", "s.update", "r.update"}));
}

TEST_F(SchedulerTest, ReschedulingAtANewPriorityMovesTheTarget) {
  Probe y("y", &log), z("z", &log), x("x", &log);
  scheduler->scheduleUpdate(&y, 1, false);
  scheduler->scheduleUpdate(&z, 3, false);
  scheduler->scheduleUpdate(&x, 5, false);
  // The new priority equals that of the list's first entry (y), not x's own.
  scheduler->schedulePerFrame([&](float) { log.push_back("x.new"); }, &x, 1, false);
  EXPECT_EQ(run(), (Log{"y.update", "x.new", "z.update"}));
  // Moving between lists works too.
  scheduler->scheduleUpdate(&z, -1, false);
  EXPECT_EQ(run(), (Log{"z.update", "y.update", "x.new"}));
}

TEST_F(SchedulerTest, ReschedulingAtTheSamePriorityKeepsCallbackAndPlace) {
  Probe y("y", &log), x("x", &log), z("z", &log);
  scheduler->scheduleUpdate(&y, 1, false);
  scheduler->scheduleUpdate(&x, 3, false);
  scheduler->scheduleUpdate(&z, 3, false);
  // The priority matches x's current one, so the new callback is ignored and only the pause flag
  // is taken.
  scheduler->schedulePerFrame([&](float) { log.push_back("x.new"); }, &x, 3, true);
  EXPECT_EQ(run(), (Log{"y.update", "z.update"}));  // only the pause flag changed
  scheduler->schedulePerFrame([&](float) { log.push_back("x.new"); }, &x, 3, false);
  // Unpaused, x runs its original update, between y and z.
  EXPECT_EQ(run(), (Log{"y.update", "x.update", "z.update"}));
}

TEST_F(SchedulerTest, TimeScaleAppliesToUpdatesAndTimers) {
  Probe p("p", &log), q("q", &log);
  scheduler->setTimeScale(0.5f);
  scheduler->scheduleUpdate(&p, 0, false);
  scheduler->schedule(kA, &q, 0.0f, false);
  // Two runs are needed because the timer's first update only starts it; both targets then receive
  // 0.5 scaled to 0.25.
  run(2, 0.5f);
  EXPECT_EQ(p.lastValue, 0.25f);
  EXPECT_EQ(q.lastValue, 0.25f);
}

// ---- pause, resume and bulk removal -----------------------------------------

TEST_F(SchedulerTest, PauseStopsTimersAndUpdatesAndResumeKeepsElapsed) {
  Probe p("p", &log);
  scheduler->scheduleUpdate(&p, 0, false);
  scheduler->schedule(kA, &p, 1.0f, false);
  // The update fires each run, while the timer has reached only 0.5 of its 1.0 interval.
  EXPECT_EQ(run(3), (Log{"p.update", "p.update", "p.update"}));  // timer at 0.5
  scheduler->pauseTarget(&p);
  scheduler->schedule(kB, &p, 0.0f, false);  // the existing record stays paused
  // Four paused runs leave the timer's 0.5 unchanged.
  EXPECT_EQ(run(4), Log{});
  scheduler->resumeTarget(&p);
  EXPECT_EQ(run(1), Log{"p.update"});  // timer at 0.75, kB starts
  // At 1.0 a fires, and b fires after its start-up tick.
  EXPECT_EQ(run(1), (Log{"p.update", "p.a", "p.b"}));
  Probe unknown("u", &log);
  // Pausing or resuming a target with no record does nothing.
  scheduler->pauseTarget(&unknown);  // ignored
  scheduler->resumeTarget(&unknown);
}

TEST_F(SchedulerTest, TargetsScheduledPausedWaitForResume) {
  Probe p("p", &log);
  scheduler->scheduleUpdate(&p, 0, true);
  scheduler->schedule(kA, &p, 0.0f, true);
  EXPECT_EQ(run(3), Log{});
  scheduler->resumeTarget(&p);
  // The update runs at once after resume, while the timer only starts its clock.
  EXPECT_EQ(run(1), Log{"p.update"});
}

// unscheduleAllWithMinPriority removes updates whose priority is at least the given value. INT_MIN
// removes even the system update, and at -5 the system update survives, so its priority is below
// -5.
TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerPriorities) {
  struct Case {
    int minPriority;
    Log survivors;
  };
  const Case cases[] = {
      {INT_MIN, {}},
      {-5, {"sys.update"}},
      {0, {"sys.update", "n5.update", "n1.update"}},
      {2, {"sys.update", "n5.update", "n1.update", "z.update", "p1.update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minPriority);
    // Probes are made afresh each iteration; unscheduleAll at the end of the loop clears them out
    // before they are destroyed.
    Probe sys("sys", &log), n5("n5", &log), n1("n1", &log), z("z", &log), p1("p1", &log),
        p3("p3", &log), t("t", &log);
    scheduler->scheduleUpdate(&sys, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->scheduleUpdate(&n5, -5, false);
    scheduler->scheduleUpdate(&n1, -1, false);
    scheduler->scheduleUpdate(&z, 0, false);
    scheduler->scheduleUpdate(&p1, 1, false);
    scheduler->scheduleUpdate(&p3, 3, false);
    scheduler->schedule(kA, &t, 0.0f, false);
    // This run also lets p3 and the rest run once; only the next run is checked.
    run();  // starts the timer, so that it would fire next time
    scheduler->unscheduleAllWithMinPriority(c.minPriority);
    EXPECT_EQ(run(), c.survivors);  // timers are always removed
    scheduler->unscheduleAll();
  }
}

TEST_F(SchedulerTest, RemovingWhatIsNotScheduledDoesNothing) {
  Probe p("p", &log);
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->unschedule(kB, &p);
  scheduler->unschedule(kA, nullptr);
  scheduler->unschedule(nullptr, &p);
  scheduler->unscheduleUpdate(&p);
  scheduler->unscheduleUpdate(nullptr);
  scheduler->unscheduleAllForTarget(nullptr);
  run();
  // Every removal above missed, and kA still fires.
  EXPECT_EQ(run(), Log{"p.a"});
}

TEST_F(SchedulerTest, UnscheduleAllFromInsideATimerCallback) {
  Probe p("p", &log), q("q", &log);
  p.onA = [&] { scheduler->unscheduleAll(); };
  scheduler->schedule(kA, &p, 0.0f, false);
  scheduler->schedule(kB, &p, 0.0f, false);
  scheduler->schedule(kA, &q, 0.0f, false);
  scheduler->scheduleUpdate(&q, 0, false);
  // The first run only starts the timers, while q's update runs.
  EXPECT_EQ(run(), Log{"q.update"});
  // p.a empties the scheduler, so p.b and q.a never run, yet this update's own q.update already
  // ran.
  EXPECT_EQ(run(), (Log{"q.update", "p.a"}));
  EXPECT_EQ(run(), Log{});
}

// ---- functions handed over from other threads ---------------------------------

TEST_F(SchedulerTest, PostedFunctionsRunOnceInOrderAtTheEndOfTheNextUpdate) {
  constexpr int kThreads = 6;
  constexpr int kPerThread = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  Probe p("p", &log);
  scheduler->schedule(kA, &p, 0.0f, false);
  // Starts the interval-0 timer, so it fires on each later update, even with dt 0.
  scheduler->update(0.0f);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        scheduler->performFunctionInMainThread([&, t, i] { seen[t].push_back(i); });
      }
    });
  }
  // Updates keep running on this thread while the others post.
  for (int i = 0; i < 50; ++i) scheduler->update(0.0f);
  for (auto& thread : threads) thread.join();

  log.clear();
  scheduler->performFunctionInMainThread([&] {
    log.push_back("posted");
    scheduler->performFunctionInMainThread([&] { log.push_back("posted later"); });
  });
  scheduler->update(0.0f);
  // Posted functions run after the timers; one posted from inside a posted function waits for the
  // next update.
  EXPECT_EQ(log, (Log{"p.a", "posted"}));  // after the timers; nested post waits
  EXPECT_EQ(run(), (Log{"p.a", "posted later"}));

  // Each thread's 500 functions ran exactly once, in the order that thread posted them.
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    EXPECT_EQ(seen[t], expected) << "thread " << t;
  }
}

}  // namespace scheduler_test
