// Texture containers (PVR, PKM, DDS, KTX) on a device without compressed
// formats: levels are decoded in software, and headers are checked against
// the bytes they come with.
#include <gtest/gtest.h>

#include "renderer/ImageTestSupport.h"

using namespace kite;
using namespace image_fixtures;
using PF = Texture2D::PixelFormat;

namespace image_compressed_test {

// Collects each mipmap's byte length in level order, giving an empty vector when the image holds
// no levels, as in the KTX case with a level count of zero.
std::vector<int> levelLengths(const Image* image) {
  std::vector<int> lengths;
  for (int i = 0; i < image->getNumberOfMipmaps(); ++i) lengths.push_back(image->getMipmaps()[i].len);
  return lengths;
}

// Copies the bytes of one level out of the image so they can be compared by value. `level` must be
// below getNumberOfMipmaps(), since the index goes straight into getMipmaps().
Bytes levelBytes(const Image* image, int level) {
  const MipmapInfo& info = image->getMipmaps()[level];
  return Bytes(info.address, info.address + info.len);
}

// Format codes written into the headers built by pvr2File and pvr3File. The version-2 codes are
// 32-bit and the version-3 codes are 64-bit, matching the two header layouts.
constexpr uint32_t kPVR2RGBA8888 = 0x12;
constexpr uint32_t kPVR2PVRTC4A = 0x19;
constexpr uint64_t kPVR3RGBA8888 = 0x0808080861626772ULL;
constexpr uint64_t kPVR3ETC1 = 6;

}  // namespace image_compressed_test

using image_compressed_test::kPVR2PVRTC4A;
using image_compressed_test::kPVR2RGBA8888;
using image_compressed_test::kPVR3ETC1;
using image_compressed_test::kPVR3RGBA8888;
using image_compressed_test::levelBytes;
using image_compressed_test::levelLengths;
using image_test_support::decode;
using image_test_support::ImageHolder;

// Every test body runs while `device` is alive, so each decode below sees the device state that
// NoGPUInfo sets up.
class ImageCompressedTest : public ::testing::Test {
 protected:
  image_test_support::NoGPUInfo device;
};

TEST_F(ImageCompressedTest, PVRVersion2PlainLevels) {
  // 4 × 4 RGBA8888 with levels 4 × 4, 2 × 2 and 1 × 1 (64 + 16 + 4 bytes).
  Bytes payload(84);
  // Each payload byte equals its offset, so a level's bytes show where in the file that level was
  // read from.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i);
  ImageHolder image;
  ASSERT_TRUE(decode(image, pvr2File(4, 4, kPVR2RGBA8888, 84, payload)));
  EXPECT_EQ(image->getFileType(), Image::Format::PVR);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  EXPECT_EQ(levelLengths(image.image), (std::vector<int>{64, 16, 4}));
  // Level 2 starts after 64 + 16 = 80 bytes, so its four bytes are the payload's offsets 80 to 83.
  EXPECT_EQ(levelBytes(image.image, 2), (Bytes{80, 81, 82, 83}));
  // For plain levels the data length spans every level: 64 + 16 + 4 = 84.
  EXPECT_EQ(image->getDataLen(), 84);

  // A data length past the end of the file reads only what is there.
  ImageHolder overstated;
  // A stated length of 100000 against 84 bytes of payload still yields the same three levels as
  // the honest file.
  ASSERT_TRUE(decode(overstated, pvr2File(4, 4, kPVR2RGBA8888, 100000, payload)));
  EXPECT_EQ(levelLengths(overstated.image), (std::vector<int>{64, 16, 4}));
}

