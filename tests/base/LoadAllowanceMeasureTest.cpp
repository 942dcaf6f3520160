// The heap measured beside a load's estimates: what the load itself holds
// refuses it at the total whatever was estimated, and what other threads
// take meanwhile, in large blocks or small, in huge pages or not, never
// does, nor does another process making huge pages. The other threads
// work at points the test sets, between the load's measures, so what they
// hold when the load measures is decided by the test, not by timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/LoadAllowance.h"
#include "support/HugePagesBeside.h"

namespace load_allowance_measure_test {

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;

constexpr size_t kMiB = size_t{1} << 20;

// Blocks this large are each mapped anew (by the sanitizer's allocator as
// by glibc's): their pages are brought in when they are filled, whatever
// memory earlier tests left free.
// Advised huge, such a block comes in huge pages where the kernel makes
// them: one fault each.
std::unique_ptr<char[]> filled(size_t size, bool huge = false) {
  std::unique_ptr<char[]> block(new char[size]);
  if (huge) huge_pages_beside::adviseHuge(block.get(), size);
  std::memset(block.get(), 1, size);
  return block;
}

struct DefaultLimitsAfter {
  ~DefaultLimitsAfter() { LoadAllowance::resetLimits(); }
};

// What the estimates miss is still caught: the heap is measured as the
// load draws, and a peak is checked before it is reached. A load's own
// memory in huge pages is caught as surely as in small ones.
TEST(LoadAllowanceMeasureTest, AHeapPastTheTotalRefusesTheLoadWhateverWasEstimated) {
  const DefaultLimitsAfter limits;
  constexpr uint64_t kTotal = 32 * kMiB;
  LoadAllowance::setMaxTotalBytes(kTotal);
  struct Undercount {
    const char* name;
    size_t block;
    bool huge;
  };
  // Each holds 16 times what it estimates. The heap is measured once 1 MiB
  // has been estimated: 16 MiB of small blocks are held between two
  // measures, and each block in huge pages (large, so that nearly all of it
  // lies in whole huge pages).
  for (const Undercount& each : {Undercount{"small blocks", kMiB, false}, Undercount{"huge pages", 32 * kMiB, true}}) {
    SCOPED_TRACE(each.name);
    LoadAllowance::Scope top("undercounted.ksb");
    std::vector<std::unique_ptr<char[]>> held;
    testing::internal::CaptureStdout();
    bool refused = false;
    const uint64_t nodes = each.block / 16 / LoadAllowance::costPerItem(Kind::NODES);
    while (held.size() * each.block < 8 * kTotal && !refused) {
      held.push_back(filled(each.block, each.huge));
      refused = !LoadAllowance::draw(Kind::NODES, nodes, "inner.ksb");
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(refused);
    EXPECT_LT(held.size() * each.block, kTotal + 16 * kMiB + each.block);
    EXPECT_NE(log.find("undercounted.ksb refused: inner.ksb passes the load's total of 33554432 bytes, measured: "),
              std::string::npos)
        << log;
    // Both readings passed it, in one line: the process's and the load's
    // thread's.
    EXPECT_NE(log.find(" bytes allocated by the process and "), std::string::npos) << log;
    EXPECT_NE(log.find(" brought in by the load's thread since the load opened\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
  {
    LoadAllowance::Scope top("peak.png");
    EXPECT_TRUE(LoadAllowance::fitsPeak(kTotal / 2, "peak.png"));
    EXPECT_TRUE(LoadAllowance::drawnBytes() == 0);  // a peak keeps nothing
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadAllowance::fitsPeak(kTotal + 1, "peak.png"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("peak.png refused: peak.png passes the load's total of 33554432 estimated bytes at its peak"),
              std::string::npos)
        << log;
  }
}

// A thread of the test's own: runs each piece of work it is given and
// answers once it is done.
class OtherThread {
 public:
  OtherThread() : _thread([this] { serve(); }) {}
  ~OtherThread() {
    run(nullptr);
    _thread.join();
  }
  OtherThread(const OtherThread&) = delete;
  OtherThread& operator=(const OtherThread&) = delete;

  // Runs `work` on the thread and waits for it; null ends the thread.
  void run(std::function<void()> work) {
    std::unique_lock<std::mutex> lock(_mutex);
    _work = std::move(work);
    _pending = true;
    _changed.notify_all();
    _changed.wait(lock, [this] { return !_pending; });
  }

 private:
  void serve() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
      _changed.wait(lock, [this] { return _pending; });
      const std::function<void()> work = std::move(_work);
      if (work) {
        lock.unlock();
        work();
        lock.lock();
      }
      _pending = false;
      _changed.notify_all();
      if (!work) return;
    }
  }

  std::mutex _mutex;
  std::condition_variable _changed;
  std::function<void()> _work;
  bool _pending = false;
  std::thread _thread;
};

// What each other thread takes and fills before the load measures, and
// frees after: a decoder's or a generator's large block, the same advised
// to come in huge pages, or many small blocks of 16 B to 64 KB.
struct Churn {
  const char* name;
  std::function<void(std::vector<std::unique_ptr<char[]>>&)> take;
};

// An honest load near its total, beside other threads that hold, each time
// it measures, more than its whole total, and beside another process
// making huge pages: it is made, every time.
TEST(LoadAllowanceMeasureTest, WhatOtherThreadsHoldNeverRefusesAnHonestLoad) {
  const DefaultLimitsAfter limits;
  constexpr uint64_t kTotal = 16 * kMiB;
  constexpr int kThreads = 2;
  constexpr size_t kHeldByEach = 12 * kMiB;
  constexpr int kSteps = 4;
  constexpr size_t kOwnEachStep = 2 * kMiB;
  LoadAllowance::setMaxTotalBytes(kTotal);
  const Churn churns[] = {
      {"large blocks", [](std::vector<std::unique_ptr<char[]>>& held) { held.push_back(filled(kHeldByEach)); }},
      {"large blocks in huge pages",
       [](std::vector<std::unique_ptr<char[]>>& held) { held.push_back(filled(kHeldByEach, true)); }},
      {"small blocks",
       [](std::vector<std::unique_ptr<char[]>>& held) {
         size_t taken = 0;
         for (size_t size = 16; taken < kHeldByEach; size = size * 3 > 64 * 1024 ? 16 : size * 3) {
           held.push_back(filled(size));
           taken += size;
         }
       }},
  };
  const huge_pages_beside::OtherProcess otherProcess;
  ASSERT_TRUE(otherProcess.started());
  std::vector<std::unique_ptr<OtherThread>> others;
  for (int t = 0; t < kThreads; ++t) others.push_back(std::make_unique<OtherThread>());
  std::vector<std::vector<std::unique_ptr<char[]>>> heldByOthers(kThreads);
  for (const Churn& churn : churns) {
    SCOPED_TRACE(churn.name);
    testing::internal::CaptureStdout();
    bool made = true;
    {
      LoadAllowance::Scope top("honest.ksb");
      std::vector<std::unique_ptr<char[]>> own;
      for (int step = 0; step < kSteps && made; ++step) {
        for (int t = 0; t < kThreads; ++t) others[t]->run([&, t] { churn.take(heldByOthers[t]); });
        // The load's own memory, as much as it estimates, measured now.
        own.push_back(filled(kOwnEachStep));
        made = LoadAllowance::draw(Kind::BUFFER_BYTES, kOwnEachStep / LoadAllowance::costPerItem(Kind::BUFFER_BYTES));
        for (int t = 0; t < kThreads; ++t) others[t]->run([&, t] { heldByOthers[t].clear(); });
      }
      made = top.prepareNodes() && made;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(made);
    EXPECT_EQ(log, "");
  }
}

}  // namespace load_allowance_measure_test
