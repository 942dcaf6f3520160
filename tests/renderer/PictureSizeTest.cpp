// The size a picture's header declares, read without decoding: for every
// format the decoder reads, the size it decodes to, or the size the
// container declares.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"
#include "renderer/PictureSize.h"

namespace picture_size_test {

using image_fixtures::Bytes;
using kite::PictureSize;

// Every channel is 0x80, and the byte count is multiplied in size_t, so large sides do not
// overflow an int.
Bytes rgba(int width, int height) { return Bytes(size_t(width) * size_t(height) * 4, 0x80); }
Bytes rgb(int width, int height) { return Bytes(size_t(width) * size_t(height) * 3, 0x80); }

Bytes png(int width, int height) {
  return image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rgba(width, height));
}

// A JPEG whose frame header follows a 100 KB application segment.
Bytes jpegAfterLongSegment(int width, int height) {
  const Bytes plain = image_fixtures::encodeJpeg(width, height, 3, rgb(width, height));
  // Only the first two bytes of the encoded stream, its start-of-image marker, come before the
  // padding.
  Bytes out(plain.begin(), plain.begin() + 2);
  for (int segment = 0; segment < 2; ++segment) {
    // Each segment is an APP1 marker, a length of 0xFFFF that counts its own two bytes, and zeros;
    // resized to 2 + 65535 = 65537 bytes, it stays well formed.
    Bytes app = {0xFF, 0xE1, 0xFF, 0xFF};
    app.resize(2 + 0xFFFF, 0);
    image_fixtures::append(out, app);
  }
  // The encoder's own segments follow the two padding segments, so its frame header starts at
  // least 2 + 2 × 65537 = 131076 bytes into the file.
  out.insert(out.end(), plain.begin() + 2, plain.end());
  return out;
}

// width and height are 0 where no size is expected, as for the text case; decodes is false for the
// GPU container fixtures, whose payloads are empty, so only the header is checked for them.
struct Case {
  const char* name;
  Bytes bytes;
  uint64_t width;
  uint64_t height;
  bool decodes;  // the decoder must agree
};

class PictureSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
  }
  kite::testing_support::TempDir dir;
};

TEST_F(PictureSizeTest, TheHeaderGivesTheSizeOfEveryFormat) {
  const std::vector<Case> cases = {
      {"png", png(37, 21), 37, 21, true},
      {"jpeg", image_fixtures::encodeJpeg(33, 17, 3, rgb(33, 17)), 33, 17, true},
      {"jpeg after a long segment", jpegAfterLongSegment(20, 12), 20, 12, true},
      {"tiff", image_fixtures::encodeTiff(19, 23, 3, PHOTOMETRIC_RGB, rgb(19, 23)), 19, 23, true},
      {"webp", image_fixtures::encodeWebpLossless(14, 9, rgba(14, 9)), 14, 9, true},
      {"tga", image_fixtures::tgaFile(2, 11, 7, 32, 0, rgba(11, 7)), 11, 7, true},
      {"gzip png", image_fixtures::gzipWrap(png(12, 30)), 12, 30, true},
      {"ktz png", image_fixtures::ktzWrap(png(30, 12)), 30, 12, true},
      {"pvr2", image_fixtures::pvr2File(64, 32, 0x12, 0, Bytes()), 64, 32, false},
      {"pvr3", image_fixtures::pvr3File(128, 16, 0, 1, 0, Bytes(), Bytes()), 128, 16, false},
      {"pkm", image_fixtures::pkmFile(40, 24, Bytes()), 40, 24, false},
      {"dds", image_fixtures::ddsFile(256, 8, 1, "DXT1", Bytes()), 256, 8, false},
      {"ktx", image_fixtures::ktxFile(16, 512, 0x8C93, 1, Bytes(), {}), 16, 512, false},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'}, 0, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureSize fromBytes = PictureSize::ofBytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(fromBytes.width, c.width);
    EXPECT_EQ(fromBytes.height, c.height);
    // Every file ends in ".pic", so the extension names no format and the size must come from the
    // bytes.
    const PictureSize fromFile =
        PictureSize::ofFile(dir.write(std::string(c.name) + ".pic", std::string(c.bytes.begin(), c.bytes.end())));
    EXPECT_EQ(fromFile.width, c.width);
    EXPECT_EQ(fromFile.height, c.height);
    if (!c.decodes) continue;
    auto* image = new kite::Image();
    // Only cases marked decodes reach the decoder, which must report the same size the header
    // gave.
    ASSERT_TRUE(image->initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())));
    EXPECT_EQ(uint64_t(image->getWidth()), c.width);
    EXPECT_EQ(uint64_t(image->getHeight()), c.height);
    image->release();
  }
}

// A PNG cut after its header still declares its size: nothing is decoded.
TEST_F(PictureSizeTest, OnlyTheHeaderIsRead) {
  const Bytes whole = png(4096, 2);
  // 33 bytes are the 8-byte PNG signature and the IHDR chunk (4 length, 4 type, 13 data, 4 CRC),
  // which holds the width and height.
  const Bytes header(whole.begin(), whole.begin() + 33);
  const PictureSize size = PictureSize::ofBytes(header.data(), header.size());
  EXPECT_EQ(size.width, 4096u);
  EXPECT_EQ(size.height, 2u);
}

// A TIFF directory written after 300 KB of pixels lies past the head that
// is read first: it is read from the file.
TEST_F(PictureSizeTest, ATiffDirectoryPastTheHeadIsReadFromTheFile) {
  const Bytes tiff = image_fixtures::encodeTiff(320, 320, 3, PHOTOMETRIC_RGB, rgb(320, 320));
  ASSERT_GT(tiff.size(), 300000u);
  // Bytes 4 to 7 of a little-endian TIFF hold the offset of the first directory, assembled low
  // byte first.
  const uint32_t directory = uint32_t(tiff[4]) | uint32_t(tiff[5]) << 8 | uint32_t(tiff[6]) << 16 |
                             uint32_t(tiff[7]) << 24;
  // If the directory lay within the first 262144 bytes, the test would not show that it is read
  // from the file.
  ASSERT_GT(directory, 256u * 1024u) << "the fixture must put its directory past the head";
  const PictureSize size = PictureSize::ofFile(dir.write("big.tiff", std::string(tiff.begin(), tiff.end())));
  EXPECT_EQ(size.width, 320u);
  EXPECT_EQ(size.height, 320u);
}

TEST_F(PictureSizeTest, WhatIsNoRegularFileHasNoSize) {
  EXPECT_FALSE(PictureSize::ofFile(dir / "missing.png").known());
  EXPECT_FALSE(PictureSize::ofFile(dir.path()).known());
  const std::string pipe = dir / "pipe.png";
  // A FIFO with no writer would block an open for reading, so ofFile must turn it away without
  // waiting on it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(PictureSize::ofFile(pipe).known()) << "and it returns at once";
}

}  // namespace picture_size_test
