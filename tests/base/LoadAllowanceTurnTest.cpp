// Background turns and loads on other threads never overlap, so that a
// load's measure of the process's heap holds only what it allocates: a
// load opening waits for the turn under way to pause (or end), a paused
// turn goes on once the load closes, a turn waits for the loads open (or
// gives up when stopped), and loads opened inside a turn are the turn's
// own, held to their estimates.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "base/LoadAllowance.h"

namespace load_allowance_turn_test {

using kite::LoadAllowance;
using Clock = std::chrono::steady_clock;

// Spins (bounded) until `done` holds; false when it never does. The bound
// only gives up on a fault, so that it fails rather than hangs.
template <typename Done>
bool waitUntil(Done done, std::chrono::seconds giveUpAfter = std::chrono::seconds(30)) {
  const Clock::time_point giveUp = Clock::now() + giveUpAfter;
  while (!done() && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

bool waitFor(const std::atomic<bool>& flag, std::chrono::seconds giveUpAfter = std::chrono::seconds(30)) {
  return waitUntil([&] { return flag.load(); }, giveUpAfter);
}

// A load opened on a thread of its own, which the test can give up on: a
// turn that never lets it open fails the test in seconds instead of hanging
// it in the load's constructor. Closed when it goes.
class LoadOnItsOwnThread {
 public:
  LoadOnItsOwnThread() {
    _thread = std::thread([this] {
      const LoadAllowance::Scope load("layout.json");
      _opened = true;
      waitFor(_close, std::chrono::seconds(60));
    });
  }
  ~LoadOnItsOwnThread() {
    _close = true;
    _thread.join();
  }
  LoadOnItsOwnThread(const LoadOnItsOwnThread&) = delete;
  LoadOnItsOwnThread& operator=(const LoadOnItsOwnThread&) = delete;

  // Whether the load opened; the bound only turns a hang into a failure.
  bool opened() { return waitFor(_opened); }

 private:
  std::atomic<bool> _opened{false}, _close{false};
  std::thread _thread;
};

// The other side sleeps this long before it lets go, long enough for the
// waiting side to run on past it if nothing held it back.
constexpr std::chrono::milliseconds kHeldFor{100};

TEST(LoadAllowanceTurnTest, ALoadOpeningWaitsForTheTurnUnderWay) {
  const std::atomic<bool> stop{false};
  std::atomic<bool> taken{false}, workDone{false};
  std::thread worker([&] {
    const LoadAllowance::BackgroundTurn turn(stop);
    taken = turn.taken();
    std::this_thread::sleep_for(kHeldFor);
    workDone = true;
  });
  ASSERT_TRUE(waitFor(taken));
  {
    const LoadAllowance::Scope load("layout.json");
    EXPECT_TRUE(workDone);
  }
  worker.join();
}

// Work that reaches pause points is not waited for: the load opens once it
// pauses, it makes no step while the load is open, and it goes on after.
// Stopped while paused, it ends at once, the load still open. The work
// steps until it is told to end, so the load opens beside a turn under way
// however long it takes to.
TEST(LoadAllowanceTurnTest, ALoadOpensOnceTheTurnPausesAndTheTurnGoesOnAfterIt) {
  for (const bool stopWhilePaused : {false, true}) {
    SCOPED_TRACE(stopWhilePaused ? "stopped while paused" : "resumed");
    std::atomic<bool> stop{false}, finish{false}, ended{false};
    std::atomic<int> steps{0};
    std::thread worker([&] {
      const LoadAllowance::BackgroundTurn turn(stop);
      if (!turn.taken()) return;
      while (!finish && LoadAllowance::BackgroundTurn::pauseForLoads(stop)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++steps;
      }
      ended = true;
    });
    const auto endWorker = [&] {
      finish = true;
      worker.join();
    };
    if (!waitUntil([&] { return steps >= 3; })) {
      stop = true;
      endWorker();
      FAIL() << "the turn made no steps";
    }
    int atOpen = 0;
    {
      LoadOnItsOwnThread load;
      if (!load.opened()) {
        // Stopped, the turn ends, and its end lets the load open and close.
        stop = true;
        endWorker();
        FAIL() << "the load did not open while the turn paused";
      }
      atOpen = steps;
      EXPECT_FALSE(ended);
      std::this_thread::sleep_for(kHeldFor);
      EXPECT_EQ(steps, atOpen);
      if (stopWhilePaused) {
        stop = true;
        EXPECT_TRUE(waitFor(ended));
        EXPECT_EQ(steps, atOpen);
      }
    }
    // Closed, it lets the turn go on.
    const bool wentOn = waitUntil([&] { return steps > atOpen || ended; });
    endWorker();
    EXPECT_TRUE(ended);
    EXPECT_EQ(wentOn && steps > atOpen, !stopWhilePaused);
  }
}

// A load held to its estimates (a picture read on its own) opens at once
// beside the turn, and a turn starts beside it.
TEST(LoadAllowanceTurnTest, ALoadHeldToItsEstimatesNeitherWaitsNorHoldsTurnsBack) {
  const std::atomic<bool> stop{false};
  std::atomic<bool> taken{false}, release{false}, workDone{false};
  std::thread worker([&] {
    const LoadAllowance::BackgroundTurn turn(stop);
    taken = turn.taken();
    waitFor(release);
    workDone = true;
  });
  ASSERT_TRUE(waitFor(taken));
  {
    const LoadAllowance::Scope picture("picture.png", LoadAllowance::Scope::Measure::ESTIMATES);
    EXPECT_FALSE(workDone);
    release = true;
    worker.join();
    // Stopped after a while, should it wait: the test fails, not hangs.
    std::atomic<bool> besideStop{false}, besideTaken{false}, besideDone{false};
    std::thread beside([&] {
      besideTaken = LoadAllowance::BackgroundTurn(besideStop).taken();
      besideDone = true;
    });
    waitFor(besideDone);
    besideStop = true;
    beside.join();
    EXPECT_TRUE(besideTaken);
  }
}

// Stopped while it waits, the turn gives up, the load still open; asked
// again, it starts only once the load has closed.
TEST(LoadAllowanceTurnTest, ATurnWaitsForTheLoadsOpenOrGivesUpWhenStopped) {
  std::atomic<bool> stop{false}, gaveUp{false}, done{false}, stoppedTaken{true}, loadClosed{false},
      sawLoadClosed{false};
  auto load = std::make_unique<LoadAllowance::Scope>("layout.json");
  std::thread worker([&] {
    {
      const LoadAllowance::BackgroundTurn turn(stop);
      stoppedTaken = turn.taken();
    }
    gaveUp = true;
    const std::atomic<bool> never{false};
    const LoadAllowance::BackgroundTurn turn(never);
    sawLoadClosed = turn.taken() && loadClosed;
    done = true;
  });
  std::this_thread::sleep_for(kHeldFor);
  EXPECT_FALSE(gaveUp);
  stop = true;
  EXPECT_TRUE(waitFor(gaveUp));
  EXPECT_FALSE(stoppedTaken);
  std::this_thread::sleep_for(kHeldFor);
  EXPECT_FALSE(done);
  loadClosed = true;
  load.reset();
  const bool finished = waitFor(done);
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(sawLoadClosed);
}

// A load the turn's work opens neither waits for the turn nor measures the
// heap, which holds the other threads' work; its estimates still hold it.
// The same allocations refuse a load opened outside a turn.
TEST(LoadAllowanceTurnTest, ALoadInATurnIsHeldToItsEstimatesAlone) {
  constexpr uint64_t kTotal = 4u << 20;
  const auto allocatePastTotalAndMeasure = [] {
    const LoadAllowance::Scope load("picture.png");
    std::vector<std::unique_ptr<char[]>> held;
    for (int i = 0; i < 4; ++i) {
      held.emplace_back(new char[2u << 20]);
      std::memset(held.back().get(), 1, 2u << 20);
    }
    testing::internal::CaptureStdout();
    const bool fits = LoadAllowance::fitsPeak(kTotal / 2, "picture.png");
    const bool estimateFits = LoadAllowance::fitsPeak(kTotal + 1, "picture.png");
    testing::internal::GetCapturedStdout();
    return std::make_pair(fits, estimateFits);
  };
  LoadAllowance::setMaxTotalBytes(kTotal);
  std::pair<bool, bool> inTurn{false, true};
  std::thread worker([&] {
    const std::atomic<bool> stop{false};
    const LoadAllowance::BackgroundTurn turn(stop);
    if (turn.taken()) inTurn = allocatePastTotalAndMeasure();
  });
  worker.join();
  const std::pair<bool, bool> outside = allocatePastTotalAndMeasure();
  LoadAllowance::resetLimits();
  EXPECT_TRUE(inTurn.first);
  EXPECT_FALSE(inTurn.second);
  EXPECT_FALSE(outside.first);
}

}  // namespace load_allowance_turn_test
