/*
 * Tests Texture2D from its pixel-format converter through to drawing. convertDataToFormat is
 * checked byte by byte. Then textures built from raw data, decoded images and text are uploaded,
 * their GL calls recorded with GLCallRecorder, and their pixels drawn into a small render target
 * and read back. The fixture requires a GL context and restores the process-wide default alpha
 * pixel format after each test. It also clears the autorelease pool and drains pending GL errors,
 * so one test's errors are not blamed on the next.
 */
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "platform/TextRasterizer.h"
#include "renderer/FontDefinition.h"
#include "renderer/Image.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "support/DirectorEnder.h"

namespace texture2d_test {

using kite::gl;
using kite::Texture2D;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
using PF = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;
using texture_test_support::Rgba;

class Texture2DTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::GL::invalidateStateCache();
    _savedDefault = Texture2D::getDefaultAlphaPixelFormat();
  }
  void TearDown() override {
    Texture2D::setDefaultAlphaPixelFormat(_savedDefault);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // glGetError reports one pending error flag per call, so this loops until none is left.
    while (gl.GetError() != GL_NO_ERROR) {
    }
  }

 private:
  PF _savedDefault = PF::AUTO;
};

// When nothing is converted, the converter hands back the input pointer itself, as the
// pass-through test shows. Only a buffer it allocated is freed here; freeing the vector's own
// storage would corrupt it.
Bytes convert(const Bytes& input, PF from, PF to, PF* resultFormat = nullptr) {
  unsigned char* out = nullptr;
  ssize_t outLen = 0;
  const PF format = Texture2D::convertDataToFormat(input.data(), static_cast<ssize_t>(input.size()), from, to, &out,
                                                   &outLen);
  if (resultFormat != nullptr) *resultFormat = format;
  Bytes result(out, out + outLen);
  if (out != input.data()) free(out);
  return result;
}

// Copies the 16-bit value in the machine's byte order, so an expected packed pixel becomes its two
// bytes as stored in memory.
Bytes word(uint16_t value) {
  Bytes b(2);
  std::memcpy(b.data(), &value, 2);
  return b;
}