TEST_F(ImageCompressedTest, PVRVersion2RejectsShortLevelsAndTooManyLevels) {
  struct Case {
    const char* what;
    Bytes file;
    bool ok;
  } cases[] = {
      {"level 1 cut short", pvr2File(4, 4, kPVR2RGBA8888, 84, Bytes(70)), false},
      // Small levels count at least 2 × 2 pixels: 16 bytes each here.
      {"16 levels", pvr2File(1, 1, kPVR2RGBA8888, 256, Bytes(256)), true},
      {"17 levels", pvr2File(1, 1, kPVR2RGBA8888, 260, Bytes(260)), false},
      {"not a power of two", pvr2File(3, 4, kPVR2RGBA8888, 48, Bytes(48)), false},
      {"unknown format code", pvr2File(4, 4, 0x14, 64, Bytes(64)), false},
      {"BGRA without device support", pvr2File(1, 1, 0x1A, 4, Bytes(4)), false},
      {"PVRTC shorter than 2 × 2 blocks", pvr2File(4, 4, kPVR2PVRTC4A, 16, Bytes(16)), false},
  };
  // A fresh holder per case keeps a failed decode from leaving state for the next one, and the
  // message names the case that broke.
  for (const Case& c : cases) {
    ImageHolder image;
    EXPECT_EQ(decode(image, c.file), c.ok) << c.what;
  }
}

TEST_F(ImageCompressedTest, PVRVersion2PVRTCIsUnpackedIntoRGBALevels) {
  // 8 × 8 then 4 × 4, both 32 bytes of uniform blocks decoding to red.
  Bytes payload = repeat(pvrtcBlock(0), 8);
  ImageHolder image;
  ASSERT_TRUE(decode(image, pvr2File(8, 8, kPVR2PVRTC4A, 64, payload)));
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  // Each PVRTC level is unpacked to four bytes a pixel: 8 × 8 × 4 = 256 and 4 × 4 × 4 = 64.
  EXPECT_EQ(levelLengths(image.image), (std::vector<int>{8 * 8 * 4, 4 * 4 * 4}));
  // The unpacked data starts at level 0's address.
  EXPECT_EQ(image->getData(), image->getMipmaps()[0].address);
  // Unlike the plain PVR2 case, the data length here is level 0's alone (256), not the sum over
  // all levels.
  EXPECT_EQ(image->getDataLen(), 8 * 8 * 4);
  EXPECT_EQ(levelBytes(image.image, 1), repeat({255, 0, 0, 255}, 16));
}

TEST_F(ImageCompressedTest, PVRVersion3LevelsMetadataAndFlags) {
  // ETC1 decoded to RGB888, one level, with metadata to skip and the
  // premultiplied flag.
  ImageHolder etc;
  ASSERT_TRUE(decode(etc, pvr3File(4, 4, kPVR3ETC1, 1, 2, Bytes(7, 0xEE), etc1Block())));
  EXPECT_EQ(etc->getRenderFormat(), PF::RGB888);
  EXPECT_TRUE(etc->hasPremultipliedAlpha());
  // One 4 × 4 level at three bytes a pixel gives 48 bytes.
  EXPECT_EQ(levelLengths(etc.image), (std::vector<int>{48}));
  EXPECT_EQ(levelBytes(etc.image, 0)[0], 138);
  // Offset 2 × 3 is the first channel of pixel (2, 0).
  EXPECT_EQ(levelBytes(etc.image, 0)[2 * 3], 47);

  // Plain RGBA8888 with two levels points into the copied data.
  ImageHolder plain;
  // The payload is 16 bytes of level 0 (2 × 2 × 4) followed by 4 bytes of level 1, so offset 16 is
  // level 1's first byte.
  Bytes payload(20);
  payload[16] = 9;
  ASSERT_TRUE(decode(plain, pvr3File(2, 2, kPVR3RGBA8888, 2, 0, {}, payload)));
  EXPECT_EQ(levelLengths(plain.image), (std::vector<int>{16, 4}));
  EXPECT_EQ(levelBytes(plain.image, 1)[0], 9);

  struct Case {
    const char* what;
    Bytes file;
  } failures[] = {
      {"metadata past the end",
       [] {
         Bytes b = pvr3File(1, 1, kPVR3RGBA8888, 1, 0, {}, Bytes(4));
         // The 32-bit value at offset 48 is overwritten so that the header claims 1000 bytes of
         // metadata the file does not hold.
         putLE32(b, 48, 1000);
         return b;
       }()},
      {"17 levels", pvr3File(1, 1, kPVR3RGBA8888, 17, 0, {}, Bytes(17 * 4))},
      {"levels past the end", pvr3File(2, 2, kPVR3RGBA8888, 2, 0, {}, Bytes(18))},
      {"ETC1 blocks missing", pvr3File(8, 8, kPVR3ETC1, 1, 0, {}, etc1Block())},
      {"DXT1 code", pvr3File(4, 4, 7, 1, 0, {}, Bytes(8))},
      {"unknown code", pvr3File(4, 4, 0x0808080861626773ULL, 1, 0, {}, Bytes(64))},
  };
  for (const Case& c : failures) {
    ImageHolder image;
    EXPECT_FALSE(decode(image, c.file)) << c.what;
  }
}

