// Decoding images from memory: format detection, the library formats, the
// wrappers and raw pixels.
#include <gtest/gtest.h>

#include "renderer/ImageTestSupport.h"

using namespace kite;
using namespace image_fixtures;
using PF = Texture2D::PixelFormat;

namespace image_test {

// A w × h RGBA gradient with varied alpha.
Bytes rgbaPixels(int width, int height) {
  // Each pixel is 4 bytes in row order, and each value wraps through the uint8_t cast: at x = 3, y
  // = 2 alpha is 5 × 60 = 300, stored as 44. Only pixel (0, 0) has alpha 0 in a 3 × 2 picture,
  // which the WebP test relies on.
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(uint8_t(x * 40));
      pixels.push_back(uint8_t(y * 50));
      pixels.push_back(uint8_t(200));
      pixels.push_back(uint8_t((x + y) * 60));
    }
  }
  return pixels;
}

// A 5 × 3 baseline RGB TIFF written field by field: its directory comes
// first and the strips (two rows, then one) last, so cutting the file's end
// cuts the last strip.
Bytes handTiff(bool bigEndian, uint16_t compression, const Bytes& rgb) {
  // The bytes land at fixed offsets: header at 0, directory at 8 (2 + 10 × 12 + 4 = 126 bytes),
  // then bits per sample at 134, strip offsets at 140, strip byte counts at 148, and pixels from
  // 156. rgb must hold the full 45 bytes for the declared strip sizes to match the file.
  Bytes out;
  // put16 and put32 write in the byte order the header declares, so one layout serves both the
  // "II" and "MM" variants.
  auto put16 = [&](uint32_t v) {
    if (bigEndian) out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
  };
  auto put32 = [&](uint32_t v) {
    if (bigEndian) out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  };
  const uint32_t entries = 10;
  const uint32_t ifd = 8;
  // With 8 + 2 + 10 × 12 + 4 = 134, the arrays that do not fit in an entry's 4-byte value field
  // start right after the directory's next-directory word.
  const uint32_t extra = ifd + 2 + entries * 12 + 4;  // bits per sample, strip offsets, strip byte counts
  // 134 + 6 (three shorts) + 8 (two offsets) + 8 (two counts) = 156, where the first strip begins.
  const uint32_t strips = extra + 6 + 8 + 8;
  out.insert(out.end(), bigEndian ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
  put16(42);
  put32(ifd);
  put16(entries);
  // A SHORT of count 1 sits in the first half of the 4-byte value field with two zero bytes after
  // it. Writing it through put16 places it at the low address in either byte order, where a reader
  // expects it.
  auto shortEntry = [&](uint16_t tag, uint32_t value) {
    put16(tag), put16(3), put32(1), put16(value), put16(0);
  };
  // For arrays longer than 4 bytes the value field holds the file offset of the data, not the data
  // itself.
  auto offsetEntry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t offset) {
    put16(tag), put16(type), put32(count), put32(offset);
  };
  shortEntry(256, 5);                       // width
  shortEntry(257, 3);                       // height
  offsetEntry(258, 3, 3, extra);            // 8 bits per sample, three times
  shortEntry(259, compression);
  shortEntry(262, 2);                       // RGB
  offsetEntry(273, 4, 2, extra + 6);        // strip offsets
  shortEntry(277, 3);                       // samples per pixel
  shortEntry(278, 2);                       // rows per strip
  offsetEntry(279, 4, 2, extra + 14);       // strip byte counts
  shortEntry(284, 1);                       // chunky
  put32(0);                                 // no next directory
  // The three 8s are the per-sample bit depths that entry 258 points to at offset extra.
  put16(8), put16(8), put16(8);
  // The first strip starts at 156. The second starts 30 bytes later at 186, after two rows of 5
  // RGB pixels.
  put32(strips), put32(strips + 30);
  // 30 = 2 rows × 5 × 3 and 15 = 1 row × 5 × 3, matching 2 rows per strip over a height of 3.
  put32(30), put32(15);
  out.insert(out.end(), rgb.begin(), rgb.end());
  return out;
}

}  // namespace image_test