TEST(Texture2DConversion, EveryConverterPacksItsPixels) {
  // One pixel each: RGBA (200, 100, 50, 130), RGB (200, 100, 50), I 200,
  // IA (200, 130). Luminance of (200, 100, 50) is 124.
  const Bytes rgba = {200, 100, 50, 130};
  const Bytes rgb = {200, 100, 50};
  const Bytes i8 = {200};
  const Bytes ai = {200, 130};
  struct Case {
    const Bytes* input;
    PF from;
    PF to;
    Bytes expected;
  };
  // Packed values keep the top bits of each channel: 200 >> 3 = 25 and 200 >> 2 = 50 for 565, and
  // 200 >> 4 = 0xC and 130 >> 4 = 0x8 for 4444. For (200, 100, 50) the 5-bit fields are 25, 12 and
  // 6, and 565's green is 100 >> 2 = 25. An alpha of 255 or 130 sets the single alpha bit of 5A1.
  const Case cases[] = {
      {&i8, PF::I8, PF::RGBA8888, {200, 200, 200, 255}},
      {&i8, PF::I8, PF::RGB888, {200, 200, 200}},
      {&i8, PF::I8, PF::RGB565, word((25 << 11) | (50 << 5) | 25)},
      {&i8, PF::I8, PF::AI88, {200, 255}},
      {&i8, PF::I8, PF::RGBA4444, word(0xCCCF)},
      {&i8, PF::I8, PF::RGB5A1, word((25 << 11) | (25 << 6) | (25 << 1) | 1)},
      {&ai, PF::AI88, PF::RGBA8888, {200, 200, 200, 130}},
      {&ai, PF::AI88, PF::RGB888, {200, 200, 200}},
      {&ai, PF::AI88, PF::RGB565, word((25 << 11) | (50 << 5) | 25)},
      {&ai, PF::AI88, PF::A8, {130}},
      {&ai, PF::AI88, PF::I8, {200}},
      {&ai, PF::AI88, PF::RGBA4444, word(0xCCC8)},
      {&ai, PF::AI88, PF::RGB5A1, word((25 << 11) | (25 << 6) | (25 << 1) | 1)},
      {&rgb, PF::RGB888, PF::RGBA8888, {200, 100, 50, 255}},
      {&rgb, PF::RGB888, PF::RGB565, word((25 << 11) | (25 << 5) | 6)},
      {&rgb, PF::RGB888, PF::I8, {124}},
      {&rgb, PF::RGB888, PF::AI88, {124, 255}},
      {&rgb, PF::RGB888, PF::RGBA4444, word(0xC63F)},
      {&rgb, PF::RGB888, PF::RGB5A1, word((25 << 11) | (12 << 6) | (6 << 1) | 1)},
      {&rgba, PF::RGBA8888, PF::RGB888, {200, 100, 50}},
      {&rgba, PF::RGBA8888, PF::RGB565, word((25 << 11) | (25 << 5) | 6)},
      {&rgba, PF::RGBA8888, PF::A8, {130}},
      {&rgba, PF::RGBA8888, PF::I8, {124}},
      {&rgba, PF::RGBA8888, PF::AI88, {124, 130}},
      {&rgba, PF::RGBA8888, PF::RGBA4444, word(0xC638)},
      {&rgba, PF::RGBA8888, PF::RGB5A1, word((25 << 11) | (12 << 6) | (6 << 1) | 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.from) << " -> " << int(c.to));
    PF result = PF::NONE;
    EXPECT_EQ(convert(*c.input, c.from, c.to, &result), c.expected);
    // Each pair that has a converter reports the target format as its result.
    EXPECT_EQ(result, c.to);
  }
}

// A pair without a converter returns the source format, hands back the input pointer and leaves
// the length at the input's 6 bytes. The last check shows that a trailing partial pixel is
// dropped: 5 RGB bytes give one RGBA pixel.
TEST(Texture2DConversion, PairsWithoutAConverterPassTheInputThrough) {
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  struct Case {
    PF from;
    PF to;
  };
  const Case cases[] = {
      {PF::RGB888, PF::RGB888}, {PF::RGB888, PF::AUTO},     {PF::RGB888, PF::A8},
      {PF::I8, PF::A8},         {PF::RGB565, PF::RGBA8888}, {PF::RGBA8888, PF::BGRA8888},
  };
  for (const Case& c : cases) {
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    EXPECT_EQ(Texture2D::convertDataToFormat(rgb.data(), 6, c.from, c.to, &out, &outLen), c.from);
    EXPECT_EQ(out, rgb.data());
    EXPECT_EQ(outLen, 6);
  }
  // Only whole pixels are converted.
  EXPECT_EQ(convert({10, 20, 30, 40, 50}, PF::RGB888, PF::RGBA8888), (Bytes{10, 20, 30, 255}));
}

TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowLength) {
  struct Case {
    PF format;
    int width;
    GLint alignment;
  };
  // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte length.
  // RGB888 3 wide has 9 bytes, so 1; 4 wide has 12, so 4. RGBA8888 8 wide has 32, so 8, and RGB565
  // 1 wide has 2, so 2.
  const Case cases[] = {
      {PF::RGB888, 3, 1}, {PF::RGB888, 4, 4}, {PF::RGBA8888, 8, 8}, {PF::RGB565, 1, 2}, {PF::A8, 4, 4},
  };
  for (const Case& c : cases) {
    // Two rows at up to 4 bytes a pixel, which is enough for every format listed.
    Bytes pixels(static_cast<size_t>(c.width) * 4 * 2);
    auto* texture = new Texture2D();
    GLCallRecorder recorder;
    ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), c.format, c.width, 2, kite::Size()));
    ASSERT_EQ(recorder.count(GLCall::PixelStorei, GL_UNPACK_ALIGNMENT), 1);
    for (const auto& call : recorder.calls()) {
      if (call.call == GLCall::PixelStorei) {
        // The second recorded argument is the alignment value that was passed.
        EXPECT_EQ(call.args[1], c.alignment) << c.width;
      }
    }
    texture->release();
  }
}

