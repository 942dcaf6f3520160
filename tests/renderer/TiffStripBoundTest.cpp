// libtiff decodes every byte a strip or tile claims, whatever it decodes
// to: each is held to what it decodes to, and all of them together to the
// file, before libtiff opens it. Streams that work without output, or one
// stream named by every strip, are refused with one line; honest large
// files of every compression and layout still load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/LoadAllowance.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/TiffDirectory.h"
#include "renderer/TiffStreamFixtures.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::ImageHolder;

namespace tiff_strip_bound_test {

constexpr size_t kJunk = size_t{64} << 10;

bool decodeLogged(const Bytes& file, std::string* log) {
  ImageHolder image;
  testing::internal::CaptureStdout();
  const bool ok = decode(image, file);
  *log = testing::internal::GetCapturedStdout();
  return ok;
}

std::string strip(uint64_t claimed, uint64_t decoded) {
  return "it has a strip or tile of " + std::to_string(claimed) + " compressed bytes, past the budget of " +
         std::to_string(decoded * TiffDirectory::kUnitBytesPerDecodedByte + TiffDirectory::kUnitBytesAllowance) +
         " bytes for the " + std::to_string(decoded) + " bytes it decodes to";
}

// A 64-byte row's stream that opens with 64 KiB of work, in each
// compression, strips or tiles; and a stream of honest length named by all
// 64 strips, each within its bound.
TEST(TiffStripBound, StripsPastWhatTheyDecodeToAreRefused) {
  const Bytes row = greyUnitPixels(64);
  const Bytes honest = zlibAfterEmptyBlocks(row, 0);
  const Bytes shared = tiffSharingOneStream(64, 64, 0, COMPRESSION_ADOBE_DEFLATE, honest);
  struct Case {
    const char* name;
    Bytes file;
    std::string why;
  };
  const Case cases[] = {
      {"deflate", tiffEmptyDeflateBlocks(kJunk), strip(zlibAfterEmptyBlocks(row, kJunk).size(), 64)},
      {"deflate tiles", tiffTilesOfEmptyDeflateBlocks(kJunk, 64),
       strip(zlibAfterEmptyBlocks(greyUnitPixels(256), kJunk).size(), 256)},
      {"lzw", tiffLzwClearCodes(kJunk), strip(lzwAfterClearCodes(row, kJunk).size(), 64)},
      {"packbits", tiffPackBitsNoOps(kJunk), strip(packBitsAfterNoOps(row, kJunk).size(), 64)},
      {"shared", shared,
       "it has strips or tiles of " + std::to_string(64 * honest.size()) +
           " compressed bytes in all, past the budget of the file's " + std::to_string(shared.size()) + " bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    EXPECT_FALSE(decodeLogged(c.file, &log));
    EXPECT_NE(log.find("Image: data in memory refused: " + c.why), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
  // Inside a load the line refuses the load.
  LoadAllowance::Scope load("layout.ksb");
  std::string log;
  EXPECT_FALSE(decodeLogged(cases[0].file, &log));
  EXPECT_TRUE(LoadAllowance::refused());
  EXPECT_NE(log.find("layout.ksb refused: data in memory has a strip or tile of"), std::string::npos) << log;
}

// 4096² of noise, which LZW writes a third longer than it is: each
// compression and layout loads with its pixels.
TEST(TiffStripBound, HonestLargeFilesOfEveryLayoutLoad) {
  struct Case {
    const char* name;
    uint16_t compression;
    uint32_t tileSide;
    bool separatePlanes;
  };
  const Case cases[] = {
      {"deflate", COMPRESSION_ADOBE_DEFLATE, 0, false},
      {"lzw", COMPRESSION_LZW, 0, false},
      {"packbits", COMPRESSION_PACKBITS, 0, false},
      {"deflate tiles", COMPRESSION_ADOBE_DEFLATE, 256, false},
      {"lzw, separate planes", COMPRESSION_LZW, 0, true},
  };
  constexpr uint32_t kSide = 4096;
  const Bytes plane = noisePixels(size_t(kSide) * kSide);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = encodeNoiseTiff(kSide, c.compression, c.tileSide, c.separatePlanes);
    ImageHolder image;
    ASSERT_TRUE(decode(image, file));
    ASSERT_EQ(image->getWidth(), int(kSide));
    for (const size_t at : {size_t{0}, size_t{kSide} * 1234 + 567, plane.size() - 1}) {
      EXPECT_EQ(image->getData()[at * 4], plane[at]) << at;
      EXPECT_EQ(image->getData()[at * 4 + 2], plane[at]) << at;
    }
  }
}

// What the walk gives beside the tag values: each strip's claim, their
// sum, and what one decodes to, from the layout fields and their
// defaults, in both byte orders and BigTIFF; a compressed strip without a
// count may run to the file's end.
TEST(TiffStripBound, TheWalkReadsEveryLayout) {
  const auto rgb16 = [](bool bigEndian, bool bigTiff, uint16_t planar) {
    return tiffFile({{256, 4, 1, 100},
                     {257, 4, 1, 30},
                     {258, 3, 1, 16},
                     {259, 3, 1, 8},
                     {273, 4, 1, 8},
                     {277, 3, 1, 3},
                     {278, 4, 1, 20},
                     {279, bigTiff ? uint16_t(16) : uint16_t(4), 1, 5000},
                     {284, 3, 1, planar}},
                    Bytes(), bigEndian, bigTiff);
  };
  struct Case {
    const char* name;
    Bytes file;
    uint64_t largest, sum, decoded;
  };
  const uint64_t lzw = lzwAfterClearCodes(greyUnitPixels(64), 100).size();
  const uint64_t tile = zlibAfterEmptyBlocks(greyUnitPixels(256), 0).size();
  const Bytes uncounted = tiffFile({{256, 4, 1, 8}, {257, 4, 1, 8}, {259, 3, 1, 5}, {273, 4, 1, 8}}, Bytes(300, 0));
  const Case cases[] = {
      {"strips, little-endian", tiffLzwClearCodes(100, 32), lzw, 32 * lzw, 64},
      {"16-bit RGB, big-endian", rgb16(true, false, 1), 5000, 5000, 100 * 20 * 6},
      {"16-bit RGB, BigTIFF", rgb16(false, true, 1), 5000, 5000, 100 * 20 * 6},
      {"separate planes", rgb16(false, false, 2), 5000, 5000, 100 * 20 * 2},
      {"tiles", tiffTilesOfEmptyDeflateBlocks(0, 32), tile, 4 * tile, 16 * 16},
      {"no counts", uncounted, uncounted.size(), uncounted.size(), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TiffDirectory directory = TiffDirectory::read(c.file.data(), c.file.size());
    EXPECT_EQ(directory.largestUnitBytes, c.largest);
    EXPECT_EQ(directory.unitBytesSum, c.sum);
    EXPECT_EQ(directory.unitDecodedBytes, c.decoded);
  }
}

}  // namespace tiff_strip_bound_test