using image_test_support::dataOf;
using image_test_support::decode;
using image_test_support::ImageHolder;

// These cases pin the lengths detection needs as well as the magic bytes: the 8-byte PNG signature
// alone, 4 JPEG bytes and a 51-byte PVR3 are all UNKNOWN.
TEST(ImageTest, DetectFormat) {
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
  Bytes webp(13, 0);
  memcpy(webp.data(), "RIFF", 4);
  memcpy(webp.data() + 8, "WEBP", 4);
  Bytes pvr2(52, 0);
  memcpy(pvr2.data() + 44, "PVR!", 4);
  Bytes pvr3(52, 0);
  pvr3[0] = 'P', pvr3[1] = 'V', pvr3[2] = 'R', pvr3[3] = 3;
  struct Case {
    const char* what;
    Bytes bytes;
    Image::Format format;
  } cases[] = {
      {"png", png, Image::Format::PNG},
      {"png of 8 bytes", Bytes(png.begin(), png.end() - 1), Image::Format::UNKNOWN},
      {"jpeg of 5 bytes", {0xFF, 0xD8, 1, 2, 3}, Image::Format::JPG},
      {"jpeg of 4 bytes", {0xFF, 0xD8, 1, 2}, Image::Format::UNKNOWN},
      {"tiff little-endian", {'I', 'I', 42, 0, 0}, Image::Format::TIFF},
      {"tiff big-endian", {'M', 'M', 0, 42, 0}, Image::Format::TIFF},
      {"webp", webp, Image::Format::WEBP},
      {"pvr 2", pvr2, Image::Format::PVR},
      {"pvr 3", pvr3, Image::Format::PVR},
      {"pvr 3 of 51 bytes", Bytes(pvr3.begin(), pvr3.end() - 1), Image::Format::UNKNOWN},
      {"pkm", pkmFile(4, 4, {}), Image::Format::ETC},
      {"pkm cut short", Bytes(15, 0), Image::Format::UNKNOWN},
      {"dds", {'D', 'D', 'S'}, Image::Format::S3TC},
      {"ktx whatever the first byte", {'x', 'K', 'T', 'X'}, Image::Format::ATITC},
      {"nothing", {0, 1, 2, 3, 4, 5}, Image::Format::UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Image::detectFormat(c.bytes.data(), ssize_t(c.bytes.size())), c.format) << c.what;
  }
  // Only the length passed is checked: a complete PKM buffer given as 15 bytes is UNKNOWN, like
  // the 15-byte case above.
  Bytes cutPkm = pkmFile(4, 4, {});
  EXPECT_EQ(Image::detectFormat(cutPkm.data(), 15), Image::Format::UNKNOWN);
}

