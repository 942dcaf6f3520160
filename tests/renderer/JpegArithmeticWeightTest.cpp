// An arithmetic-coded JPEG weighs its bytes for the work its decoder makes
// of each, drawn from the load's decode work, a budget of its own: the
// pictures of one load are held together, in files and in data given from
// memory alike, and their files' reads count against the bytes read as any
// picture's do, no more. Past the budget a picture is refused with one line
// before it decodes; a Huffman-coded file of the same bytes still loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/ImageFixtures.h"
#include "renderer/ImageTestSupport.h"
#include "support/TextCount.h"

namespace jpeg_arithmetic_weight_test {

using image_fixtures::Bytes;
using image_test_support::ImageHolder;
using kite::Image;
using kite::LoadAllowance;
using kite_test::occurrences;

constexpr int kSide = 64;

Bytes arithmeticJpeg(uint32_t seed) {
  const Bytes pixels = image_fixtures::noiseBytes(size_t(kSide) * kSide * 3, seed);
  return image_fixtures::encodeJpeg(kSide, kSide, 3, pixels, {}, false, true);
}

class JpegArithmeticWeightTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadAllowance::resetLimits(); }

  // Whether `file` decodes from memory, alone or inside a load, and the
  // lines logged.
  bool decodes(const Bytes& file, bool inLoad, std::string* log) {
    ImageHolder holder;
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

  // Decodes each picture in turn inside one load, the files by their path
  // and the rest from memory; answers how many decoded before the load was
  // refused, and the lines logged.
  size_t decodedInOneLoad(const std::vector<std::string>& files, const std::vector<Bytes>& inMemory,
                          std::string* log) {
    size_t decoded = 0;
    testing::internal::CaptureStdout();
    {
      LoadAllowance::Scope load("layout.ksb");
      for (const std::string& file : files) {
        ImageHolder holder;
        if (!holder->initWithImageFile(file)) break;
        ++decoded;
      }
      for (const Bytes& bytes : inMemory) {
        ImageHolder holder;
        if (!image_test_support::decode(holder, bytes)) break;
        ++decoded;
      }
    }
    *log = testing::internal::GetCapturedStdout();
    return decoded;
  }

  kite::testing_support::TempDir _dir;
};

// Data given from memory weighs its whole weight, alone or in a load.
TEST_F(JpegArithmeticWeightTest, ArithmeticBytesCountTheirWeightAgainstTheDecodeWork) {
  const Bytes pixels = image_fixtures::noiseBytes(size_t(kSide) * kSide * 3, 777);
  const Bytes arithmetic = image_fixtures::encodeJpeg(kSide, kSide, 3, pixels, {}, false, true);
  const Bytes huffman = image_fixtures::encodeJpeg(kSide, kSide, 3, pixels);
  ASSERT_GT(huffman.size(), arithmetic.size());
  const uint64_t weighted = arithmetic.size() * Image::kJpegArithmeticByteWeight;

  for (const bool inLoad : {false, true}) {
    SCOPED_TRACE(inLoad ? "in a load" : "alone");
    std::string log;
    LoadAllowance::setBudget(LoadAllowance::Kind::DECODE_WORK, weighted);
    EXPECT_TRUE(decodes(arithmetic, inLoad, &log)) << log;
    EXPECT_TRUE(decodes(huffman, inLoad, &log)) << log;

    LoadAllowance::setBudget(LoadAllowance::Kind::DECODE_WORK, weighted - 1);
    EXPECT_FALSE(decodes(arithmetic, inLoad, &log));
    EXPECT_EQ(occurrences(log, "is arithmetic-coded"), 1u) << log;
    EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
    EXPECT_TRUE(decodes(huffman, inLoad, &log)) << log;
  }
}

// The weight is work, not bytes read: a load whose bytes read hold only its
// files, as any picture's, decodes them all, and the weight keeps no bytes
// (the load's total is not drawn for it).
TEST_F(JpegArithmeticWeightTest, TheWeightDrawsFromTheDecodeWorkNotTheBytesRead) {
  uint64_t fileBytes = 0;
  uint64_t weighted = 0;
  std::vector<std::string> files;
  for (uint32_t i = 0; i < 2; ++i) {
    const Bytes bytes = arithmeticJpeg(1 + i);
    files.push_back(_dir.write("honest" + std::to_string(i) + ".jpg", std::string(bytes.begin(), bytes.end())));
    fileBytes += bytes.size();
    weighted += bytes.size() * Image::kJpegArithmeticByteWeight;
  }
  LoadAllowance::setBudget(LoadAllowance::Kind::BYTES, fileBytes);
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout.ksb");
    for (const std::string& file : files) {
      ImageHolder holder;
      EXPECT_TRUE(holder->initWithImageFile(file));
    }
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::BYTES), fileBytes);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::DECODE_WORK), weighted);
    // Each file once, beside its picture's pixels and peak.
    EXPECT_LT(LoadAllowance::drawnBytes(), weighted);
    EXPECT_TRUE(load.ok());
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Four files and five pictures in memory, each within the budget alone,
// are held together in one load: the one that passes is refused with one
// line naming it and the budget, and the load with it.
TEST_F(JpegArithmeticWeightTest, TheWeightsOfALoadsPicturesAreSummed) {
  std::vector<std::string> files;
  std::vector<Bytes> inMemory;
  uint64_t largest = 0;
  for (uint32_t i = 0; i < 5; ++i) {
    inMemory.push_back(arithmeticJpeg(10 + i));
    largest = std::max<uint64_t>(largest, inMemory.back().size());
    if (i < 4) {
      files.push_back(_dir.write("picture" + std::to_string(i) + ".jpg",
                                 std::string(inMemory.back().begin(), inMemory.back().end())));
    }
  }
  // Room for any one picture's weight, not for two.
  const uint64_t budget = largest * Image::kJpegArithmeticByteWeight * 3 / 2;
  LoadAllowance::setBudget(LoadAllowance::Kind::DECODE_WORK, budget);
  const std::string named = "is arithmetic-coded: its ";
  const std::string budgetText = "of the load's budget of " + std::to_string(budget) + " bytes of decode work";

  std::string log;
  EXPECT_EQ(decodedInOneLoad(files, {}, &log), 1u);
  EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
  EXPECT_EQ(log.find("LoadAllowance: layout.ksb refused: " + files[1] + " " + named), 0u) << log;
  EXPECT_EQ(occurrences(log, budgetText), 1u) << log;

  EXPECT_EQ(decodedInOneLoad({}, inMemory, &log), 1u);
  EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
  EXPECT_EQ(log.find("LoadAllowance: layout.ksb refused: data in memory " + named), 0u) << log;
  EXPECT_EQ(occurrences(log, budgetText), 1u) << log;

  // Each alone, in a load of its own, loads.
  for (const std::string& file : files) {
    EXPECT_EQ(decodedInOneLoad({file}, {}, &log), 1u);
    EXPECT_EQ(log, "");
  }
}

}  // namespace jpeg_arithmetic_weight_test
