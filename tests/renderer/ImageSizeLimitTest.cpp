// Every decoder refuses an image wider or taller than the largest texture,
// or with more pixels than the budget, before allocating its pixels: a few
// header bytes must not cost gigabytes. Inside a load every decode draws its
// pixels from the load's budget, whoever asks for it.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <functional>
#include <string>

#include "base/Configuration.h"
#include "base/LoadAllowance.h"
#include "renderer/GLTestSupport.h"
#include "renderer/ImageTestSupport.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::ImageHolder;

namespace image_size_limit_test {

Bytes blocks(int width, int height) { return repeat(dxt1Block(), size_t((width + 3) / 4) * size_t((height + 3) / 4)); }

struct Maker {
  const char* format;
  std::function<Bytes(int width, int height)> make;
};

const Maker kMakers[] = {
    {"png", [](int w, int h) { return encodePng(w, h, PNG_COLOR_TYPE_RGBA, 8, Bytes(size_t(w * h * 4), 9)); }},
    {"jpeg", [](int w, int h) { return encodeJpeg(w, h, 3, Bytes(size_t(w * h * 3), 9)); }},
    {"tiff", [](int w, int h) { return encodeTiff(w, h, 4, PHOTOMETRIC_RGB, Bytes(size_t(w * h * 4), 9)); }},
    {"webp", [](int w, int h) { return encodeWebpLossless(w, h, Bytes(size_t(w * h * 4), 9)); }},
    {"tga", [](int w, int h) { return tgaFile(2, int16_t(w), int16_t(h), 32, 0, Bytes(size_t(w * h * 4), 9)); }},
    {"pkm", [](int w, int h) { return pkmFile(uint16_t(w), uint16_t(h), repeat(etc1Block(), size_t(w * h / 16))); }},
    {"dds", [](int w, int h) { return ddsFile(uint32_t(w), uint32_t(h), 1, "DXT1", blocks(w, h)); }},
    {"pvr2", [](int w, int h) { return pvr2File(uint32_t(w), uint32_t(h), 0x12, uint32_t(w * h * 4), Bytes(size_t(w * h * 4))); }},
    {"pvr3",
     [](int w, int h) {
       return pvr3File(uint32_t(w), uint32_t(h), 0x0808080861626772ULL, 1, 0, {}, Bytes(size_t(w * h * 4)));
     }},
    {"ktx", [](int w, int h) { return ktxFile(uint32_t(w), uint32_t(h), 0x8C92, 1, {}, {blocks(w, h)}); }},
};

class ImageSizeLimit : public ::testing::Test {
 protected:
  void TearDown() override { Image::setMaxTextureSide(_saved); }
  const int _saved = Image::getMaxTextureSide();
};

TEST_F(ImageSizeLimit, EveryDecoderRefusesSidesAboveTheLimit) {
  Image::setMaxTextureSide(8);
  for (const Maker& maker : kMakers) {
    ImageHolder within;
    EXPECT_TRUE(decode(within, maker.make(8, 8))) << maker.format;
    for (const auto& size : {std::make_pair(12, 4), std::make_pair(4, 12)}) {
      ImageHolder over;
      EXPECT_FALSE(decode(over, maker.make(size.first, size.second))) << maker.format << " " << size.first;
      EXPECT_EQ(over->getData(), nullptr) << maker.format;
    }
  }
}

// 135 bytes of run-length TGA declaring 19,371 × 22,612 pixels.
TEST_F(ImageSizeLimit, TinyFileClaimingAHugeImageIsRefusedAtTheDefaultLimit) {
  Image::setMaxTextureSide(0);  // back to the limit used before a context exists
  EXPECT_EQ(Image::getMaxTextureSide(), Image::kMaxTextureSideBeforeContext);
  FILE* file = fopen(KITE_TEST_DATA_DIR "/../fuzz/corpus/image/tga_huge_flipped_rle", "rb");
  ASSERT_NE(file, nullptr);
  Bytes bytes(135);
  ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), file), 135u);
  fclose(file);
  ImageHolder image;
  EXPECT_FALSE(decode(image, bytes));
  // Within the limit, the same file shape still loads.
  EXPECT_TRUE(decode(image, tgaFile(10, 2, 2, 32, 0x20, {0x83, 1, 2, 3, 255})));
}