TEST_F(ImageCompressedTest, PKMIsDecodedToRGB888) {
  ImageHolder image;
  // A 5 × 3 picture spans two 4 × 4 blocks across, so two ETC1 blocks are supplied.
  ASSERT_TRUE(decode(image, pkmFile(5, 3, repeat(etc1Block(), 2))));
  EXPECT_EQ(image->getFileType(), Image::Format::ETC);
  EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
  EXPECT_EQ(image->getWidth(), 5);
  EXPECT_EQ(image->getHeight(), 3);
  // The output is cropped to the picture's own size, 5 × 3 × 3 = 45 bytes, rather than the two
  // blocks' 8 × 4.
  EXPECT_EQ(image->getDataLen(), 5 * 3 * 3);
  EXPECT_EQ(image->getData()[4 * 3], 138);  // (4, 0): first column of the second block

  // An 8 × 8 picture needs four blocks but is given one; a zero width is refused even when no
  // block data is needed.
  for (const Bytes& bad : {pkmFile(8, 8, etc1Block()), pkmFile(0, 4, {})}) {
    ImageHolder broken;
    EXPECT_FALSE(decode(broken, bad));
  }
}

TEST_F(ImageCompressedTest, DDSLevelsAreDecodedToRGBA) {
  // 4 × 4 DXT1 with three levels: the 2 × 2 and 1 × 1 levels stay zero.
  Bytes payload = dxt1Block();
  append(payload, dxt1Block());
  append(payload, dxt1Block());
  ImageHolder image;
  ASSERT_TRUE(decode(image, ddsFile(4, 4, 3, "DXT1", payload)));
  EXPECT_EQ(image->getFileType(), Image::Format::S3TC);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  // Every DXT1 level becomes four bytes a pixel: 4 × 4, 2 × 2 and 1 × 1 give 64, 16 and 4.
  EXPECT_EQ(levelLengths(image.image), (std::vector<int>{64, 16, 4}));
  EXPECT_EQ(image->getDataLen(), 84);
  EXPECT_EQ(levelBytes(image.image, 0).at(4), 0);  // pixel 1 is blue
  EXPECT_EQ(levelBytes(image.image, 0).at(6), 248);
  EXPECT_EQ(levelBytes(image.image, 1), Bytes(16, 0));
  EXPECT_EQ(levelBytes(image.image, 2), Bytes(4, 0));

  // A zero mipmap count means one level; DXT5 blocks are 16 bytes.
  Bytes dxt5 = {255, 255, 0, 0, 0, 0, 0, 0};
  append(dxt5, dxt1Block());
  ImageHolder single;
  ASSERT_TRUE(decode(single, ddsFile(4, 4, 0, "DXT5", dxt5)));
  EXPECT_EQ(levelLengths(single.image), (std::vector<int>{64}));

  struct Case {
    const char* what;
    Bytes file;
  } failures[] = {
      {"header cut",
       [] {
         Bytes b = ddsFile(4, 4, 1, "DXT1", {});
         // With an empty payload the last byte is part of the header, so removing it cuts the
         // header short by one byte.
         b.pop_back();
         return b;
       }()},
      {"level 2 missing", ddsFile(4, 4, 3, "DXT1", repeat(dxt1Block(), 2))},
      {"17 levels", ddsFile(65536, 1, 17, "DXT1", Bytes(200000))},
      {"unknown code", ddsFile(4, 4, 1, "DXT2", Bytes(16))},
      {"huge width", ddsFile(0x7FFFFFFF, 4, 1, "DXT1", Bytes(64))},
  };
  // Each malformed file must fail to decode, whichever of its checks catches it.
  for (const Case& c : failures) {
    ImageHolder broken;
    EXPECT_FALSE(decode(broken, c.file)) << c.what;
  }
}

