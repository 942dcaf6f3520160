#include "base/AsyncTaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "base/Scheduler.h"

namespace async_task_pool_test {

using kite::AsyncTaskPool;
using kite::Director;
using TaskType = AsyncTaskPool::TaskType;

class AsyncTaskPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { director = Director::getInstance(); }

  void TearDown() override {
    AsyncTaskPool::destroyInstance();
    director->end();
    director->mainLoop();
  }

  // Lets the main thread deliver callbacks until the predicate holds.
  template <typename Predicate>
  bool updateUntil(Predicate done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      director->getScheduler()->update(0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  Director* director = nullptr;
};

TEST(AsyncTaskPoolNoInstanceTest, DestroyWithoutAPoolDoesNothingAnyNumberOfTimes) {
  EXPECT_EQ(AsyncTaskPool::peekInstance(), nullptr);
  AsyncTaskPool::destroyInstance();
  AsyncTaskPool::destroyInstance();
  EXPECT_EQ(AsyncTaskPool::peekInstance(), nullptr);
}

TEST_F(AsyncTaskPoolTest, TasksRunOnWorkersAndCallbacksOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  AsyncTaskPool* pool = AsyncTaskPool::getInstance();
  EXPECT_EQ(AsyncTaskPool::peekInstance(), pool);

  std::vector<std::string> delivered;  // main thread only
  std::atomic<int> offMainThread{0};
  int params[3] = {0, 1, 2};
  for (TaskType type : {TaskType::TASK_IO, TaskType::TASK_NETWORK, TaskType::TASK_OTHER}) {
    for (int i = 0; i < 2; ++i) {
      pool->enqueue(
          type,
          [&, i](void* param) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            delivered.push_back(std::to_string(*static_cast<int*>(param)) + ":" + std::to_string(i));
          },
          &params[static_cast<int>(type)],
          [&] {
            if (std::this_thread::get_id() != mainThread) ++offMainThread;
          });
    }
  }
  ASSERT_TRUE(updateUntil([&] { return delivered.size() == 6; }));
  EXPECT_EQ(offMainThread, 6);
  // Each type keeps its own order.
  for (const std::string type : {"0", "1", "2"}) {
    std::vector<std::string> ofType;
    for (const std::string& entry : delivered)
      if (entry[0] == type[0]) ofType.push_back(entry);
    EXPECT_EQ(ofType, (std::vector<std::string>{type + ":0", type + ":1"}));
  }
}

// Lets go of the latch when the last pending task holding it is dropped.
class ReleaseWhenDropped {
 public:
  explicit ReleaseWhenDropped(std::promise<void>* latch) : latch(latch) {}
  ReleaseWhenDropped(const ReleaseWhenDropped&) = delete;
  ReleaseWhenDropped& operator=(const ReleaseWhenDropped&) = delete;
  ~ReleaseWhenDropped() { latch->set_value(); }

 private:
  std::promise<void>* latch;
};

TEST_F(AsyncTaskPoolTest, TeardownWaitsForTheRunningTaskAndDropsThePendingOnes) {
  AsyncTaskPool* pool = AsyncTaskPool::getInstance();
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> heldUntilTeardown{false};
  std::atomic<bool> runningFinished{false};
  std::atomic<int> pendingRan{0};
  int callbacks = 0;

  pool->enqueue(
      TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr,
      [&] {
        started.set_value();
        // Bounded, so that a pool which never drops them fails, not hangs.
        heldUntilTeardown = released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Still busy once let go: a teardown that did not join would return
        // first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        runningFinished = true;
      });
  {
    // The pending tasks alone hold the latch's token: teardown drops them
    // once it has set the IO worker's stop flag, and only then does the
    // running task go on, whatever the timing of the other workers.
    auto token = std::make_shared<ReleaseWhenDropped>(&release);
    for (int i = 0; i < 3; ++i) {
      pool->enqueue(
          TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr, [&pendingRan, token] { ++pendingRan; });
    }
  }
  started.get_future().wait();

  AsyncTaskPool::destroyInstance();
  EXPECT_TRUE(heldUntilTeardown) << "the pending tasks were not dropped while the running task held";
  EXPECT_TRUE(runningFinished) << "destroyInstance returned before the running task finished";

  EXPECT_EQ(AsyncTaskPool::peekInstance(), nullptr);
  EXPECT_EQ(pendingRan, 0);
  for (int i = 0; i < 5; ++i) director->getScheduler()->update(0.0f);
  EXPECT_EQ(callbacks, 0) << "no callback is delivered after teardown";
}

TEST_F(AsyncTaskPoolTest, UndeliveredCallbacksAreDroppedAndANewPoolStartsClean) {
  AsyncTaskPool* pool = AsyncTaskPool::getInstance();
  std::atomic<int> ran{0};
  int callbacks = 0;
  pool->enqueue(
      TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr, [&] { ++ran; });
  while (ran == 0) std::this_thread::yield();
  // The task is done; its callback waits for the main thread, which tears
  // the pool down first.
  AsyncTaskPool::destroyInstance();

  std::atomic<int> ranAgain{0};
  int newCallbacks = 0;
  AsyncTaskPool::getInstance()->enqueue(
      TaskType::TASK_OTHER, [&](void*) { ++newCallbacks; }, nullptr, [&] { ++ranAgain; });
  ASSERT_TRUE(updateUntil([&] { return newCallbacks == 1; }));
  for (int i = 0; i < 5; ++i) director->getScheduler()->update(0.0f);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(newCallbacks, 1);
}

TEST_F(AsyncTaskPoolTest, IdleWorkersWakeAndLeaveOnTeardown) {
  for (int round = 0; round < 20; ++round) {
    AsyncTaskPool::getInstance();
    AsyncTaskPool::destroyInstance();
  }
  EXPECT_EQ(AsyncTaskPool::peekInstance(), nullptr);
}

}  // namespace async_task_pool_test
