// The WebP reader: a lossy file is given to libwebp in pieces, and each kind of
// stream decodes exactly as a whole-file decode by libwebp does; the
// tables of the prefix-code groups a lossless stream names count in the
// decode's peak.
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <algorithm>
#include <string>

#include "base/LoadAllowance.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/LibraryLimitFixtures.h"

using namespace image_fixtures;
using image_test_support::dataOf;
using image_test_support::decode;
using image_test_support::ImageHolder;

namespace image_webp_test {

// RGBA noise; opaque, or with alpha that varies.
Bytes noise(int side, bool alpha) {
  Bytes out(size_t(side) * size_t(side) * 4);
  uint32_t state = 4321;
  for (size_t i = 0; i < out.size(); ++i) {
    state = state * 1103515245u + 12345u;
    out[i] = (i % 4 == 3 && !alpha) ? 255 : uint8_t(state >> 24);
  }
  return out;
}

// Files of many pieces (a few hundred KB), each stream kind.
TEST(ImageWebpTest, EachKindDecodesAsAWholeFileDecodeDoes) {
  const int side = 512;
  const struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"lossless", encodeWebpLossless(side, side, noise(side, false))},
      {"lossless with alpha", encodeWebpLossless(side, side, noise(side, true))},
      {"lossy", encodeWebpLossy(side, noise(side, false))},
      {"lossy with alpha", encodeWebpLossy(side, noise(side, true))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(c.file.size(), 3u * 64 * 1024);
    int width = 0, height = 0;
    uint8_t* whole = WebPDecodeRGBA(c.file.data(), c.file.size(), &width, &height);
    ASSERT_NE(whole, nullptr);
    const Bytes expected(whole, whole + size_t(width) * size_t(height) * 4);
    WebPFree(whole);

    ImageHolder image;
    ASSERT_TRUE(decode(image, c.file));
    EXPECT_EQ(image->getWidth(), side);
    EXPECT_EQ(dataOf(image.image), expected);

    // Cut short, it is refused.
    const Bytes cut(c.file.begin(), c.file.end() - 1000);
    ImageHolder broken;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decode(broken, cut));
    testing::internal::GetCapturedStdout();
  }
}

// Containers that do not hold what their RIFF size says, which libwebp's
// incremental decoder shows all the same once every row is out: the size
// is held to the data first, as a whole-file decode holds it, and each is
// refused with one line. (libwebp holds each chunk to the RIFF size.)
TEST(ImageWebpTest, AContainerThatDoesNotHoldWhatItSaysIsRefused) {
  const struct Case {
    const char* name;
    Bytes file;
    const char* why;
  } cases[] = {
      {"lossless cut by its RIFF padding", image_test_support::corpusSeed("webp_lossless_cut_padding.webp"),
       "its RIFF header gives 342 bytes where the file holds 341"},
      {"lossy cut inside its VP8 chunk", image_test_support::corpusSeed("webp_lossy_cut_chunk.webp"),
       "its RIFF header gives 238 bytes where the file holds 237"},
      {"RIFF size of 2 GB", image_test_support::corpusSeed("webp_riff_size_2g.webp"),
       "its RIFF header gives 2147483632 bytes where the file holds 238"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decode(image, c.file));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(c.why), std::string::npos) << log;
  }
}

// 4,096 groups (20 KiB of tables each, 80 MiB) over 256² pixels: under a
// total its pixels fit at their peak (11 bytes a pixel, 720 KB) but not
// beside the tables, the picture is refused with one line.
TEST(ImageWebpTest, ThePrefixCodeTablesCountInTheDecodesPeak) {
  const Bytes file = webpLosslessGroups(256, 4096);
  kite::LoadAllowance::setMaxTotalBytes(uint64_t{16} << 20);
  ImageHolder refused;
  testing::internal::CaptureStdout();
  const bool decoded = decode(refused, file);
  const std::string log = testing::internal::GetCapturedStdout();
  kite::LoadAllowance::resetLimits();
  EXPECT_FALSE(decoded);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  ImageHolder within;
  EXPECT_TRUE(decode(within, file));
}

// libwebp answers a row it cannot finish (alpha it cannot decode) as it
// answers a stop; no stop was asked, so it is refused with its line.
TEST(ImageWebpTest, ARowLibwebpCannotFinishIsRefusedWithALine) {
  for (const int side : {64, 1024}) {
    SCOPED_TRACE(side);
    Bytes file = encodeWebpLossy(side, noise(side, true));
    // The alpha chunk's header names a compression method that does not exist.
    size_t at = 12;
    while (at + 8 < file.size() && std::string(file.begin() + long(at), file.begin() + long(at) + 4) != "ALPH") {
      const size_t length = size_t(file[at + 4]) | size_t(file[at + 5]) << 8 | size_t(file[at + 6]) << 16 |
                            size_t(file[at + 7]) << 24;
      at += 8 + length + (length & 1);
    }
    ASSERT_LT(at + 8, file.size());
    file[at + 8] = 3;

    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decode(image, file));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("libwebp: bitstream error"), std::string::npos) << log;
  }
}

}  // namespace image_webp_test