TEST_F(ImageCompressedTest, KTXLevelsAreDecodedToRGBA) {
  // ATC RGB 8 × 4 (two blocks) then 4 × 2 (one block), after 8 bytes of
  // key-value data.
  Bytes level0 = dxt1Block(0x7C00, 0x001F);
  // Level 0 is 8 × 4 pixels, so it needs two blocks side by side.
  append(level0, dxt1Block(0x001F, 0x001F, 0));
  ImageHolder image;
  ASSERT_TRUE(decode(image, ktxFile(8, 4, 0x8C92, 2, Bytes(8, 0xEE), {level0, dxt1Block()})));
  EXPECT_EQ(image->getFileType(), Image::Format::ATITC);
  EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
  EXPECT_EQ(image->getWidth(), 8);
  // The levels are decoded at four bytes a pixel: 8 × 4 × 4 = 128 and 4 × 2 × 4 = 32.
  EXPECT_EQ(levelLengths(image.image), (std::vector<int>{128, 32}));
  EXPECT_EQ(levelBytes(image.image, 0).at(0), 248);          // (0, 0) red
  // Pixel (4, 0) starts at byte 16, the first pixel of the second block, and +2 selects its blue
  // channel.
  EXPECT_EQ(levelBytes(image.image, 0).at(4 * 4 + 2), 248);  // (4, 0) blue
  EXPECT_EQ(levelBytes(image.image, 1), Bytes(32, 0));       // under 4 pixels high

  // No levels in the header: nothing decoded, still a success.
  ImageHolder none;
  // The block passed after a zero level count is never read, yet the decode still reports success.
  EXPECT_TRUE(decode(none, ktxFile(4, 4, 0x8C92, 0, {}, {dxt1Block()})));
  EXPECT_EQ(none->getNumberOfMipmaps(), 0);

  struct Case {
    const char* what;
    Bytes file;
  } failures[] = {
      {"key-value data past the end",
       [] {
         Bytes b = ktxFile(4, 4, 0x8C92, 1, {}, {dxt1Block()});
         // The 32-bit value at offset 60 is overwritten so the header claims 100 bytes of
         // key-value data past the end of the file.
         putLE32(b, 60, 100);
         return b;
       }()},
      {"level cut short", ktxFile(8, 8, 0x8C93, 1, {}, {Bytes(63)})},
      {"second level missing", ktxFile(4, 4, 0x87EE, 2, {}, {Bytes(16)})},
      {"17 levels", ktxFile(1, 1, 0x8C92, 17, {}, std::vector<Bytes>(17, Bytes(8)))},
      {"unknown internal format", ktxFile(4, 4, 0x1234, 1, {}, {Bytes(16)})},
      {"shorter than its header",
       [] {
         Bytes b = ktxFile(4, 4, 0x8C92, 0, {}, {});
         // Truncates a header-only file to 67 bytes.
         b.resize(67);
         return b;
       }()},
  };
  for (const Case& c : failures) {
    ImageHolder broken;
    EXPECT_FALSE(decode(broken, c.file)) << c.what;
  }
}
