// Every loop a decode in a background turn runs has a pause point every
// 64 KiB of what it makes, whatever the file: the read of the file itself,
// the software decoders of compressed textures between rows of blocks, a
// TGA's unpacking and flipping, a PNG's rows, a TIFF written as one strip
// (read a few rows at a time), a lossy WebP, fed in pieces of 64 KiB
// however its token partitions lie and paused after each row of
// macroblocks however few bytes its rows take, and a lossless WebP, paused
// after every 16 rows it writes however few bits code them. A stop set at
// one of them ends the decode there, with no pixels and no line.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/DecodePeakProbe.h"
#include "renderer/HonestPictureFixtures.h"
#include "renderer/ImageDecoding.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/WebpRowPause.h"

using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::ImageHolder;
using image_test_support::NoGPUInfo;
using kite::LoadAllowance;

namespace decode_pause_point_test {

constexpr int kSide = 1024;
constexpr size_t kPixels = size_t(kSide) * kSide;

// A 32-bit run-length TGA: runs of 128 pixels, each of one colour.
Bytes rleTga() {
  Bytes runs;
  for (size_t i = 0; i < kPixels / 128; ++i) {
    const uint8_t v = uint8_t(i * 37);
    runs.insert(runs.end(), {0xFF, v, uint8_t(v ^ 0x55), uint8_t(v + 1), 0xFF});
  }
  return tgaFile(10, kSide, kSide, 32, 0, runs);
}

// PVRTC at 4 bits a pixel with every level down to 1 × 1 (each at least
// 2 × 2 blocks of 8 bytes).
Bytes pvrtcLevels() {
  size_t bytes = 0;
  for (size_t side = kSide; side >= 1; side /= 2) {
    const size_t blocks = std::max<size_t>(side / 4, 2);
    bytes += blocks * blocks * 8;
  }
  return pvr3File(kSide, kSide, 2, 11, 0, {}, noiseBytes(bytes));
}

struct Case {
  const char* name;
  Bytes file;
};

std::vector<Case> cases() {
  return {
      {"pvrtc with its levels", pvrtcLevels()},
      {"etc1", pkmFile(kSide, kSide, noiseBytes(kPixels / 2))},
      {"s3tc", ddsFile(kSide, kSide, 1, "DXT5", noiseBytes(kPixels))},
      {"atitc", ktxFile(kSide, kSide, 0x87EE, 1, {}, {noiseBytes(kPixels)})},
      {"tga run-length", rleTga()},
      {"tga flipped", tgaFile(2, kSide, kSide, 32, 0x20, noiseBytes(kPixels * 4))},
      {"flat png", encodePng(kSide, kSide, PNG_COLOR_TYPE_RGBA, 8, Bytes(kPixels * 4, 200))},
      {"tiff of one deflate strip",
       encodeTiff(kSide, kSide, 4, PHOTOMETRIC_RGB, noiseBytes(kPixels * 4), COMPRESSION_ADOBE_DEFLATE)},
  };
}

// The test's count of pause points, and the one at which it sets the stop
// (0: never); the most lossless rows a WebP decode wrote between two
// points, and the rows it had written at the last.
std::atomic<int> reached{0};
int stopAt = 0;
std::atomic<bool> stop{false};
int widestRowGap = 0;
int rowsAtLastPoint = 0;
void countPoint() {
  const int rows = kite::image_detail::WebpRowPause::rowsWritten();
  widestRowGap = std::max(widestRowGap, rows - rowsAtLastPoint);
  rowsAtLastPoint = rows;
  if (++reached == stopAt) stop = true;
}

class DecodePausePoint : public ::testing::Test {
 protected:
  void SetUp() override { LoadAllowance::BackgroundTurn::setPausePointHook(countPoint); }
  void TearDown() override { LoadAllowance::BackgroundTurn::setPausePointHook(nullptr); }