TEST_F(Texture2DTest, EachPixelFormatUploadsAndDrawsBack) {
  // Row 0: opaque red, transparent green; row 1: opaque blue, opaque white.
  const Bytes source = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
  const Rgba expectedRgba[4] = {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  const int luminance[4] = {76, 150, 29, 255};

  struct Case {
    PF format;
    bool hasRGB;
    bool hasAlpha;
    bool grey;
  };
  // Grey formats draw each source pixel's luminance on all three channels, A8 draws black with the
  // source alpha, and formats without alpha draw opaque. The luminances 76, 150 and 29 match
  // 0.299, 0.587 and 0.114 of full red, green and blue.
  const Case cases[] = {
      {PF::RGBA8888, true, true, false}, {PF::RGB888, true, false, false}, {PF::RGB565, true, false, false},
      {PF::RGBA4444, true, true, false}, {PF::RGB5A1, true, true, false},  {PF::A8, false, true, false},
      {PF::I8, true, false, true},       {PF::AI88, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    unsigned char* data = nullptr;
    ssize_t length = 0;
    ASSERT_EQ(Texture2D::convertDataToFormat(source.data(), 16, PF::RGBA8888, c.format, &data, &length), c.format);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(data, length, c.format, 2, 2, kite::Size(2, 2)));
    // When the converter passed the source through, data is the source vector's own buffer and
    // must not be freed.
    if (data != source.data()) free(data);
    // Nearest filtering keeps each of the 2 × 2 texels on its own target pixel instead of blending
    // it with its neighbours.
    texture->setAliasTexParameters();
    EXPECT_EQ(texture->getPixelFormat(), c.format);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 2.0f);

    texture_test_support::RenderTarget target(2);
    texture_test_support::drawCovering(texture);

    for (int i = 0; i < 4; ++i) {
      const Rgba& in = expectedRgba[i];
      Rgba expected = {0, 0, 0, 255};
      if (c.grey) {
        expected = {luminance[i], luminance[i], luminance[i], 255};
      } else if (c.hasRGB) {
        expected = {in[0], in[1], in[2], 255};
      }
      if (c.hasAlpha) expected[3] = in[3];
      // Pixel i is read at x = i % 2, y = i / 2, so i = 1 is the transparent green texel at (1,
      // 0).
      texture_test_support::expectNear(target.pixel(i % 2, i / 2), expected, 1, "pixel");
    }
    texture->release();
  }
}

TEST_F(Texture2DTest, PNGKeepsItsPremultipliedFlagThroughTheDefaultFormat) {
  // Half-transparent white decodes premultiplied.
  image_test_support::ImageHolder image;
  const Bytes rows = {255, 255, 255, 128};
  ASSERT_TRUE(image_test_support::decode(image, image_fixtures::encodePng(1, 1, PNG_COLOR_TYPE_RGBA, 8, rows)));
  ASSERT_TRUE(image->hasPremultipliedAlpha());

  // With a 16-bit default, the texture converts the pixels down yet keeps the image's
  // premultiplied flag.
  Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
  auto* texture = new Texture2D();
  ASSERT_TRUE(texture->initWithImage(image.image));
  EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  EXPECT_EQ(texture->getBitsPerPixelForFormat(), 16u);
  texture->release();

  // AUTO keeps the image's own format.
  Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
  texture = new Texture2D();
  ASSERT_TRUE(texture->initWithImage(image.image));
  EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
  texture->release();
}

