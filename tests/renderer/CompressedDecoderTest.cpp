// Software decoders of compressed textures, each fed hand-built blocks whose
// pixels are worked out from the format by hand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "renderer/ImageFixtures.h"
#include "renderer/atitc.h"
#include "renderer/etc1.h"
#include "renderer/pvrtc.h"
#include "renderer/s3tc.h"

using namespace kite;
using namespace image_fixtures;

namespace compressed_decoder_test {

using Pixel = std::array<int, 4>;

Pixel pixelAt(const std::vector<uint8_t>& out, int width, int x, int y, int bytesPerPixel = 4) {
  const uint8_t* p = out.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel);
  return {p[0], p[1], p[2], bytesPerPixel == 4 ? p[3] : 255};
}

}  // namespace compressed_decoder_test

using compressed_decoder_test::Pixel;
using compressed_decoder_test::pixelAt;

TEST(S3TCDecoderTest, Dxt1FourAndThreeColourModes) {
  // Red over blue: four colours, the middle two at 2/3 and 1/3.
  std::vector<uint8_t> out(4 * 4 * 4);
  s3tcDecode(dxt1Block().data(), out.data(), 4, 4, S3TCDecodeFlag::DXT1);
  EXPECT_EQ(pixelAt(out, 4, 0, 0), (Pixel{248, 0, 0, 255}));
  EXPECT_EQ(pixelAt(out, 4, 1, 0), (Pixel{0, 0, 248, 255}));
  EXPECT_EQ(pixelAt(out, 4, 2, 0), (Pixel{162, 0, 81, 255}));
  EXPECT_EQ(pixelAt(out, 4, 3, 0), (Pixel{81, 0, 162, 255}));
  EXPECT_EQ(pixelAt(out, 4, 3, 3), (Pixel{248, 0, 0, 255}));

  // First endpoint not greater: the midpoint, and index 3 is transparent black.
  s3tcDecode(dxt1Block(0x001F, 0xF800).data(), out.data(), 4, 4, S3TCDecodeFlag::DXT1);
  EXPECT_EQ(pixelAt(out, 4, 2, 0), (Pixel{124, 0, 124, 255}));
  EXPECT_EQ(pixelAt(out, 4, 3, 0), (Pixel{0, 0, 0, 0}));

  // Green's six bits repeat their top bits: 63 becomes 255.
  s3tcDecode(dxt1Block(0x07E0, 0x0000, 0).data(), out.data(), 4, 4, S3TCDecodeFlag::DXT1);
  EXPECT_EQ(pixelAt(out, 4, 0, 0), (Pixel{0, 255, 0, 255}));
}

TEST(S3TCDecoderTest, Dxt3AndDxt5Alpha) {
  std::vector<uint8_t> out(16 * 4);
  // DXT3: 4-bit alphas times 17; the colour block always uses four colours.
  Bytes dxt3 = {0x8F, 0, 0, 0, 0, 0, 0, 0};
  append(dxt3, dxt1Block(0x001F, 0xF800));
  s3tcDecode(dxt3.data(), out.data(), 4, 4, S3TCDecodeFlag::DXT3);
  EXPECT_EQ(pixelAt(out, 4, 0, 0)[3], 255);
  EXPECT_EQ(pixelAt(out, 4, 1, 0)[3], 136);
  EXPECT_EQ(pixelAt(out, 4, 2, 0)[3], 0);
  EXPECT_EQ(pixelAt(out, 4, 3, 0), (Pixel{162, 0, 81, 0}));

  struct Case {
    uint8_t a0, a1, index;
    int alpha;
  } cases[] = {
      {100, 100, 7, 100},  // equal endpoints use the eight-value table
      {200, 60, 2, 180},   // (6·200 + 60) / 7
      {10, 20, 2, 12},     // (4·10 + 20) / 5
      {10, 20, 6, 0},      // six-value table: 0 ...
      {10, 20, 7, 255},    // ... and 255
  };
  for (const Case& c : cases) {
    Bytes dxt5 = {c.a0, c.a1, uint8_t(c.index), 0, 0, 0, 0, 0};  // pixel 0 takes the index
    append(dxt5, dxt1Block());
    s3tcDecode(dxt5.data(), out.data(), 4, 4, S3TCDecodeFlag::DXT5);
    EXPECT_EQ(pixelAt(out, 4, 0, 0)[3], c.alpha) << int(c.a0) << " " << int(c.a1) << " " << int(c.index);
  }
}

