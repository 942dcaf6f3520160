/*
 * Checks the growth, retain and release rules of the two kite array types by reading their max,
 * num and arr fields after each call. A ktArray retains every object it stores and releases it on
 * removal or free. A ktCArray stores raw pointers and does no counting. Each test ends with the
 * matching free call, and the Tracked counts are checked to fall back to the test's own single
 * reference before the last release.
 */
#include "base/ktArray.h"

#include <gtest/gtest.h>

#include "RefTestSupport.h"

using ref_test::Tracked;

TEST(ktArrayTest, DefaultCapacityAndDoubling) {
  kite::ktArray* array = kite::ktArrayNew(0);
  EXPECT_EQ(array->max, 7);
  EXPECT_EQ(array->num, 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(array->arr[i], nullptr);

  Tracked* object = new Tracked;
  // Each append retains the same object, so seven appends take its count from 1 to 8 and fill the
  // default capacity exactly without resizing.
  for (int i = 0; i < 7; ++i) kite::ktArrayAppendObjectWithResize(array, object);
  EXPECT_EQ(array->max, 7);
  // The eighth append finds num equal to max, so it doubles the capacity from 7 to 14 and then
  // stores the object.
  kite::ktArrayAppendObjectWithResize(array, object);
  EXPECT_EQ(array->max, 14);
  EXPECT_EQ(array->num, 8);
  EXPECT_EQ(object->getReferenceCount(), 9u);

  kite::ktArrayEnsureExtraCapacity(array, 40);  // 48 needed: 14 -> 28 -> 56
  EXPECT_EQ(array->max, 56);

  // Freeing releases all eight references and sets the caller's variable to null, which is why the
  // variable itself is checked next.
  kite::ktArrayFree(array);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(object->getReferenceCount(), 1u);
  object->release();
}

TEST(ktArrayTest, RemoveAllReleasesFromLastToFirstAndKeepsCapacity) {
  std::vector<int> order;
  kite::ktArray* array = kite::ktArrayNew(2);
  for (int i = 0; i < 3; ++i) {
    Tracked* object = new Tracked;
    object->onDestroy = [&order, i] { order.push_back(i); };
    kite::ktArrayAppendObjectWithResize(array, object);
    // Released right after appending, so the array holds the only reference and its removal
    // destroys the object.
    object->release();
  }
  EXPECT_EQ(array->max, 4);
  // Release runs from the last slot to the first, so the destroy hooks record 2, 1, 0, and the
  // capacity of 4 is left as it was.
  kite::ktArrayRemoveAllObjects(array);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(array->num, 0);
  EXPECT_EQ(array->max, 4);
  kite::ktArrayFree(array);
}

TEST(ktArrayTest, FindAndRemoveAtIndex) {
  Tracked* a = new Tracked;
  Tracked* b = new Tracked;
  Tracked* c = new Tracked;
  kite::ktArray* array = kite::ktArrayNew(0);
  // b is stored twice without resizing, inside the default capacity of 7, so its count becomes 3.
  for (Tracked* object : {a, b, c, b}) kite::ktArrayAppendObject(array, object);
  EXPECT_EQ(kite::ktArrayGetIndexOfObject(array, b), 1);
  EXPECT_EQ(kite::ktArrayGetIndexOfObject(array, nullptr), -1);
  EXPECT_TRUE(kite::ktArrayContainsObject(array, c));

  // With false the slot is removed without a release, so the test drops that reference by hand.
  kite::ktArrayRemoveObjectAtIndex(array, 1, false);
  EXPECT_EQ(b->getReferenceCount(), 3u);  // not released
  b->release();
  kite::ktArrayRemoveObjectAtIndex(array, 0);
  EXPECT_EQ(a->getReferenceCount(), 1u);
  ASSERT_EQ(array->num, 2);
  EXPECT_EQ(array->arr[0], c);
  EXPECT_EQ(array->arr[1], b);

  kite::ktArrayFree(array);
  for (Tracked* object : {a, b, c}) {
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
  }
}

TEST(ktArrayTest, AppendArrayRetainsEachAndHandlesSelf) {
  Tracked* a = new Tracked;
  Tracked* b = new Tracked;
  kite::ktArray* first = kite::ktArrayNew(1);
  kite::ktArray* second = kite::ktArrayNew(1);
  kite::ktArrayAppendObject(second, a);
  kite::ktArrayAppendObjectWithResize(second, b);

  kite::ktArrayAppendArrayWithResize(first, second);
  // Appending first to itself copies only the two entries it held before the call, giving a, b, a,
  // b; a then has four references: the test's, second's and two in first.
  kite::ktArrayAppendArrayWithResize(first, first);
  ASSERT_EQ(first->num, 4);
  EXPECT_EQ(first->max, 4);
  EXPECT_EQ(first->arr[2], a);
  EXPECT_EQ(first->arr[3], b);
  EXPECT_EQ(a->getReferenceCount(), 4u);

  kite::ktArrayFree(first);
  kite::ktArrayFree(second);
  EXPECT_EQ(a->getReferenceCount(), 1u);
  a->release();
  b->release();
  // ktArrayFree takes the variable itself, so a null array is passed through a variable.
  kite::ktArray* none = nullptr;
  kite::ktArrayFree(none);  // no-op
}

TEST(ktCArrayTest, GrowsOneStepEarlyAndNeverShrinks) {
  // Insertion doubles the capacity as soon as num would reach max, so even the first insert into
  // capacity 1 grows it to 2.
  kite::ktCArray* array = kite::ktCArrayNew(1);
  int values[4] = {};
  kite::ktCArrayInsertValueAtIndex(array, &values[0], 0);
  EXPECT_EQ(array->max, 2);
  EXPECT_EQ(array->num, 1);

  kite::ktCArrayInsertValueAtIndex(array, &values[1], 0);  // num would reach max: 2 -> 4
  EXPECT_EQ(array->max, 4);
  kite::ktCArrayInsertValueAtIndex(array, &values[2], 1);
  EXPECT_EQ(array->max, 4);  // one slot still free
  // Index 3 equals num, so the value goes at the end; num reaching 4 doubles max to 8.
  kite::ktCArrayInsertValueAtIndex(array, &values[3], 3);
  ASSERT_EQ(array->num, 4);
  EXPECT_EQ(array->max, 8);
  EXPECT_EQ(array->arr[0], &values[1]);
  EXPECT_EQ(array->arr[1], &values[2]);
  EXPECT_EQ(array->arr[2], &values[0]);
  EXPECT_EQ(array->arr[3], &values[3]);

  kite::ktCArrayRemoveValueAtIndex(array, 0);
  ASSERT_EQ(array->num, 3);
  EXPECT_EQ(array->arr[0], &values[2]);
  EXPECT_EQ(array->arr[1], &values[0]);
  EXPECT_EQ(array->arr[2], &values[3]);
  EXPECT_EQ(array->max, 8);
  kite::ktCArrayFree(array);
  kite::ktCArrayFree(nullptr);

  kite::ktCArray* byDefault = kite::ktCArrayNew(0);
  EXPECT_EQ(byDefault->max, 7);
  kite::ktCArrayFree(byDefault);
}