  // Decodes `file` in a background turn with the stop set at point
  // `stopAtPoint`; answers whether it decoded, and what it printed.
  static bool decodeInTurn(ImageHolder& image, const Bytes& file, int stopAtPoint, std::string* log) {
    return inTurn(image, [&] { return decode(image, file); }, stopAtPoint, log);
  }
  // The same for the file at `path`, read as the texture cache's loader
  // reads it.
  static bool decodeFileInTurn(ImageHolder& image, const std::string& path, int stopAtPoint, std::string* log) {
    return inTurn(image, [&] { return image->initWithImageFileThreadSafe(path); }, stopAtPoint, log);
  }
  static bool inTurn(ImageHolder& image, const std::function<bool()>& work, int stopAtPoint, std::string* log) {
    reached = 0;
    widestRowGap = 0;
    rowsAtLastPoint = 0;
    stopAt = stopAtPoint;
    stop = false;
    image->setStopFlag(&stop);
    const LoadAllowance::BackgroundTurn turn(stop);
    testing::internal::CaptureStdout();
    const bool decoded = turn.taken() && work();
    *log = testing::internal::GetCapturedStdout();
    return decoded;
  }

  // Software decoders run for compressed textures.
  NoGPUInfo _noGPU;
};

TEST_F(DecodePausePoint, EveryLoopPausesEvery64KiBAndAStopEndsItThere) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::string log;
    ImageHolder whole;
    ASSERT_TRUE(decodeInTurn(whole, c.file, 0, &log)) << log;
    // Each picture makes 3-4 MiB: 48 strides of 64 KiB, whole rows apart.
    EXPECT_GE(reached, 32);

    ImageHolder stopped;
    EXPECT_FALSE(decodeInTurn(stopped, c.file, 5, &log));
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(log, "");
    EXPECT_EQ(stopped->getData(), nullptr);
  }
}

// A flipped TGA's rows are copied and then flipped, each loop with its
// points: the flip reaches as many more as it moves 64 KiB, and a stop at
// one of them, after every point of the copy, ends the decode there.
TEST_F(DecodePausePoint, ATgaFlipPausesAfterItsRowCopy) {
  const Bytes rows = noiseBytes(kPixels * 4);
  std::string log;
  ImageHolder unflipped;
  ASSERT_TRUE(decodeInTurn(unflipped, tgaFile(2, kSide, kSide, 32, 0, rows), 0, &log)) << log;
  const int copyPoints = reached;

  const Bytes flipped = tgaFile(2, kSide, kSide, 32, 0x20, rows);
  ImageHolder whole;
  ASSERT_TRUE(decodeInTurn(whole, flipped, 0, &log)) << log;
  // The flip swaps 4 MiB of rows: 64 strides.
  EXPECT_GE(reached - copyPoints, 32);

  ImageHolder stopped;
  EXPECT_FALSE(decodeInTurn(stopped, flipped, copyPoints + 5, &log));
  EXPECT_EQ(reached, copyPoints + 5);
  EXPECT_EQ(log, "");
  EXPECT_EQ(stopped->getData(), nullptr);
}

// A picture's file is read in pieces of 64 KiB with a point between two,
// before its decode starts: read from its file, a TGA of 4 MiB reaches a
// point a piece beyond those of its decode, and a stop at one of them ends
// the read there, with nothing decoded and no line.
TEST_F(DecodePausePoint, APicturesFileIsReadInPiecesWithAPointBetweenTwo) {
  const Bytes file = tgaFile(2, kSide, kSide, 32, 0, noiseBytes(kPixels * 4));
  kite::testing_support::TempDir dir;
  const std::string path = dir.write("noise.tga", std::string(file.begin(), file.end()));
  std::string log;
  ImageHolder fromMemory;
  ASSERT_TRUE(decodeInTurn(fromMemory, file, 0, &log)) << log;
  const int decodePoints = reached;

  ImageHolder fromFile;
  ASSERT_TRUE(decodeFileInTurn(fromFile, path, 0, &log)) << log;
  EXPECT_EQ(image_test_support::dataOf(fromFile.image), image_test_support::dataOf(fromMemory.image));
  const auto pieces = int(file.size() / uint64_t(kite::FileUtils::kReadPieceBytes));
  EXPECT_GE(reached - decodePoints, pieces);

  ImageHolder stopped;
  EXPECT_FALSE(decodeFileInTurn(stopped, path, 5, &log));
  EXPECT_EQ(reached, 5);
  EXPECT_EQ(log, "");
  EXPECT_EQ(stopped->getData(), nullptr);
}

