/*
 * Tests the autorelease pool through PoolManager: objects autoreleased into the current pool are
 * released when that pool is cleared, when a pushed pool is deleted, or when the manager is
 * destroyed. Each test starts from a destroyed manager, so a new default pool is made on first
 * use. Tracked objects report their destruction through the counter or onDestroy callback given to
 * them. The cases check release counts, release order, and autoreleases made from inside
 * destructors during a clear or a teardown.
 */
#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include "RefTestSupport.h"

using kite::PoolManager;
using ref_test::Tracked;

namespace autorelease_pool_test {

class AutoreleasePoolTest : public ::testing::Test {
 protected:
  // Every test starts and ends with a fresh, empty default pool.
  void SetUp() override { PoolManager::destroyInstance(); }
  void TearDown() override { PoolManager::destroyInstance(); }
  // Clears whichever pool is current at the call; getInstance makes a new manager and default pool
  // if a test destroyed the old one.
  void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(AutoreleasePoolTest, DefaultPoolIsCreatedOnFirstUse) {
  kite::AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->getName(), "kite autorelease pool");
}

TEST_F(AutoreleasePoolTest, ClearDestroysUnretainedObjects) {
  int destroyed = 0;
  Tracked* object = new Tracked(&destroyed);
  EXPECT_EQ(object->autorelease(), object);
  // A new object starts at count 1 and autorelease does not raise it, so the single release from
  // the clear brings it to 0.
  EXPECT_EQ(object->getReferenceCount(), 1u);
  clearPool();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(AutoreleasePoolTest, ClearReleasesOncePerAutorelease) {
  int destroyed = 0;
  Tracked* retainedOnce = new Tracked(&destroyed);
  retainedOnce->retain();
  retainedOnce->autorelease();
  Tracked* autoreleasedTwice = new Tracked(&destroyed);
  autoreleasedTwice->retain();
  autoreleasedTwice->autorelease();
  autoreleasedTwice->autorelease();
  // retainedOnce goes from 2 to 1 and survives; autoreleasedTwice gets two releases, going from 2
  // to 0, so exactly one destruction is counted.
  clearPool();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(retainedOnce->getReferenceCount(), 1u);
  retainedOnce->release();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(AutoreleasePoolTest, ReleasesInAutoreleaseOrder) {
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    Tracked* object = new Tracked;
    object->onDestroy = [&order, i] { order.push_back(i); };
    object->autorelease();
  }
  clearPool();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(AutoreleasePoolTest, AutoreleaseFromDestructorWaitsForNextClear) {
  int destroyed = 0;
  Tracked* late = new Tracked(&destroyed);
  Tracked* dying = new Tracked;
  dying->onDestroy = [late] { late->autorelease(); };
  dying->autorelease();
  clearPool();
  // The autorelease made by dying's destructor during the clear is not released by that same
  // clear, so late keeps count 1 until the next one.
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(late->getReferenceCount(), 1u);
  clearPool();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(AutoreleasePoolTest, DestroyInstanceReleasesAndNextAutoreleaseStartsAfresh) {
  int destroyed = 0;
  (new Tracked(&destroyed))->autorelease();
  PoolManager::destroyInstance();
  EXPECT_EQ(destroyed, 1);

  (new Tracked(&destroyed))->autorelease();
  kite::AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->getName(), "kite autorelease pool");
  clearPool();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(AutoreleasePoolTest, PushedPoolBecomesCurrentUntilDestroyed) {
  kite::AutoreleasePool* base = PoolManager::getInstance()->getCurrentPool();
  int destroyed = 0;
  // Constructing a pool makes it current; deleting it releases what it holds and makes the
  // previous pool current again.
  auto* inner = new kite::AutoreleasePool("inner");
  EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), inner);
  (new Tracked(&destroyed))->autorelease();
  delete inner;
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), base);
}

TEST_F(AutoreleasePoolTest, TeardownReleasesObjectsAutoreleasedByDestructors) {
  int destroyed = 0;
  Tracked* late = new Tracked(&destroyed);
  Tracked* dying = new Tracked(&destroyed);
  dying->onDestroy = [late] { late->autorelease(); };
  dying->autorelease();
  // Unlike a single clear, destroying the manager also releases late, autoreleased by dying's
  // destructor during teardown, so both destructions are counted.
  PoolManager::destroyInstance();
  EXPECT_EQ(destroyed, 2);
}

}  // namespace autorelease_pool_test
