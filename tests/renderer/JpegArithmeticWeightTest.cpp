// An arithmetic-coded JPEG weighs its bytes for the work its decoder makes
// of each: past what is left of the bytes-read budget, it is refused with
// one line before it decodes, alone or inside a load; a Huffman-coded file
// of the same bytes still loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/LoadAllowance.h"
#include "renderer/ImageFixtures.h"
#include "renderer/ImageTestSupport.h"
#include "support/TextCount.h"

namespace jpeg_arithmetic_weight_test {

using image_fixtures::Bytes;
using kite::Image;
using kite::LoadAllowance;

class JpegArithmeticWeightTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadAllowance::resetLimits(); }

  // Whether `file` decodes, alone or inside a load, and the lines logged.
  bool decodes(const Bytes& file, bool inLoad, std::string* log) {
    image_test_support::ImageHolder holder;
    testing::internal::CaptureStdout();
    bool ok;
    if (inLoad) {
      LoadAllowance::Scope load("layout.ksb");
      ok = image_test_support::decode(holder, file) && load.ok();
    } else {
      ok = image_test_support::decode(holder, file);
    }
    *log = testing::internal::GetCapturedStdout();
    return ok;
  }
};

TEST_F(JpegArithmeticWeightTest, ArithmeticBytesCountTheirWeightAgainstTheBytesRead) {
  constexpr int kSide = 64;
  const Bytes pixels = image_fixtures::noiseBytes(size_t(kSide) * kSide * 3, 777);
  const Bytes arithmetic = image_fixtures::encodeJpeg(kSide, kSide, 3, pixels, {}, false, true);
  const Bytes huffman = image_fixtures::encodeJpeg(kSide, kSide, 3, pixels);
  ASSERT_GT(huffman.size(), arithmetic.size());
  const uint64_t weighted = arithmetic.size() * Image::kJpegArithmeticByteWeight;

  for (const bool inLoad : {false, true}) {
    SCOPED_TRACE(inLoad ? "in a load" : "alone");
    std::string log;
    // The file itself is drawn as bytes read only by a reader; data in
    // memory is not, so the load leaves the whole budget.
    LoadAllowance::setBudget(LoadAllowance::Kind::BYTES, inLoad ? weighted - arithmetic.size() : weighted);
    EXPECT_TRUE(decodes(arithmetic, inLoad, &log)) << log;
    EXPECT_TRUE(decodes(huffman, inLoad, &log)) << log;

    LoadAllowance::setBudget(LoadAllowance::Kind::BYTES, (inLoad ? weighted - arithmetic.size() : weighted) - 1);
    EXPECT_FALSE(decodes(arithmetic, inLoad, &log));
    EXPECT_EQ(kite_test::occurrences(log, "is arithmetic-coded"), 1u) << log;
    EXPECT_EQ(kite_test::occurrences(log, "\n"), 1u) << log;
    EXPECT_TRUE(decodes(huffman, inLoad, &log)) << log;
  }
}

}  // namespace jpeg_arithmetic_weight_test