TEST(S3TCDecoderTest, WalksWholeBlocksOnly) {
  // 8 × 8: four blocks in row order.
  Bytes blocks;
  for (uint16_t c : {0xF800, 0x07E0, 0x001F, 0xFFFF}) append(blocks, dxt1Block(c, 0, 0));
  std::vector<uint8_t> out(8 * 8 * 4);
  s3tcDecode(blocks.data(), out.data(), 8, 8, S3TCDecodeFlag::DXT1);
  EXPECT_EQ(pixelAt(out, 8, 3, 3), (Pixel{248, 0, 0, 255}));
  EXPECT_EQ(pixelAt(out, 8, 4, 0), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixelAt(out, 8, 0, 4), (Pixel{0, 0, 248, 255}));
  EXPECT_EQ(pixelAt(out, 8, 7, 7), (Pixel{248, 255, 248, 255}));

  // Under 4 pixels on a side nothing is written.
  std::vector<uint8_t> small(2 * 2 * 4, 0);
  s3tcDecode(dxt1Block().data(), small.data(), 2, 2, S3TCDecodeFlag::DXT1);
  EXPECT_EQ(small, std::vector<uint8_t>(16, 0));
}

TEST(ATITCDecoderTest, ColourModesAndAlpha) {
  std::vector<uint8_t> out(16 * 4);
  // Mode bit clear: c0 (5:5:5 red), two thirds, one third, c1 (5:6:5 blue).
  atitcDecode(dxt1Block(0x7C00, 0x001F).data(), out.data(), 4, 4, ATITCDecodeFlag::ATC_RGB);
  EXPECT_EQ(pixelAt(out, 4, 0, 0), (Pixel{248, 0, 0, 255}));
  EXPECT_EQ(pixelAt(out, 4, 1, 0), (Pixel{162, 0, 81, 255}));
  EXPECT_EQ(pixelAt(out, 4, 2, 0), (Pixel{81, 0, 162, 255}));
  EXPECT_EQ(pixelAt(out, 4, 3, 0), (Pixel{0, 0, 248, 255}));

  // Mode bit set: black, c0 − c1 / 4, c0, c1. c1 is red 16 (128).
  atitcDecode(dxt1Block(0x8000 | 0x7C00, 0x8000).data(), out.data(), 4, 4, ATITCDecodeFlag::ATC_RGB);
  EXPECT_EQ(pixelAt(out, 4, 0, 0), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(out, 4, 1, 0), (Pixel{216, 0, 0, 255}));
  EXPECT_EQ(pixelAt(out, 4, 2, 0), (Pixel{248, 0, 0, 255}));
  EXPECT_EQ(pixelAt(out, 4, 3, 0), (Pixel{128, 0, 0, 255}));

  // The first endpoint's five-bit green fills all eight bits.
  atitcDecode(dxt1Block(0x03E0, 0, 0).data(), out.data(), 4, 4, ATITCDecodeFlag::ATC_RGB);
  EXPECT_EQ(pixelAt(out, 4, 0, 0), (Pixel{0, 255, 0, 255}));

  Bytes explicitAlpha = {0x8F, 0, 0, 0, 0, 0, 0, 0};
  append(explicitAlpha, dxt1Block(0x7C00, 0x001F));
  atitcDecode(explicitAlpha.data(), out.data(), 4, 4, ATITCDecodeFlag::ATC_EXPLICIT_ALPHA);
  EXPECT_EQ(pixelAt(out, 4, 1, 0), (Pixel{162, 0, 81, 136}));

  Bytes interpolatedAlpha = {10, 20, 7, 0, 0, 0, 0, 0};
  append(interpolatedAlpha, dxt1Block(0x7C00, 0x001F));
  atitcDecode(interpolatedAlpha.data(), out.data(), 4, 4, ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA);
  EXPECT_EQ(pixelAt(out, 4, 0, 0), (Pixel{248, 0, 0, 255}));
}

