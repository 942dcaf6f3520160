#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Data.h"

namespace kite {
namespace data_test {

unsigned char* mallocBytes(const char* text) {
  const size_t n = strlen(text);
  auto* p = static_cast<unsigned char*>(malloc(n));
  memcpy(p, text, n);
  return p;
}

TEST(Data, NullStates) {
  Data d;
  EXPECT_TRUE(d.isNull());
  const unsigned char byte = 'x';
  d.copy(&byte, 0);  // size 0 stays null even with a pointer
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(d.getBytes(), nullptr);
  d.fastSet(mallocBytes("ab"), 0);  // bytes but no size
  EXPECT_TRUE(d.isNull());
  EXPECT_TRUE(Data::Null.isNull());
}

TEST(Data, CopyAndMoveOwnership) {
  Data a;
  a.copy(reinterpret_cast<const unsigned char*>("hello"), 5);
  Data b(a);
  ASSERT_EQ(b.getSize(), 5);
  EXPECT_NE(b.getBytes(), a.getBytes());
  EXPECT_EQ(memcmp(b.getBytes(), "hello", 5), 0);

  Data c(std::move(a));
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(a.getBytes(), nullptr);
  EXPECT_EQ(c.getSize(), 5);
}

// Replacing a held buffer must free it; the leak checker fails the test
// otherwise.
TEST(Data, ReplacingHeldBufferReleasesIt) {
  Data held;
  held.fastSet(mallocBytes("old"), 3);
  held.fastSet(mallocBytes("new!"), 4);
  EXPECT_EQ(held.getSize(), 4);

  Data other;
  other.fastSet(mallocBytes("xyz"), 3);
  held = std::move(other);
  EXPECT_EQ(held.getSize(), 3);
  EXPECT_TRUE(other.isNull());

  held = std::move(held);  // self-move keeps the buffer
  EXPECT_EQ(held.getSize(), 3);
  held.fastSet(held.getBytes(), held.getSize());  // same pointer: not freed
  EXPECT_EQ(memcmp(held.getBytes(), "xyz", 3), 0);
}

}  // namespace data_test
}  // namespace kite
