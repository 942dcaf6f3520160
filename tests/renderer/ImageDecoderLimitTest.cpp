// What the decoding libraries hold besides the pixels is bounded before
// they allocate it: a TIFF strip and its tag values, set by the header,
// count in the decode's peak; the libraries' own limits catch the rest; a
// JPEG's scans and a lossless WebP's prefix-code groups are counted; chunks,
// depths and trailing data the engine does not use cost nothing.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "base/LoadAllowance.h"
#include "renderer/DecodePeakProbe.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/LibraryLimitFixtures.h"
#include "renderer/TiffDirectory.h"
#include "renderer/WebpPrefixGroups.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::DecodePeakProbe;
using image_test_support::ImageHolder;

namespace image_decoder_limit_test {

constexpr uint64_t kMiB = uint64_t{1} << 20;

Bytes seed(const char* name) { return image_test_support::corpusSeed(name); }

// Decodes `file`, answering whether it decoded; `log` gets what was printed.
bool decodeLogged(const Bytes& file, std::string* log) {
  ImageHolder image;
  testing::internal::CaptureStdout();
  const bool ok = decode(image, file);
  *log = testing::internal::GetCapturedStdout();
  return ok;
}

class ImageDecoderLimit : public ::testing::Test {
 protected:
  void TearDown() override { LoadAllowance::resetLimits(); }
};

// A 512 x 512 picture whose pixels' peak fits the load, but not the 8 MiB
// strip libtiff unpacks at once (13 extra 16-bit samples). A progressive
// JPEG keeps its coefficients, within what a picture is counted at, and a
// TIFF of plain strips is read a few rows at a time: both load.
TEST_F(ImageDecoderLimit, LibraryBuffersSetByTheHeaderCountInThePeak) {
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
  };
  const Case cases[] = {
      {"tiff strip", encodeTiffWideStrip(512, 512, 13), false},
      {"progressive jpeg", encodeJpegBitScans(512, 512, 2, 0), true},
      {"plain tiff", encodeTiff(512, 512, 4, PHOTOMETRIC_RGB, Bytes(512 * 512 * 4, 7)), true},
  };
  const uint64_t pixelPeak = 512 * 512 * Image::kDecodePeakBytesPerPixel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadAllowance::setMaxTotalBytes(pixelPeak + 256 * 1024);
    LoadAllowance::Scope load("layout.ksb");
    LoadAllowance::resetLimits();
    const LoadAllowance::Scope picture("picture");
    std::string log;
    EXPECT_EQ(decodeLogged(c.file, &log), c.loads);
    if (!c.loads) {
      EXPECT_NE(log.find("layout.ksb refused: picture passes the load's total of"), std::string::npos) << log;
    }
  }
}

// 4096 x 4096, RGB and 13 extra 16-bit samples in one deflate strip: 522 KB
// whose strip unpacks to 512 MiB. Refused from its header, outside a load
// too, before the raster or the strip is allocated; with the totals raised
// past it, the strip is read a few rows at a time: no buffer of its size
// is made, and it decodes.
TEST_F(ImageDecoderLimit, WideTiffStripIsRefusedBeforeItIsRead) {
  const Bytes file = seed("tiff_wide_strip.tif");
  ASSERT_EQ(file.size(), 522036u);
  {
    DecodePeakProbe probe;
    std::string log;
    EXPECT_FALSE(decodeLogged(file, &log));
    EXPECT_NE(log.find("data in memory refused: at its peak of "), std::string::npos) << log;
    EXPECT_NE(log.find(" bytes it passes the budget of 314572800 bytes"), std::string::npos) << log;
    if (DecodePeakProbe::counted()) {
      EXPECT_LT(probe.peakBytes(), 4 * kMiB);
    }
  }
  {
    LoadAllowance::Scope load("layout.ksb");
    std::string log;
    EXPECT_FALSE(decodeLogged(file, &log));
    EXPECT_NE(log.find("layout.ksb refused: layout.ksb passes the load's total of"), std::string::npos) << log;
  }
  LoadAllowance::setMaxTotalBytes(uint64_t{8} << 30);
  DecodePeakProbe probe;
  std::string log;
  EXPECT_TRUE(decodeLogged(file, &log)) << log;
  if (DecodePeakProbe::counted()) {
    EXPECT_LE(probe.largestBlock(), Image::kMaxDecoderBufferBytes);
  }
}