TEST(ETC1DecoderTest, IndividualDifferentialAndFlippedBlocks) {
  std::vector<uint8_t> out(4 * 4 * 3);
  // Individual mode: left half 0x88 + 2, right half 0x00 + 47; pixel (0, 1)
  // has index 3 (−8).
  Bytes block = etc1Block();
  block[5] = 0x02;
  block[7] = 0x02;
  ASSERT_EQ(etc1DecodeImage(block.data(), out.data(), 4, 4, 3, 12), 0);
  EXPECT_EQ(pixelAt(out, 4, 0, 0, 3), (Pixel{138, 138, 138, 255}));
  EXPECT_EQ(pixelAt(out, 4, 0, 1, 3), (Pixel{128, 128, 128, 255}));
  EXPECT_EQ(pixelAt(out, 4, 1, 3, 3), (Pixel{138, 138, 138, 255}));
  EXPECT_EQ(pixelAt(out, 4, 2, 0, 3), (Pixel{47, 47, 47, 255}));

  // Flipped: the halves are the top and bottom rows.
  Bytes flipped = etc1Block();
  flipped[3] |= 1;
  ASSERT_EQ(etc1DecodeImage(flipped.data(), out.data(), 4, 4, 3, 12), 0);
  EXPECT_EQ(pixelAt(out, 4, 3, 1, 3), (Pixel{138, 138, 138, 255}));
  EXPECT_EQ(pixelAt(out, 4, 0, 2, 3), (Pixel{47, 47, 47, 255}));

  // Differential: base 16 (132) on every channel, deltas +3, −4 and 0.
  Bytes differential = {0x83, 0x84, 0x80, 0x02, 0, 0, 0, 0};
  ASSERT_EQ(etc1DecodeImage(differential.data(), out.data(), 4, 4, 3, 12), 0);
  EXPECT_EQ(pixelAt(out, 4, 0, 0, 3), (Pixel{134, 134, 134, 255}));
  EXPECT_EQ(pixelAt(out, 4, 3, 3, 3), (Pixel{158, 101, 134, 255}));
}

TEST(ETC1DecoderTest, PartialBlocksPixelSizesAndStride) {
  // 5 × 5 needs 2 × 2 blocks; only pixels inside are written, rows stride apart.
  const uint32_t stride = 5 * 3 + 1;
  std::vector<uint8_t> out(stride * 5 + 8, 0xEE);
  Bytes blocks = repeat(etc1Block(), 4);
  ASSERT_EQ(etc1GetEncodedDataSize(5, 5), 32u);
  ASSERT_EQ(etc1DecodeImage(blocks.data(), out.data(), 5, 5, 3, stride), 0);
  EXPECT_EQ(out[4 * 3], 138);        // (4, 0): left half of the second block
  EXPECT_EQ(out[5 * 3], 0xEE);       // padding byte of row 0
  EXPECT_EQ(out[stride * 5], 0xEE);  // past the last row

  // 2 bytes per pixel: little-endian 5:6:5.
  std::vector<uint8_t> words(4 * 4 * 2);
  ASSERT_EQ(etc1DecodeImage(etc1Block().data(), words.data(), 4, 4, 2, 8), 0);
  const uint16_t expected = uint16_t((138 >> 3) << 11 | (138 >> 2) << 5 | (138 >> 3));
  EXPECT_EQ(words[0] | words[1] << 8, expected);

  EXPECT_EQ(etc1DecodeImage(etc1Block().data(), out.data(), 4, 4, 4, 16), -1);
}

TEST(ETC1DecoderTest, PkmHeaderCheck) {
  struct Case {
    const char* what;
    Bytes header;
    bool valid;
  } cases[] = {
      {"exact", pkmFile(4, 4, {}), true},
      {"rounded up by 3", pkmFile(5, 1, {}), true},
      {"wrong magic", withByte(pkmFile(4, 4, {}), 3, '2'), false},
      {"other format", withByte(pkmFile(4, 4, {}), 7, 1), false},
      {"encoded 4 wider", withByte(pkmFile(4, 4, {}), 9, 8), false},
      {"encoded narrower", withByte(pkmFile(4, 4, {}), 9, 0), false},
      {"encoded 4 taller", withByte(pkmFile(4, 4, {}), 11, 8), false},
  };
  for (const Case& c : cases) EXPECT_EQ(etc1PkmIsValid(c.header.data()), c.valid) << c.what;
  Bytes header = pkmFile(0x0102, 0x0304, {});
  EXPECT_EQ(etc1PkmGetWidth(header.data()), 0x0102u);
  EXPECT_EQ(etc1PkmGetHeight(header.data()), 0x0304u);
}

