/*
 * Tests BundleReader, a cursor over a byte buffer given to init. read copies only whole elements
 * and moves the position past them. seek takes 0, 1 or 2 as start, current or end. readString
 * reads a 32-bit length and then that many bytes. readMatrix needs all sixteen floats.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "3d/BundleReader.h"

namespace {

// Returns the four bytes of v in host byte order, matching the length prefix readString expects.
std::string u32Bytes(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

TEST(BundleReader, ShortReadCountsWholeElementsOnly) {
  struct Case {
    size_t bytes;
    size_t elementSize;
    size_t count;
    size_t expected;
    int64_t position;
  };
  // For 5 bytes of 2-byte elements, asking for 3 gives 2 whole elements. That copies 4 bytes and
  // leaves the position at 4.
  const Case cases[] = {
      {8, 4, 2, 2, 8},  // exact
      {6, 4, 1, 1, 4},  // more than enough
      {2, 4, 1, 0, 0},  // a u32 with two bytes left: not read
      {5, 2, 3, 2, 4},  // two whole u16, the half one is not
      {0, 4, 1, 0, 0},
  };
  const char source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Case& c : cases) {
    kite::BundleReader reader;
    reader.init(source, static_cast<int64_t>(c.bytes));
    unsigned char destination[16];
    // 0xEE marks every byte that read must leave untouched.
    memset(destination, 0xEE, sizeof(destination));
    EXPECT_EQ(reader.read(destination, c.elementSize, c.count), c.expected) << c.bytes << "/" << c.elementSize;
    EXPECT_EQ(reader.tell(), c.position);
    const size_t copied = c.expected * c.elementSize;
    EXPECT_EQ(memcmp(destination, source, copied), 0);
    // Nothing of a cut element reaches the destination.
    for (size_t i = copied; i < sizeof(destination); ++i) EXPECT_EQ(destination[i], 0xEE) << i;
  }
}

TEST(BundleReader, NoBufferAndPastEndReadNothing) {
  kite::BundleReader reader;
  uint32_t value = 7;
  EXPECT_EQ(reader.read(&value, 4, 1), 0u);
  // Before init there is no buffer, so even a seek to 0 is refused.
  EXPECT_FALSE(reader.seek(0, 0));
  const char bytes[4] = {1, 0, 0, 0};
  reader.init(bytes, 4);
  // Seeking past the end is allowed, but the read that follows gets nothing.
  EXPECT_TRUE(reader.seek(10, 0));
  EXPECT_EQ(reader.read(&value, 4, 1), 0u);
  EXPECT_TRUE(reader.seek(-4, 2));
  EXPECT_EQ(reader.read(&value, 4, 1), 1u);
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(reader.seek(-2, 1));
  EXPECT_EQ(reader.tell(), 2);
  // Origin 3 is not one of the three known origins.
  EXPECT_FALSE(reader.seek(0, 3));
  EXPECT_TRUE(reader.seek(-8, 0));  // not checked; reads then fail
  EXPECT_EQ(reader.read(&value, 1, 1), 0u);
}

TEST(BundleReader, StringsReadWholeOrEmpty) {
  struct Case {
    std::string bytes;
    std::string expected;
    int64_t position;
  };
  const Case cases[] = {
      {u32Bytes(3) + "abcd", "abc", 7},
      {u32Bytes(0) + "abcd", "", 4},
      {u32Bytes(5) + "abcd", "", 4},  // longer than what is left: only the length is consumed
      {u32Bytes(3).substr(0, 3), "", 0},
      {u32Bytes(2) + std::string("\0x", 2), std::string("\0x", 2), 6},
  };
  for (const Case& c : cases) {
    kite::BundleReader reader;
    reader.init(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(reader.readString(), c.expected);
    EXPECT_EQ(reader.tell(), c.position);
  }
}

TEST(BundleReader, MatrixNeedsAllSixteenFloats) {
  float values[16];
  for (int i = 0; i < 16; ++i) values[i] = float(i);
  kite::BundleReader reader;
  reader.init(reinterpret_cast<const char*>(values), sizeof(values));
  kite::Mat4 matrix;
  EXPECT_TRUE(reader.readMatrix(matrix));
  EXPECT_EQ(matrix.m[13], 13.0f);

  // One byte short of sixteen floats. The test expects a default Mat4 to equal IDENTITY and to
  // stay that way after the failed read.
  reader.init(reinterpret_cast<const char*>(values), sizeof(values) - 1);
  kite::Mat4 untouched;
  EXPECT_FALSE(reader.readMatrix(untouched));
  EXPECT_EQ(untouched, kite::Mat4::IDENTITY);
}