TEST_F(Texture2DTest, MultiLevelImagesReportTheirUpload) {
  image_test_support::ImageHolder image;
  constexpr uint64_t kPVR3RGBA8888 = 0x0808080861626772ULL;
  // Bytes(20) holds both levels: 2 × 2 × 4 = 16 bytes for level 0 and 1 × 1 × 4 = 4 for level 1.
  ASSERT_TRUE(image_test_support::decode(image, image_fixtures::pvr3File(2, 2, kPVR3RGBA8888, 2, 0, {}, Bytes(20))));
  ASSERT_EQ(image->getNumberOfMipmaps(), 2);

  auto* texture = new Texture2D();
  // The format argument is not applied to a multi-level image.
  ASSERT_TRUE(texture->initWithImage(image.image, PF::RGB565));
  EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888) << "levels keep their format";
  EXPECT_TRUE(texture->hasMipmaps());
  EXPECT_FALSE(texture->hasPremultipliedAlpha());
  texture->release();

  // A level GL refuses fails the whole texture.
  const kite::GLFunctions real = gl;
  // Every glGetError now reports out of memory, which initWithImage takes as a refused level. The
  // table copied just before is restored straight after, because TearDown's drain loop would never
  // end against this stub.
  gl.GetError = [] { return static_cast<GLenum>(GL_OUT_OF_MEMORY); };
  texture = new Texture2D();
  EXPECT_FALSE(texture->initWithImage(image.image));
  gl = real;
  texture->release();
}

TEST_F(Texture2DTest, RefusedImagesTouchNoGL) {
  image_test_support::ImageHolder image;
  const int tooWide = kite::Configuration::getInstance()->getMaxTextureSize() + 1;
  // The image is one pixel wider than the configured maximum, so initWithImage refuses it before
  // any GL call and the texture keeps name 0.
  ASSERT_TRUE(image->initWithRawData(Bytes(size_t(tooWide) * 4).data(), tooWide * 4, tooWide, 1, 8));
  auto* texture = new Texture2D();
  GLCallRecorder recorder;
  EXPECT_FALSE(texture->initWithImage(image.image));
  EXPECT_FALSE(texture->initWithImage(nullptr));
  EXPECT_EQ(recorder.total(), 0u);
  EXPECT_EQ(texture->getName(), 0u);

  // Formats without a row in the table never become textures.
  const Bytes block(8);
  EXPECT_FALSE(texture->initWithData(block.data(), 8, PF::ETC, 4, 4, kite::Size()));
  EXPECT_FALSE(texture->initWithData(block.data(), 8, PF::S3TC_DXT1, 4, 4, kite::Size()));
  texture->release();
}

TEST_F(Texture2DTest, FilterSwitchesTouchGLOnlyOnAChange) {
  auto* texture = new Texture2D();
  {
    GLCallRecorder recorder;
    texture->setAliasTexParameters();
    EXPECT_EQ(recorder.total(), 0u) << "no GL texture yet";
  }
  EXPECT_FALSE(texture->isAntiAliasEnabled());
  texture->setAntiAliasTexParameters();
  const Bytes pixel(4);
  ASSERT_TRUE(texture->initWithData(pixel.data(), 4, PF::RGBA8888, 1, 1, kite::Size()));

  GLCallRecorder recorder;
  texture->setAliasTexParameters();
  texture->setAliasTexParameters();
  // After initWithData, the texture is still antialiased from the earlier switch. The first
  // setAliasTexParameters therefore sets the two filters, and the second finds nothing changed, so
  // there are two calls in all. Switching back costs two again.
  EXPECT_EQ(recorder.count(GLCall::TexParameteri), 2);
  GLint minFilter = 0;
  gl.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  EXPECT_EQ(minFilter, GL_NEAREST);
  recorder.clear();
  texture->setAntiAliasTexParameters();
  EXPECT_EQ(recorder.count(GLCall::TexParameteri), 2);
  texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
  GLint wrapS = 0;
  gl.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  EXPECT_EQ(wrapS, GL_REPEAT);
  texture->release();
}