TEST(PVRTCDecoderTest, ModulationBlendsColoursAAndB) {
  // Uniform 8 × 8 images at 4 bpp (2 × 2 blocks): red A, blue B.
  struct Case {
    const char* what;
    uint32_t modulation;
    bool punchThrough;
    Pixel pixel;
  } cases[] = {
      {"all A", 0x00000000, false, {255, 0, 0, 255}},
      {"all B", 0xFFFFFFFF, false, {0, 0, 255, 255}},
      {"3/8 of B", 0x55555555, false, {159, 0, 95, 255}},
      {"5/8 of B", 0xAAAAAAAA, false, {95, 0, 159, 255}},
      {"punch-through half", 0x55555555, true, {127, 0, 127, 255}},
      {"punch-through clear", 0xAAAAAAAA, true, {127, 0, 127, 0}},
  };
  for (const Case& c : cases) {
    Bytes blocks = repeat(pvrtcBlock(c.modulation, c.punchThrough), 4);
    std::vector<uint8_t> out(8 * 8 * 4);
    EXPECT_TRUE(pvrtcDecompress(blocks.data(), 8, 8, out.data(), false));
    EXPECT_EQ(pixelAt(out, 8, 0, 0), c.pixel) << c.what;
    EXPECT_EQ(pixelAt(out, 8, 7, 5), c.pixel) << c.what;
  }
}

TEST(PVRTCDecoderTest, ColoursInterpolateBetweenBlockCentresInTwiddledOrder) {
  // Block (1, 0) sits third in twiddled order; it alone is red, the rest are
  // black (colour data 0x80008000: both colours opaque black).
  Bytes blocks = repeat(pvrtcBlock(0, false, 0x80008000), 4);
  Bytes red = pvrtcBlock(0);
  std::copy(red.begin(), red.end(), blocks.begin() + 16);
  std::vector<uint8_t> out(8 * 8 * 4);
  pvrtcDecompress(blocks.data(), 8, 8, out.data(), false);
  EXPECT_EQ(pixelAt(out, 8, 6, 2), (Pixel{255, 0, 0, 255}));  // its centre
  EXPECT_EQ(pixelAt(out, 8, 2, 2), (Pixel{0, 0, 0, 255}));    // block (0, 0)'s centre
  EXPECT_EQ(pixelAt(out, 8, 4, 2), (Pixel{127, 0, 0, 255}));  // halfway
  EXPECT_EQ(pixelAt(out, 8, 6, 4), (Pixel{127, 0, 0, 255}));  // halfway down
}

TEST(PVRTCDecoderTest, TwoBitsPerPixelAndSmallImages) {
  // 2 bpp direct mode: one bit per pixel, doubled to 0 or 8/8.
  std::vector<uint8_t> out(16 * 8 * 4);
  Bytes allB = repeat(pvrtcBlock(0xFFFFFFFF), 4);
  pvrtcDecompress(allB.data(), 16, 8, out.data(), true);
  EXPECT_EQ(pixelAt(out, 16, 0, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixelAt(out, 16, 15, 7), (Pixel{0, 0, 255, 255}));

  // 2 bpp interpolated mode, both directions: stored pixels all 3, so the
  // others average to 8/8 as well.
  Bytes interpolated = repeat(pvrtcBlock(0xFFFFFFFE, true), 4);
  pvrtcDecompress(interpolated.data(), 16, 8, out.data(), true);
  EXPECT_EQ(pixelAt(out, 16, 1, 0), (Pixel{0, 0, 255, 255}));

  // A 4 × 4 image still reads 2 × 2 blocks and keeps the top-left corner.
  EXPECT_EQ(pvrtcGetEncodedDataSize(4, 4, false), 32u);
  EXPECT_EQ(pvrtcGetEncodedDataSize(8, 4, true), 32u);
  EXPECT_EQ(pvrtcGetEncodedDataSize(64, 32, true), 8u * 8u * 8u);
  std::vector<uint8_t> small(4 * 4 * 4);
  Bytes allA = repeat(pvrtcBlock(0), 4);
  pvrtcDecompress(allA.data(), 4, 4, small.data(), false);
  EXPECT_EQ(pixelAt(small, 4, 3, 3), (Pixel{255, 0, 0, 255}));
}
