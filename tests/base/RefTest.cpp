/*
 * Tests what a new Ref starts with: reference count, id and script fields. It also checks
 * destruction on the last release, destruction with no script engine installed, and calling a
 * schedule selector through a Ref pointer.
 */
#include "base/Ref.h"

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"
#include "RefTestSupport.h"

using kite::PoolManager;
using ref_test::Tracked;

TEST(RefTest, StartsWithOneReferenceAndIncreasingIds) {
  Tracked* first = new Tracked;
  Tracked* second = new Tracked;
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_GT(first->_ID, 0u);
  // Ids are handed out in creation order, one apart.
  EXPECT_EQ(second->_ID, first->_ID + 1);
  EXPECT_EQ(first->_luaID, 0);
  EXPECT_EQ(first->_scriptObject, nullptr);
  first->release();
  second->release();
}

TEST(RefTest, ReleasingTheLastReferenceDestroysAtOnce) {
  int destroyed = 0;
  Tracked* object = new Tracked(&destroyed);
  object->retain();
  EXPECT_EQ(object->getReferenceCount(), 2u);
  object->release();
  EXPECT_EQ(destroyed, 0);
  object->release();
  // The release that takes the count to zero destroys the object at once, without waiting for a
  // pool.
  EXPECT_EQ(destroyed, 1);
}

TEST(RefTest, DestructionWithoutScriptEngineDoesNotCreateTheManager) {
  kite::ScriptEngineManager::destroyInstance();
  (new Tracked)->release();
  // Destroying the object left no engine installed. The manager asked for afterwards has no
  // engine, and sending a node event reports false.
  EXPECT_EQ(kite::ScriptEngineManager::getInstalledEngine(), nullptr);
  EXPECT_EQ(kite::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
  EXPECT_FALSE(kite::ScriptEngineManager::sendNodeEventForScriptType2(nullptr, kite::kScriptNodeEnter));
}

namespace ref_test {
class Target : public kite::Ref {
 public:
  void tick(float dt) { last = dt; }
  float last = 0;
};
}  // namespace ref_test

TEST(RefTest, ScheduleSelectorCallsThroughRef) {
  ref_test::Target* target = new ref_test::Target;
  kite::SEL_SCHEDULE selector = KT_SCHEDULE_SELECTOR(ref_test::Target::tick);
  kite::Ref* asRef = target;
  (asRef->*selector)(0.5f);
  EXPECT_FLOAT_EQ(target->last, 0.5f);
  target->release();
}
