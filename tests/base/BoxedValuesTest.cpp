/*
 * Tests the boxed value types __String, __Integer and __Array: string formatting, comparison and
 * equality, cloning through the concrete type and through Clonable, visitor dispatch, and how an
 * array clone treats elements that cannot be cloned and a null slot. Most objects come from create
 * functions and sit in the autorelease pool, so TearDown clears the current pool after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/DataVisitor.h"
#include "base/ktBoxed.h"
#include "base/ktString.h"

namespace kite {
namespace boxed_values_test {

// A Ref that is not Clonable, so __Array::clone leaves it out of the copy.
class PlainRef : public Ref {};

// Appends one letter per overload reached, so the string shows which dynamic type each
// acceptVisitor call dispatched to.
struct KindCounter : DataVisitor {
  std::string seen;
  void visit(const __String*) override { seen += "s"; }
  void visit(const __Integer*) override { seen += "i"; }
  void visit(const __Array*) override { seen += "a"; }
};

class BoxedValues : public testing::Test {
 protected:
  void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(BoxedValues, StringFormatCompareEqual) {
  __String* s = __String::createWithFormat("%s-%d", "lvl", 7);
  EXPECT_STREQ(s->getCString(), "lvl-7");
  EXPECT_EQ(s->compare("lvl-7"), 0);
  EXPECT_LT(s->compare("lvl-8"), 0);
  EXPECT_TRUE(s->isEqual(__String::create("lvl-7")));
  EXPECT_FALSE(s->isEqual(__String::create("lvl-")));
  // isEqual is false for an object of another type and for null, not just for different text.
  EXPECT_FALSE(s->isEqual(__Integer::create(7)));
  EXPECT_FALSE(s->isEqual(nullptr));

  // Output longer than the work buffer is cut to its capacity.
  const std::string longText(200000, 'x');
  __String* cut = __String::createWithFormat("%s", longText.c_str());
  EXPECT_EQ(cut->getString().size(), static_cast<size_t>(__String::kMaxFormatLength));
}

TEST_F(BoxedValues, CloneAndVisit) {
  __Integer* n = __Integer::create(-42);
  __Integer* nc = n->clone();
  EXPECT_NE(nc, n);
  EXPECT_EQ(nc->getValue(), -42);
  // Through the Clonable base the result is the same kind of object.
  Clonable* asClonable = n;
  EXPECT_EQ(dynamic_cast<__Integer*>(asClonable->clone())->getValue(), -42);

  KindCounter visitor;
  n->acceptVisitor(visitor);
  __String::create("x")->acceptVisitor(visitor);
  __Array::createWithCapacity(0)->acceptVisitor(visitor);
  // One letter per acceptVisitor call above, in call order: integer, string, array.
  EXPECT_EQ(visitor.seen, "isa");
}

TEST_F(BoxedValues, ArrayCloneSkipsUnclonableAndStopsAtNull) {
  __Array* array = __Array::createWithCapacity(0);
  __String* text = __String::create("a");
  PlainRef* plain = new PlainRef();
  array->addObject(text);
  array->addObject(plain);
  array->addObject(__Integer::create(3));
  // A null slot ends the copy.
  ktArrayEnsureExtraCapacity(array->data, 2);
  // Bypasses addObject to put a null straight into the raw storage; the reserved capacity of 2
  // covers this slot and the string added next.
  array->data->arr[array->data->num++] = nullptr;
  __String* afterNull = __String::create("after null");
  array->addObject(afterNull);

  __Array* copy = array->clone();
  // Of five slots only the string and the integer are copied: plain is skipped as unclonable and
  // copying stops at the null, never reaching afterNull.
  ASSERT_EQ(copy->count(), 2);
  auto* copiedText = dynamic_cast<__String*>(copy->getObjectAtIndex(0));
  ASSERT_NE(copiedText, nullptr);
  EXPECT_NE(copiedText, text);
  EXPECT_STREQ(copiedText->getCString(), "a");
  EXPECT_EQ(dynamic_cast<__Integer*>(copy->getObjectAtIndex(1))->getValue(), 3);

  __Array* merged = __Array::createWithCapacity(1);
  merged->addObjectsFromArray(copy);
  EXPECT_EQ(merged->count(), 2);
  EXPECT_EQ(copiedText->getReferenceCount(), 3u);  // copy + merged + pool

  // Drop the null slot and the element behind it before the array frees.
  array->data->num -= 2;
  // The array no longer counts afterNull, so its array reference is given back by hand; the pool
  // drops the rest at TearDown.
  afterNull->release();
  // plain was made with new and is still in the array, which after this holds its only reference.
  plain->release();
}

}  // namespace boxed_values_test
}  // namespace kite