// What a load would wait for before the first pause point is not copied
// first: a TIFF's strip read by rows is decoded where the file lies (no
// block as large as its 4 MiB of compressed noise beside the 4 MiB raster),
// and PVRTC levels decoded in software are read from the file (nothing
// held beside the decoded levels).
TEST_F(DecodePausePoint, WhatIsDecodedIsReadWhereTheFileLies) {
  const Bytes pvr = pvrtcLevels();
  {
    image_test_support::DecodePeakProbe probe;
    ImageHolder image;
    ASSERT_TRUE(decode(image, pvr));
    if (!image_test_support::DecodePeakProbe::counted()) GTEST_SKIP() << "heap not counted in this build";
    uint64_t levels = 0;
    for (int i = 0; i < image->getNumberOfMipmaps(); ++i) levels += uint64_t(image->getMipmaps()[i].len);
    EXPECT_LE(probe.peakBytes(), levels + 64 * 1024);
  }

  const Bytes file = encodeTiff(kSide, kSide, 4, PHOTOMETRIC_RGB, noiseBytes(kPixels * 4), COMPRESSION_ADOBE_DEFLATE);
  ASSERT_GT(file.size(), kPixels * 4);
  image_test_support::DecodePeakProbe probe;
  ImageHolder image;
  ASSERT_TRUE(decode(image, file));
  if (!image_test_support::DecodePeakProbe::counted()) GTEST_SKIP() << "heap not counted in this build";
  EXPECT_LE(probe.largestBlock(), kPixels * 4);
}

// Its rows wait for the start of the last of its 8 token partitions, near
// the file's end; the pieces before stay 64 KiB, so that the rows after it
// come out a piece at a time.
TEST_F(DecodePausePoint, APartitionedLossyWebpIsFedInPiecesOf64KiB) {
  const Bytes file = encodeWebpLossy(kSide, noiseBytes(kPixels * 4), 3);
  ASSERT_GT(file.size(), 8 * kite::image_detail::kPauseStrideBytes);
  std::string log;
  ImageHolder whole;
  ASSERT_TRUE(decodeInTurn(whole, file, 0, &log)) << log;
  EXPECT_GE(uint64_t(reached), file.size() / kite::image_detail::kPauseStrideBytes);

  ImageHolder stopped;
  EXPECT_FALSE(decodeInTurn(stopped, file, 5, &log));
  EXPECT_EQ(reached, 5);
  EXPECT_EQ(log, "");
}

// A flat lossy picture's rows all come out of its last piece (its tokens
// are a few bytes at its end): it pauses after every row of macroblocks
// instead, its alpha decoded with its rows, and gives the pixels a
// whole-file decode gives. A stop at one of those points ends it there.
TEST_F(DecodePausePoint, AFlatLossyWebpPausesAfterEveryRowOfMacroblocks) {
  const struct {
    const char* name;
    uint8_t alpha;
  } flat[] = {{"opaque", 255}, {"with alpha", 128}};
  for (const auto& c : flat) {
    SCOPED_TRACE(c.name);
    Bytes rgba(kPixels * 4, 90);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = c.alpha;
    const Bytes file = encodeWebpLossy(kSide, rgba);
    ASSERT_LT(file.size(), kite::image_detail::kPauseStrideBytes);
    int width = 0, height = 0;
    uint8_t* whole = WebPDecodeRGBA(file.data(), file.size(), &width, &height);
    ASSERT_NE(whole, nullptr);
    const Bytes expected(whole, whole + kPixels * 4);
    WebPFree(whole);

    std::string log;
    ImageHolder image;
    ASSERT_TRUE(decodeInTurn(image, file, 0, &log)) << log;
    EXPECT_GE(reached, kSide / 16);
    EXPECT_EQ(image_test_support::dataOf(image.image), expected);

    ImageHolder stopped;
    EXPECT_FALSE(decodeInTurn(stopped, file, 5, &log));
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(log, "");
    EXPECT_EQ(stopped->getData(), nullptr);
  }
}