TEST(ImageTest, PngColourTypesAndPremultipliedAlpha) {
  // RGBA: premultiplied by (a + 1) / 256, truncated.
  const Bytes rgba = {200, 100, 50, 255, 200, 100, 50, 0, 200, 100, 50, 128, 255, 255, 255, 1};
  ImageHolder image;
  ASSERT_TRUE(decode(image, encodePng(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba)));
  EXPECT_EQ(image->getFileType(), Image::Format::PNG);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  EXPECT_EQ(image->getWidth(), 2);
  EXPECT_EQ(image->getHeight(), 2);
  EXPECT_TRUE(image->hasPremultipliedAlpha());
  // Tracing (a + 1) / 256: at a = 128, 200 × 129 / 256 = 100.8 → 100, 100 → 50 and 50 → 25. At a =
  // 1, 255 × 2 / 256 = 1.99 → 1. At a = 255 values stay as they are, and at a = 0 everything
  // becomes 0.
  EXPECT_EQ(dataOf(image.image), (Bytes{200, 100, 50, 255, 0, 0, 0, 0, 100, 50, 25, 128, 1, 1, 1, 1}));
  EXPECT_EQ(image->getBitPerPixel(), 32);
  EXPECT_TRUE(image->hasAlpha());
  EXPECT_FALSE(image->isCompressed());

  // Only RGBA8888 results are premultiplied, so grey-and-alpha keeps its straight 200. A 1-bit
  // 0xA0 reads as 1, 0, 1, widened to 255, 0, 255. 16-bit samples keep their high byte. The
  // palette's tRNS alpha 0 on entry 1 premultiplies that pixel to all zeros.
  struct Case {
    const char* what;
    Bytes file;
    PF format;
    Bytes pixels;
  } cases[] = {
      {"grey", encodePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 20}), PF::I8, {10, 20}},
      {"grey and alpha, not premultiplied",
       encodePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 100}),
       PF::AI88,
       {200, 100}},
      {"rgb", encodePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), PF::RGB888, {1, 2, 3}},
      {"1-bit grey widened", encodePng(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), PF::I8, {255, 0, 255}},
      {"16-bit stripped",
       encodePng(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}),
       PF::RGB888,
       {0x12, 0x56, 0x9A}},
      {"palette",
       encodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}),
       PF::RGB888,
       {40, 50, 60, 10, 20, 30}},
      {"palette with transparency",
       encodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {255, 0}),
       PF::RGBA8888,
       {0, 0, 0, 0, 10, 20, 30, 255}},
      {"interlaced", encodePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}, {}, {}, true), PF::I8, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    ImageHolder other;
    ASSERT_TRUE(decode(other, c.file)) << c.what;
    EXPECT_EQ(other->getRenderFormat(), c.format) << c.what;
    EXPECT_EQ(dataOf(other.image), c.pixels) << c.what;
    EXPECT_EQ(other->hasPremultipliedAlpha(), c.format == PF::RGBA8888) << c.what;
  }
}

TEST(ImageTest, BrokenPngFails) {
  Bytes file = encodePng(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, image_test::rgbaPixels(4, 4));
  Bytes cut(file.begin(), file.begin() + ssize_t(file.size() / 2));
  Bytes badCrc = file;
  badCrc[30] ^= 0xFF;  // the header chunk's CRC
  // A truncated stream and a bad CRC must both fail with no pixel buffer left behind.
  for (const Bytes& broken : {cut, badCrc}) {
    ImageHolder image;
    EXPECT_FALSE(decode(image, broken));
    EXPECT_EQ(image->getData(), nullptr);
  }
}

TEST(ImageTest, JpegRgbAndGrey) {
  Bytes rgb;
  for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 90});
  ImageHolder image;
  ASSERT_TRUE(decode(image, encodeJpeg(16, 8, 3, rgb)));
  EXPECT_EQ(image->getFileType(), Image::Format::JPG);
  EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
  EXPECT_EQ(image->getWidth(), 16);
  EXPECT_EQ(image->getHeight(), 8);
  EXPECT_EQ(image->getDataLen(), 16 * 8 * 3);
  EXPECT_FALSE(image->hasPremultipliedAlpha());
  // JPEG is lossy, so values are checked within a tolerance and not for equality.
  EXPECT_NEAR(image->getData()[0], 200, 4);
  EXPECT_NEAR(image->getData()[1], 40, 4);

  ImageHolder grey;
  ASSERT_TRUE(decode(grey, encodeJpeg(8, 8, 1, Bytes(64, 77))));
  EXPECT_EQ(grey->getRenderFormat(), PF::I8);
  EXPECT_EQ(grey->getDataLen(), 64);
  EXPECT_NEAR(grey->getData()[63], 77, 2);

  // Garbage after the start-of-image marker is a library error.
  ImageHolder broken;
  // These bytes pass JPEG detection (FF D8 and at least 5 bytes), so the failure has to come from
  // the library.
  EXPECT_FALSE(decode(broken, {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56}));
}