// Sides within the texture limit can still multiply to gigabytes: an 18-byte
// run-length TGA header claiming 16,384 x 16,384 used to decode into 1 GiB
// of zeros.
TEST_F(ImageSizeLimit, PixelsPastTheBudgetAreRefused) {
  Image::setMaxTextureSide(0);
  ImageHolder headerOnly;
  EXPECT_FALSE(decode(headerOnly, tgaFile(10, 16384, 16384, 32, 0, {})));
  EXPECT_EQ(headerOnly->getData(), nullptr);

  struct Case {
    uint64_t width, height;
    bool refused;
  };
  const Case cases[] = {{4096, 4096, false}, {4097, 4096, true}, {16384, 1024, false},
                        {16384, 1025, true}, {16385, 1, true},   {1, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(Image::refusesSize(c.width, c.height), c.refused) << c.width << "x" << c.height;
}

// Each format draws 8 x 8 pixels from the open load, from its header: with
// 63 left the load is refused, naming the innermost file, before the pixels
// are allocated. So is a 512 x 512 picture whose pixels the load's total
// holds but not its decode's peak. Outside a load nothing is drawn.
TEST_F(ImageSizeLimit, EveryDecoderDrawsItsPixelsFromAnOpenLoad) {
  using Kind = LoadAllowance::Kind;
  for (const Maker& maker : kMakers) {
    SCOPED_TRACE(maker.format);
    const Bytes file = maker.make(8, 8);
    {
      LoadAllowance::Scope load("layout.ksb");
      ImageHolder image;
      EXPECT_TRUE(decode(image, file));
      EXPECT_TRUE(image->hasDrawnPixels());
      EXPECT_EQ(LoadAllowance::drawn(Kind::PIXELS), 64u);
    }
    {
      LoadAllowance::Scope load("layout.ksb");
      const LoadAllowance::Scope list("fx.plist");
      ASSERT_TRUE(LoadAllowance::draw(Kind::PIXELS, LoadAllowance::budget(Kind::PIXELS) - 63));
      ImageHolder image;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(decode(image, file));
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(image->getData(), nullptr);
      EXPECT_NE(log.find("layout.ksb refused: fx.plist passes the load's budget of"), std::string::npos) << log;
    }
    {
      const Bytes large = maker.make(512, 512);
      // The peak holds the pixels the driver keeps: it is checked before
      // they are drawn.
      const uint64_t peak = 512 * 512 * Image::kDecodePeakBytesPerPixel;
      LoadAllowance::setMaxTotalBytes(peak - 1);
      LoadAllowance::Scope load("layout.ksb");
      LoadAllowance::resetLimits();
      const LoadAllowance::Scope list("fx.plist");
      ImageHolder image;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(decode(image, large));
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(image->getData(), nullptr);
      EXPECT_NE(log.find("layout.ksb refused: fx.plist passes the load's total of " +
                         std::to_string(peak - 1) + " estimated bytes at its peak of " +
                         std::to_string(peak) + " bytes"),
                std::string::npos)
          << log;
    }
    ImageHolder outside;
    EXPECT_TRUE(decode(outside, file));
    EXPECT_FALSE(outside->hasDrawnPixels());
  }
}

TEST_F(ImageSizeLimit, TheGLContextSetsTheLimit) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  EXPECT_GT(Configuration::getInstance()->getMaxTextureSize(), 0);
  EXPECT_EQ(Image::getMaxTextureSide(), Configuration::getInstance()->getMaxTextureSize());
}

}  // namespace image_size_limit_test