// A lossless picture's rows may take no bits at all (a flat one's codes are
// single symbols: 1024² in a few hundred bytes), so it pauses after every
// 16 rows it writes, whatever its bytes, and gives the pixels a whole-file
// decode gives: flat, with alpha, drawn with transforms and a colour cache
// as a sprite sheet is, of few colours packed several to a pixel, and noise.
TEST_F(DecodePausePoint, ALosslessWebpPausesEvery16RowsItWrites) {
  Bytes sprite(kPixels * 4);
  for (size_t i = 0; i < kPixels; ++i) {
    const size_t x = i % kSide, y = i / kSide;
    const uint8_t p[4] = {uint8_t(x / 4), uint8_t(y / 4), uint8_t((x + y) / 8), uint8_t((x / 64 + y / 64) % 2 ? 255 : x ^ y)};
    std::copy(p, p + 4, sprite.begin() + long(i * 4));
  }
  const Bytes choice = noiseBytes(kPixels);
  Bytes fewColours(kPixels * 4);
  for (size_t i = 0; i < kPixels; ++i) {
    fewColours[i * 4 + choice[i] % 3] = 200;
    fewColours[i * 4 + 3] = 255;
  }
  Bytes withAlpha(kPixels * 4, 90);
  for (size_t i = 3; i < withAlpha.size(); i += 4) withAlpha[i] = 128;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"flat", encodeWebpLossless(kSide, kSide, Bytes(kPixels * 4, 90))},
      {"flat with alpha", encodeWebpLossless(kSide, kSide, withAlpha)},
      {"sprite sheet with alpha", encodeWebpLossless(kSide, kSide, sprite)},
      {"three colours", encodeWebpLossless(kSide, kSide, fewColours)},
      {"noise", encodeNoiseWebpLossless(kSide)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0, height = 0;
    uint8_t* whole = WebPDecodeRGBA(c.file.data(), c.file.size(), &width, &height);
    ASSERT_NE(whole, nullptr);
    const Bytes expected(whole, whole + kPixels * 4);
    WebPFree(whole);

    std::string log;
    ImageHolder image;
    ASSERT_TRUE(decodeInTurn(image, c.file, 0, &log)) << log;
    EXPECT_GE(reached, kSide / kite::image_detail::kWebpRowsBetweenPauses);
    EXPECT_LE(widestRowGap, kite::image_detail::kWebpRowsBetweenPauses);
    EXPECT_LE(kSide - rowsAtLastPoint, kite::image_detail::kWebpRowsBetweenPauses);
    EXPECT_EQ(image_test_support::dataOf(image.image), expected);
  }
  EXPECT_LT(cases[0].file.size(), 1024u);
}

// A stop at a point mid-picture ends the decode there: no point after it,
// no pixels, no line; and the next decode on the thread runs whole.
TEST_F(DecodePausePoint, AStopEndsALosslessWebpAtItsNextPoint) {
  const Bytes file = encodeWebpLossless(kSide, kSide, Bytes(kPixels * 4, 90));
  std::string log;
  ImageHolder stopped;
  EXPECT_FALSE(decodeInTurn(stopped, file, 5, &log));
  EXPECT_EQ(reached, 5);
  EXPECT_GT(rowsAtLastPoint, 0);
  EXPECT_LT(rowsAtLastPoint, kSide);
  EXPECT_EQ(log, "");
  EXPECT_EQ(stopped->getData(), nullptr);

  ImageHolder whole;
  EXPECT_TRUE(decodeInTurn(whole, file, 0, &log)) << log;
}

}  // namespace decode_pause_point_test