// Scans are counted as libjpeg reaches them: 99 decode, 102 are refused.
TEST_F(ImageDecoderLimit, JpegScansPastTheBudgetAreRefused) {
  std::string log;
  EXPECT_TRUE(decodeLogged(encodeJpegBitScans(16, 16, 3, 10), &log)) << log;  // 3 x 3 x 11 scans
  EXPECT_FALSE(decodeLogged(encodeJpegBitScans(16, 16, 17, 1), &log));        // 3 x 17 x 2
  EXPECT_NE(log.find("Image: data in memory refused: it has more than the budget of 100 scans"), std::string::npos)
      << log;
}

// Inside a load, a decoder's own limit refuses the whole load with one line
// naming the picture, as a budget does: the load does not go on without it.
TEST_F(ImageDecoderLimit, ADecodersLimitRefusesTheLoadItIsPartOf) {
  LoadAllowance::Scope load("layout.ksb");
  std::string log;
  EXPECT_FALSE(decodeLogged(encodeJpegBitScans(16, 16, 17, 1), &log));
  EXPECT_TRUE(LoadAllowance::refused());
  EXPECT_NE(log.find("layout.ksb refused: data in memory has more than the budget of 100 scans"), std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// 4096 x 4096 sent one bit of one coefficient at a time: 2,112 scans, each
// walking a whole component. Refused once its scans have walked the budget
// of blocks, before its hundredth scan.
TEST_F(ImageDecoderLimit, JpegScansOverALargePictureAreRefusedByTheBlocksTheyWalk) {
  std::string log;
  EXPECT_FALSE(decodeLogged(seed("jpeg_bit_scans.jpg"), &log));
  EXPECT_NE(log.find("Image: data in memory refused: it walks more than the budget of 8388608 blocks in its 63 scans"),
            std::string::npos)
      << log;
}

// 64 text chunks each unpacking to 512 KiB, before the pixels: each within
// what libpng would unpack and keep of a chunk, so only skipping them unread
// keeps the decode to what a 4 x 4 picture needs.
TEST_F(ImageDecoderLimit, PngChunksTheEngineDoesNotUseAreSkippedUnread) {
  if (!DecodePeakProbe::counted()) GTEST_SKIP() << "counted in the sanitized build only";
  const Bytes png = encodePng(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(64, 200));
  const Bytes bombed = pngWithChunks(png, "zTXt", zeroTextChunk(512 * 1024), 64);
  ASSERT_LT(bombed.size(), 128 * 1024u);
  DecodePeakProbe probe;
  ImageHolder image;
  ASSERT_TRUE(decode(image, bombed));
  EXPECT_EQ(image->getWidth(), 4);
  EXPECT_LT(probe.peakBytes(), kMiB);
}

// A run-length TGA of 1024 x 1024 at 248 bits a pixel: 256 KB of runs the
// reader would spread over 31 MiB before the depth is refused.
TEST_F(ImageDecoderLimit, TgaDepthNoFormatTakesFailsBeforeThePixelsAreAllocated) {
  if (!DecodePeakProbe::counted()) GTEST_SKIP() << "counted in the sanitized build only";
  Bytes runs;
  for (int i = 0; i < 1024 * 1024 / 128; ++i) {
    runs.push_back(0xFF);
    append(runs, Bytes(31, uint8_t(i)));
  }
  const Bytes file = tgaFile(10, 1024, 1024, 248, 0, runs);
  DecodePeakProbe probe;
  ImageHolder image;
  EXPECT_FALSE(decode(image, file));
  EXPECT_LT(probe.largestBlock(), kMiB);
}

// 64 x 64 with 40 private tags of 1 MiB, all naming the same megabyte:
// libtiff would copy 40 MiB inside its open. The entries are summed first
// and the file refused with one line; within the budget the tags load.
TEST_F(ImageDecoderLimit, TiffTagValuesPastTheirBudgetAreRefusedBeforeTheOpen) {
  const Bytes file = tiffSharedTagValues(64, 40, 1 << 20);
  ASSERT_LT(file.size(), 1100 * 1024u);
  {
    DecodePeakProbe probe;
    std::string log;
    EXPECT_FALSE(decodeLogged(file, &log));
    EXPECT_NE(log.find("Image: data in memory refused: it holds 41943040 bytes of tag values, past the budget of " +
                       std::to_string(Image::kTiffTagBytesAllowance + 64 * 64 * Image::kTiffTagBytesPerPixel) +
                       " bytes"),
              std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    if (DecodePeakProbe::counted()) {
      EXPECT_LT(probe.peakBytes(), 2 * kMiB);
    }
  }
  ImageHolder image;
  ASSERT_TRUE(decode(image, tiffSharedTagValues(64, 2, 256 * 1024)));
  EXPECT_EQ(image->getWidth(), 64);
}

// Past the allowance, tag values may take what their file holds: one tag
// of 3 MiB (a colour profile) loads, two naming the same bytes are refused.
TEST_F(ImageDecoderLimit, TiffTagValuesPastTheAllowanceAreHeldToTheirFile) {
  constexpr uint32_t kValueBytes = 3u << 20;
  const Bytes one = tiffSharedTagValues(64, 1, kValueBytes);
  ASSERT_GT(kValueBytes, Image::kTiffTagBytesAllowance + 64 * 64 * Image::kTiffTagBytesPerPixel);
  ImageHolder image;
  ASSERT_TRUE(decode(image, one));
  EXPECT_EQ(image->getWidth(), 64);

  const Bytes two = tiffSharedTagValues(64, 2, kValueBytes);
  std::string log;
  EXPECT_FALSE(decodeLogged(two, &log));
  EXPECT_EQ(log, "Image: data in memory refused: it holds " + std::to_string(2 * kValueBytes) +
                     " bytes of tag values, past the budget of " + std::to_string(two.size()) + " bytes\n");
}

// Classic TIFF in both byte orders and BigTIFF: the sides are found and
// every value too large for its entry is summed, each entry as it claims.
TEST_F(ImageDecoderLimit, TiffDirectoryEntriesAreSummedInEveryLayout) {
  struct Case {
    const char* name;
    bool bigEndian, bigTiff;
    uint32_t valueBytes;
    uint64_t summed;
  };
  const Case cases[] = {
      {"little-endian", false, false, 100, 300}, {"big-endian", true, false, 100, 300},
      {"BigTIFF", false, true, 100, 300},        {"values in their entries", false, false, 4, 0},
      {"BigTIFF, values in entries", false, true, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = tiffSharedTagValues(16, 3, c.valueBytes, c.bigEndian, c.bigTiff);
    const TiffDirectory directory = TiffDirectory::read(file.data(), file.size());
    EXPECT_TRUE(directory.found);
    EXPECT_EQ(directory.width, 16u);
    EXPECT_EQ(directory.height, 16u);
    EXPECT_EQ(directory.valueBytes, c.summed);
  }
  // A count no file holds saturates the sum rather than wrapping.
  Bytes huge = tiffFile({{60000, 16, uint64_t{1} << 62, 16}}, Bytes(), false, true);
  EXPECT_EQ(TiffDirectory::read(huge.data(), huge.size()).valueBytes, UINT64_MAX);
  const Bytes cut(huge.begin(), huge.begin() + 12);
  EXPECT_FALSE(TiffDirectory::read(cut.data(), cut.size()).found);
}

// After the last row only the end of the stream is inflated, a few
// kilobytes at most; the rest of the file is walked raw to its IEND. The
// stream below goes on after its rows with 32 KiB of stored zeros and then
// bytes no inflater takes: past what is inflated, they load (their chunks
// are whole); right after the rows, they are inflated and refused. A
// stream that goes on with 8 MiB of zeros loads with its pixels.
TEST_F(ImageDecoderLimit, PngIsInflatedNoFurtherThanTheEndOfItsRows) {
  const Bytes rows = greyRows(16, 16);
  const Bytes deflated = deflatePieces(rows, {}, 15, false)[0];
  const Bytes garbage(64, 0xFF);
  Bytes farGarbage = deflated;
  for (int i = 0; i < 2; ++i) append(farGarbage, storedZeros(16 << 10));
  append(farGarbage, garbage);
  Bytes nearGarbage = deflated;
  append(nearGarbage, garbage);
  for (size_t chunkBytes : {size_t{0}, size_t{4096}}) {
    SCOPED_TRACE(chunkBytes);
    ImageHolder far;
    EXPECT_TRUE(decode(far, pngOfStream(16, 16, 0, 8, farGarbage, chunkBytes)));
    std::string log;
    EXPECT_FALSE(decodeLogged(pngOfStream(16, 16, 0, 8, nearGarbage, chunkBytes), &log));
    EXPECT_NE(log.find("cannot be decoded as PNG (libpng: IDAT: invalid block type)"), std::string::npos) << log;
  }

  const Bytes whole = pngWithTrailingZeros(64, 64, size_t{8} << 20);
  ImageHolder image;
  ASSERT_TRUE(decode(image, whole));
  EXPECT_EQ(image->getWidth(), 64);
  EXPECT_EQ(image->getData()[63 * 64 + 10], uint8_t(10 * 3 + 63));
}

// A lossless WebP's prefix-code groups are read from its entropy image
// before libwebp builds their tables: 256 groups load, 5,184 (a 288 x 288
// picture, one group each 4 x 4 pixels) are refused with one line.
// Pictures libwebp encodes, lossless or with lossless alpha, still load.
TEST_F(ImageDecoderLimit, WebpPrefixGroupsPastTheBudgetAreRefused) {
  const Bytes within = webpLosslessGroups(64, 256);
  EXPECT_EQ(WebpPrefixGroups::read(within.data(), within.size(), 64, 64, Image::kMaxDecodedPixels).groups, 256u);
  ImageHolder image;
  EXPECT_TRUE(decode(image, within));

  const Bytes past = webpLosslessGroups(288, 288 * 288 / 16);
  std::string log;
  EXPECT_FALSE(decodeLogged(past, &log));
  EXPECT_NE(log.find("Image: data in memory refused: it names 5184 prefix-code groups, past the budget of 4096"),
            std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  Bytes noise(256 * 256 * 4);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13 ^ (i / 1024));
  for (size_t i = 3; i < noise.size(); i += 4) noise[i] = uint8_t(i < noise.size() / 2 ? 255 : i / 97);
  uint8_t* lossy = nullptr;
  const size_t lossySize = WebPEncodeRGBA(noise.data(), 256, 256, 256 * 4, 80, &lossy);
  const Bytes withAlpha(lossy, lossy + lossySize);
  WebPFree(lossy);
  for (const Bytes& file : {encodeWebpLossless(256, 256, noise), withAlpha}) {
    const WebpPrefixGroups groups = WebpPrefixGroups::read(file.data(), file.size(), 256, 256, Image::kMaxDecodedPixels);
    EXPECT_TRUE(groups.readable);
    EXPECT_GE(groups.groups, 1u);
    ImageHolder ordinary;
    EXPECT_TRUE(decode(ordinary, file));
  }
}

}  // namespace image_decoder_limit_test