TEST(ImageTest, TiffReadsRgbaAndFailsWhenTheRasterCannotBeRead) {
  const Bytes rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
  ImageHolder image;
  ASSERT_TRUE(decode(image, encodeTiff(2, 2, 4, PHOTOMETRIC_RGB, rgba)));
  EXPECT_EQ(image->getFileType(), Image::Format::TIFF);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  EXPECT_EQ(dataOf(image.image), rgba);  // top row first
  EXPECT_TRUE(image->hasPremultipliedAlpha());

  // The file opens but the RGBA reader refuses two-channel RGB.
  ImageHolder unreadable;
  // The file passes detection and opens. With 2 samples per pixel declared as RGB, the RGBA reader
  // refuses it, and no buffer may be left.
  EXPECT_FALSE(decode(unreadable, encodeTiff(2, 2, 2, PHOTOMETRIC_RGB, Bytes(8, 1))));
  EXPECT_EQ(unreadable->getData(), nullptr);

  ImageHolder notTiff;
  // The directory offset 0xFFFFFFFF points far past the end of the 8-byte file.
  EXPECT_FALSE(decode(notTiff, {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Strips libtiff cannot decode are reported only to the error handler while
// the RGBA read still says it succeeded: such files must fail to load.
TEST(ImageTest, TiffWithUndecodableStripsFails) {
  Bytes rgb;
  // The 45 values run 1, 6, …, 221. The expected RGBA adds alpha 255 to each RGB triple, since the
  // file has no alpha.
  for (int i = 0; i < 45; ++i) rgb.push_back(uint8_t(i * 5 + 1));
  Bytes rgba;
  for (size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  // Both byte orders must decode to the same 5 × 3 pixels, which checks the hand-written layout
  // before it is used to break strips.
  for (const bool bigEndian : {false, true}) {
    ImageHolder valid;
    ASSERT_TRUE(decode(valid, image_test::handTiff(bigEndian, 1, rgb))) << bigEndian;
    EXPECT_EQ(valid->getWidth(), 5);
    EXPECT_EQ(valid->getHeight(), 3);
    EXPECT_EQ(dataOf(valid.image), rgba);
  }

  ImageHolder unknownCompression;
  // With compression set to 50000, the file's structure is intact but its strips cannot be
  // decoded.
  EXPECT_FALSE(decode(unknownCompression, image_test::handTiff(false, 50000, rgb)));
  EXPECT_EQ(unknownCompression->getData(), nullptr);

  Bytes cut = image_test::handTiff(true, 1, rgb);
  // Dropping the last byte leaves the second strip 14 of its 15 declared bytes.
  cut.pop_back();
  ImageHolder truncated;
  EXPECT_FALSE(decode(truncated, cut));
  EXPECT_EQ(truncated->getData(), nullptr);
}

TEST(ImageTest, WebpDecodesStraightAlpha) {
  const Bytes rgba = image_test::rgbaPixels(3, 2);
  ImageHolder image;
  ASSERT_TRUE(decode(image, encodeWebpLossless(3, 2, rgba)));
  EXPECT_EQ(image->getFileType(), Image::Format::WEBP);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  EXPECT_FALSE(image->hasPremultipliedAlpha());
  Bytes decoded = dataOf(image.image);
  ASSERT_EQ(decoded.size(), rgba.size());
  // Alpha is compared for every pixel, but colour only where alpha is non-zero, and then only the
  // red channel.
  for (size_t i = 3; i < rgba.size(); i += 4) {
    EXPECT_EQ(decoded[i], rgba[i]);
    if (rgba[i] != 0) {
      EXPECT_EQ(decoded[i - 3], rgba[i - 3]);  // lossless where visible
    }
  }

  Bytes cut = encodeWebpLossless(3, 2, rgba);
  // 20 bytes keep the RIFF/WEBP header, so detection (13 bytes or more) still picks WebP and the
  // decoder fails on the missing data.
  cut.resize(20);
  ImageHolder broken;
  EXPECT_FALSE(decode(broken, cut));
}

TEST(ImageTest, WrappersAreUnpackedBeforeDetection) {
  const Bytes png = encodePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3});
  // The gzip-wrapped PKM shows that unwrapping happens before detection for compressed formats as
  // well as PNG.
  for (const Bytes& wrapped : {gzipWrap(png), ktzWrap(png), gzipWrap(pkmFile(4, 4, etc1Block()))}) {
    ImageHolder image;
    ASSERT_TRUE(decode(image, wrapped));
    EXPECT_NE(image->getData(), nullptr);
  }
  Bytes corrupt = gzipWrap(png);
  // A gzip trailer is 8 bytes, so cutting 12 also removes compressed data.
  corrupt.resize(corrupt.size() - 12);
  Bytes corruptKtz = ktzWrap(png);
  corruptKtz[15] ^= 1;  // declared length
  for (const Bytes& broken : {corrupt, corruptKtz}) {
    ImageHolder image;
    EXPECT_FALSE(decode(image, broken));
  }
}

// A wrapper may unpack to 64 MiB (4096 x 4096 pixels at 4 bytes) where the
// picture's header sets no size (a PKM, say), and to what the header sets
// where it does (a 1 x 1 grey TGA: its pixel and 1 MiB more). Padded with
// zeros to exactly that it loads; one byte more is refused with a log line
// naming the budget, through either wrapper.
TEST(ImageTest, WrappersUnpackToAtMostTheBudget) {
  // The configuration is reset here so the outcome does not depend on driver facts gathered by
  // earlier tests.
  image_test_support::NoGPUInfo noGPU;
  struct Case {
    const char* name;
    Bytes head;
    size_t budget;
  } cases[] = {
      {"PKM", pkmFile(4, 4, etc1Block()), size_t{64} << 20},
      {"TGA", tgaFile(3, 1, 1, 8, 0, {9}), (size_t{1} << 20) + 1},
  };
  for (const Case& c : cases) {
    for (const bool ktz : {false, true}) {
      // Each wrapper is checked at exactly the budget and one byte past it. The PKM budget is 4096
      // × 4096 × 4 = 67,108,864, and the TGA budget is 1 + 1,048,576 = 1,048,577.
      for (const size_t total : {c.budget, c.budget + 1}) {
        SCOPED_TRACE(testing::Message() << c.name << (ktz ? ", KTZ" : ", gzip") << ", " << total << " bytes");
        const Bytes wrapped = ktz ? ktzZeroPadded(c.head, total) : gzipZeroPadded(c.head, total);
        ImageHolder image;
        testing::internal::CaptureStdout();
        const bool loaded = decode(image, wrapped);
        const std::string log = testing::internal::GetCapturedStdout();
        if (total == c.budget) {
          ASSERT_TRUE(loaded) << log;
          // The TGA head is 1 pixel wide and the PKM head 4.
          EXPECT_EQ(image->getWidth(), c.head == cases[1].head ? 1 : 4);
        } else {
          EXPECT_FALSE(loaded);
          EXPECT_EQ(image->getData(), nullptr);
          EXPECT_NE(log.find("refused: it unpacks to more than the budget of " + std::to_string(c.budget) + " bytes"),
                    std::string::npos)
              << log;
        }
      }
    }
  }
}

// A 2 MB gzip wrapper of zeros took a second to unpack to the budget before
// it was refused. Its head is unpacked first: bytes that do not start with an
// image that may decode, or an image header past 4096 x 4096 pixels, are
// refused before the rest; a header at the pixel budget goes on to be
// unpacked (and here meets the unpacked budget).
TEST(ImageTest, GzipWrappersAreRefusedByTheirHeadBeforeUnpacking) {
  constexpr size_t kPastBudget = (size_t{64} << 20) + 1;
  // The IHDR data starts at byte 16, after the 8-byte signature and the chunk's length and type.
  // Width and height are rewritten big-endian there, so 4097 becomes 00 00 10 01.
  auto png = [](uint32_t width, uint32_t height) {
    Bytes b = encodePng(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4});
    for (int i = 0; i < 4; ++i) {
      b[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
      b[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    }
    return b;
  };
  struct Case {
    const char* what;
    Bytes head;
    bool refusedByHead;
  } cases[] = {
      {"zeros", Bytes{}, true},
      {"PNG of 4097 x 4096", png(4097, 4096), true},
      {"TGA of 4096 x 4097", tgaFile(2, 4096, 4097, 32, 0, {}), true},
      {"PNG of 4096 x 4096", png(4096, 4096), false},
  };
  // Every case pads to 67,108,865 bytes, one past the budget, so each is refused. Only the log
  // shows which check refused it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decode(image, gzipZeroPadded(c.head, kPastBudget)));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image->getData(), nullptr);
    // Exactly one of the two messages may appear: the head message for the three head cases, the
    // budget message for the 4096 × 4096 PNG.
    EXPECT_EQ(log.find("refused: it has a gzip wrapper that does not start with an image that can be read") !=
                  std::string::npos,
              c.refusedByHead)
        << log;
    // 67108864 is the 64 MiB budget, one less than kPastBudget.
    EXPECT_EQ(log.find("refused: it unpacks to more than the budget of 67108864 bytes") != std::string::npos,
              !c.refusedByHead)
        << log;
  }
}

TEST(ImageTest, UnknownBytesGoThroughTheTgaPath) {
  ImageHolder tga;
  ASSERT_TRUE(decode(tga, tgaFile(2, 1, 1, 24, 0, {1, 2, 3})));
  EXPECT_EQ(tga->getFileType(), Image::Format::TGA);
  EXPECT_EQ(tga->getRenderFormat(), PF::RGB888);
  // TGA stores colour as BGR, so file bytes 1, 2, 3 come out as 3, 2, 1.
  EXPECT_EQ(dataOf(tga.image), (Bytes{3, 2, 1}));
  EXPECT_FALSE(tga->hasPremultipliedAlpha());

  struct Case {
    Bytes file;
    PF format;
  } formats[] = {
      {tgaFile(2, 1, 1, 32, 0, Bytes(4)), PF::RGBA8888},
      {tgaFile(10, 1, 1, 16, 0, {0x80, 0, 0}), PF::RGB5A1},
      {tgaFile(3, 1, 1, 8, 0, {9}), PF::I8},
  };
  // Type 2 at 32 bits gives RGBA8888, and type 3 at 8 bits gives I8. Type 10 is run-length: the
  // 0x80 packet header is a run of one pixel, whose 2-byte value gives RGB5A1.
  for (const Case& c : formats) {
    ImageHolder image;
    ASSERT_TRUE(decode(image, c.file));
    EXPECT_EQ(image->getRenderFormat(), c.format);
  }

  // Grey at 16 bits and true colour at 8 bits are refused. The 4 bytes starting FF D8 are too
  // short to detect as JPEG, so they reach the TGA path and fail there.
  for (const Bytes& bad :
       {tgaFile(3, 1, 1, 16, 0, Bytes(2)), tgaFile(2, 1, 1, 8, 0, Bytes(1)), Bytes{0xFF, 0xD8, 1, 2}}) {
    ImageHolder image;
    EXPECT_FALSE(decode(image, bad));
  }
  ImageHolder empty;
  // Null data or a zero length fails even though the second buffer holds a valid TGA.
  EXPECT_FALSE(empty->initWithImageData(nullptr, 10));
  EXPECT_FALSE(empty->initWithImageData(tgaFile(3, 1, 1, 8, 0, {9}).data(), 0));
}

TEST(ImageTest, RawDataIsCopiedOnlyWhenLongEnough) {
  const Bytes pixels = image_test::rgbaPixels(2, 2);
  ImageHolder image;
  // 2 × 2 × 4 = 16 bytes are needed at 8 bits per component. The final true marks the copy as
  // premultiplied, which the getter then reports.
  ASSERT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 2, 2, 8, true));
  EXPECT_EQ(dataOf(image.image), pixels);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  EXPECT_TRUE(image->hasPremultipliedAlpha());

  ImageHolder other;
  // One byte short of 16, a zero width or a negative height each fail, and none of the calls
  // leaves a buffer behind.
  EXPECT_FALSE(other->initWithRawData(pixels.data(), ssize_t(pixels.size()) - 1, 2, 2, 8));
  EXPECT_FALSE(other->initWithRawData(pixels.data(), ssize_t(pixels.size()), 0, 2, 8));
  EXPECT_FALSE(other->initWithRawData(pixels.data(), ssize_t(pixels.size()), 2, -2, 8));
  EXPECT_EQ(other->getData(), nullptr);
}

// A colour key makes every pixel of exactly that colour, as the file gives
// it, fully transparent, whatever its alpha (a premultiplied pixel is
// compared with the key premultiplied alike); pictures without alpha
// become RGBA8888 first. Forms of other than 8-bit channels are left as
// they are.
TEST(ImageTest, AKeyedColourBecomesTransparentInEveryPlainForm) {
  struct Case {
    const char* what;
    Bytes file;
    uint8_t key[3];
    Bytes pixels;
    bool premultiplied;
  } cases[] = {
      {"rgba: opaque, half transparent, a neighbour, a neighbour half transparent",
       encodePng(4, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 255, 255, 255, 0, 255, 128, 255, 0, 254, 255, 254, 0, 255, 128}),
       {255, 0, 255},
       {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 254, 255, 127, 0, 128, 128},
       true},
      {"rgb", encodePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 255, 1, 2, 3}), {255, 0, 255},
       {0, 0, 0, 0, 1, 2, 3, 255}, false},
      {"grey", encodePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {128, 10}), {128, 128, 128}, {0, 0, 0, 0, 10, 10, 10, 255},
       false},
      {"grey and alpha", encodePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {128, 200, 10, 200}), {128, 128, 128},
       {0, 0, 0, 0, 10, 10, 10, 200}, false},
  };
  // In the first case the key is premultiplied alongside each pixel. At alpha 128, pixel 2 (255,
  // 0, 255) becomes (128, 0, 128), and so does the key, so it is cleared. Pixel 4 (254, 0, 255)
  // becomes (127, 0, 128), which no longer matches.
  for (const Case& c : cases) {
    ImageHolder image;
    ASSERT_TRUE(decode(image, c.file)) << c.what;
    EXPECT_TRUE(image->keyOutColour(c.key[0], c.key[1], c.key[2])) << c.what;
    // RGB and grey inputs come back as RGBA8888 with alpha 255 on kept pixels and straight, not
    // premultiplied, colour.
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888) << c.what;
    EXPECT_EQ(dataOf(image.image), c.pixels) << c.what;
    EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied) << c.what;
  }
  ImageHolder fourBits;
  // This PVR holds one pixel in 2 bytes, not 8-bit channels, so the key is refused and the bytes
  // are left untouched.
  ASSERT_TRUE(decode(fourBits, pvr2File(1, 1, 0x10, 2, {0xFF, 0xFF})));
  EXPECT_FALSE(fourBits->keyOutColour(255, 255, 255));
  EXPECT_EQ(dataOf(fourBits.image), (Bytes{0xFF, 0xFF}));
}

TEST(ImageTest, PremultipliedFlagOfPVRVersion2FollowsTheSetting) {
  Bytes file = pvr2File(1, 1, 0x12, 4, {1, 2, 3, 4});
  for (bool premultiplied : {true, false}) {
    // The setting is process-wide and decides the flag of every PVR version 2 decode that follows.
    Image::setPVRImagesHavePremultipliedAlpha(premultiplied);
    ImageHolder image;
    ASSERT_TRUE(decode(image, file));
    EXPECT_EQ(image->hasPremultipliedAlpha(), premultiplied);
  }
  // The setting is put back to false so tests that run after this one see a fixed value.
  Image::setPVRImagesHavePremultipliedAlpha(false);
}