TEST_F(Texture2DTest, UpdateReplacesARectangleOfLevelZero) {
  auto* texture = new Texture2D();
  const Bytes blank(16);
  // Before initWithData there is no GL texture, so updating fails.
  EXPECT_FALSE(texture->updateWithData(blank.data(), 0, 0, 1, 1));
  ASSERT_TRUE(texture->initWithData(blank.data(), 16, PF::RGBA8888, 2, 2, kite::Size()));
  texture->setAliasTexParameters();
  const Bytes red = {255, 0, 0, 255};
  // Only texel (1, 1) changes; (0, 0) keeps the zero bytes it was created with.
  EXPECT_TRUE(texture->updateWithData(red.data(), 1, 1, 1, 1));

  texture_test_support::RenderTarget target(2);
  texture_test_support::drawCovering(texture);
  EXPECT_EQ(target.pixel(1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(target.pixel(0, 0), (Rgba{0, 0, 0, 0}));
  texture->release();
}

TEST_F(Texture2DTest, DescriptionProgramAndNinePatchInfo) {
  auto* texture = new Texture2D();
  const Bytes pixels(64 * 32 * 4);
  ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), PF::RGBA8888, 64, 32, kite::Size()));
  char expected[128];
  snprintf(expected, sizeof(expected), "<Texture2D | Name = %u | Dimensions = 64 x 32 | Coordinates = (1.00, 1.00)>",
           texture->getName());
  EXPECT_EQ(texture->getDescription(), expected);
  ASSERT_NE(texture->getGLProgram(), nullptr);
  EXPECT_EQ(texture->getGLProgram(), kite::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture"));

  EXPECT_FALSE(texture->isContain9PatchInfo());
  auto* frame = reinterpret_cast<kite::SpriteFrame*>(texture);  // only its address is used
  texture->addSpriteFrameCapInset(nullptr, kite::Rect(1, 2, 3, 4));
  texture->addSpriteFrameCapInset(frame, kite::Rect(5, 6, 7, 8));
  ASSERT_TRUE(texture->isContain9PatchInfo());
  EXPECT_TRUE(texture->getSpriteFrameCapInset(nullptr).equals(kite::Rect(1, 2, 3, 4)));
  EXPECT_TRUE(texture->getSpriteFrameCapInset(frame).equals(kite::Rect(5, 6, 7, 8)));
  // A key with no entry of its own gets the inset stored under the null frame.
  EXPECT_TRUE(texture->getSpriteFrameCapInset(reinterpret_cast<kite::SpriteFrame*>(&expected))
                  .equals(kite::Rect(1, 2, 3, 4)));
  texture->release();
}

TEST_F(Texture2DTest, TextBecomesATextureInTheDefaultFormat) {
  kite::FontDefinition font;
  font._fontSize = 16;
  auto* texture = new Texture2D();
  // A null or empty string yields no texture.
  EXPECT_FALSE(texture->initWithString(nullptr, font));
  EXPECT_FALSE(texture->initWithString("", font));

  kite::TextBitmap probe;
  if (!kite::rasterizeText("Kite", font, &probe)) {
    // GTEST_SKIP returns from the test body, so the texture is released first.
    texture->release();
    GTEST_SKIP() << "no system font to rasterise with";
  }
  Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
  ASSERT_TRUE(texture->initWithString("Kite", font));
  EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
  // The probe rasterised the same text with the same font, so its size and premultiplied flag are
  // what the texture should carry.
  EXPECT_EQ(texture->getPixelsWide(), probe.width);
  EXPECT_EQ(texture->getPixelsHigh(), probe.height);
  EXPECT_EQ(texture->hasPremultipliedAlpha(), probe.premultiplied);
  texture->release();
}

}  // namespace texture2d_test
