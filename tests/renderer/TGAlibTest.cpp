/*
 * Checks the TGA loader against files built in memory by tgaFile, whose leading arguments here are
 * the image type, width, height and bits per pixel. Each file goes through load, which gives the
 * result of tgaLoadBuffer to a unique_ptr freed by tgaDestroy. pixelsOf copies out the decoded
 * bytes for comparison. A failed load still returns a struct whose status names the error; only a
 * null buffer gives none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "renderer/ImageFixtures.h"
#include "renderer/TGAlib.h"

using namespace kite;
using namespace image_fixtures;

namespace tgalib_test {

struct TGADeleter {
  void operator()(tImageTGA* tga) const { tgaDestroy(tga); }
};
using TGAPtr = std::unique_ptr<tImageTGA, TGADeleter>;

TGAPtr load(const Bytes& file) { return TGAPtr(tgaLoadBuffer(file.data(), file.size())); }

// The size is width × height × depth / 8, widened to size_t before multiplying; for 2 × 2 at 24
// bits that is 12 bytes.
Bytes pixelsOf(const tImageTGA* tga) {
  size_t size = size_t(tga->width) * size_t(tga->height) * tga->pixelDepth / 8;
  return Bytes(tga->imageData, tga->imageData + size);
}

}  // namespace tgalib_test

using tgalib_test::load;
using tgalib_test::pixelsOf;

TEST(TGAlibTest, TrueColourSwapsToRGBAndGreyIsCopied) {
  // 2 × 2, depth 24, stored B G R.
  auto tga = load(tgaFile(2, 2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  ASSERT_TRUE(tga);
  ASSERT_EQ(tga->status, TGA_OK);
  EXPECT_EQ(tga->width, 2);
  EXPECT_EQ(tga->height, 2);
  EXPECT_EQ(pixelsOf(tga.get()), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

  auto rgba = load(tgaFile(2, 1, 1, 32, 0, {1, 2, 3, 4}));
  EXPECT_EQ(pixelsOf(rgba.get()), (Bytes{3, 2, 1, 4}));

  auto grey = load(tgaFile(3, 3, 1, 8, 0, {7, 8, 9}));
  ASSERT_EQ(grey->status, TGA_OK);
  EXPECT_EQ(pixelsOf(grey.get()), (Bytes{7, 8, 9}));
}

TEST(TGAlibTest, DescriptorBit5ReversesRows) {
  // Type 3, one column three rows high. With bit 5 set, rows 1, 2, 3 come out as 3, 2, 1 and the
  // image is not marked flipped.
  auto tga = load(tgaFile(3, 1, 3, 8, 0x20, {1, 2, 3}));
  ASSERT_EQ(tga->status, TGA_OK);
  EXPECT_EQ(tga->flipped, 0);
  EXPECT_EQ(pixelsOf(tga.get()), (Bytes{3, 2, 1}));
}

TEST(TGAlibTest, SkipsIdentificationFieldAndColourMap) {
  const Bytes id = {'h', 'e', 'l', 'l', 'o'};
  const Bytes colourMap(6 * 3, 0xCC);  // six 24-bit entries, unused by true colour
  auto tga = load(tgaFile(2, 1, 1, 24, 0, {1, 2, 3}, id, colourMap, 24));
  ASSERT_EQ(tga->status, TGA_OK);
  EXPECT_EQ(pixelsOf(tga.get()), (Bytes{3, 2, 1}));

  // Run-length data after them too: a run of 2 then a raw packet of 1.
  auto rle = load(tgaFile(10, 3, 1, 24, 0, {0x81, 1, 2, 3, 0x00, 4, 5, 6}, id, colourMap, 24));
  ASSERT_EQ(rle->status, TGA_OK);
  EXPECT_EQ(pixelsOf(rle.get()), (Bytes{3, 2, 1, 3, 2, 1, 6, 5, 4}));
}

TEST(TGAlibTest, RunLengthRunsAreClampedAndShortDataStops) {
  // A run of 128 pixels into a 2 × 1 image writes only 2.
  auto clamped = load(tgaFile(10, 2, 1, 32, 0, {0xFF, 1, 2, 3, 4, 0x00, 9, 9, 9, 9}));
  ASSERT_EQ(clamped->status, TGA_OK);
  // Header 0xFF has its top bit set, which makes it a run of 127 + 1 pixels. Its pixel fills both
  // slots, and the raw packet after it is never read.
  EXPECT_EQ(pixelsOf(clamped.get()), (Bytes{3, 2, 1, 4, 3, 2, 1, 4}));

  // A raw packet of 128 likewise stops at the pixels left.
  auto raw = load(tgaFile(10, 1, 1, 8, 0, {0x7F, 5, 6, 7}));
  ASSERT_EQ(raw->status, TGA_OK);
  // 0x7F is a raw packet of 128 whose first byte fills the single pixel.
  EXPECT_EQ(pixelsOf(raw.get()), (Bytes{5}));

  // Data ending early: status 0, the first pixel decoded, the rest zero.
  auto shortData = load(tgaFile(10, 4, 1, 24, 0, {0x00, 1, 2, 3, 0x82, 4}));
  ASSERT_EQ(shortData->status, TGA_OK);
  // A raw packet of one pixel comes first. Then 0x82 starts a run of three with only one of its
  // three colour bytes present.
  EXPECT_EQ(pixelsOf(shortData.get()), (Bytes{3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TGAlibTest, Failures) {
  EXPECT_EQ(tgaLoadBuffer(nullptr, 10), nullptr);
  // A 17-byte file is one short of the 18-byte TGA header. "pixels cut" gives 11 bytes where 2 × 2
  // × 3 = 12 are needed.
  struct Case {
    const char* what;
    Bytes file;
    int status;
  } cases[] = {
      {"header cut", Bytes(17, 0), TGA_ERROR_MEMORY},
      {"indexed colour", tgaFile(1, 1, 1, 8, 0, {0}), TGA_ERROR_INDEXED_COLOR},
      {"other type", tgaFile(11, 1, 1, 8, 0, {0}), TGA_ERROR_COMPRESSED_FILE},
      {"zero width", tgaFile(2, 0, 1, 24, 0, {}), TGA_ERROR_MEMORY},
      {"negative height", tgaFile(2, 1, -3, 24, 0, Bytes(9)), TGA_ERROR_MEMORY},
      {"negative run-length width", tgaFile(10, -1, 1, 24, 0, {0xFF, 1, 2, 3}), TGA_ERROR_MEMORY},
      {"pixels cut", tgaFile(2, 2, 2, 24, 0, Bytes(11)), TGA_ERROR_READING_FILE},
      {"colour map past the end",
       [] {
         Bytes b = tgaFile(2, 1, 1, 8, 0, {1});
         // Byte 1 marks a colour map present, byte 5 is the low byte of its entry count and byte 7
         // its bits per entry. That claims 255 entries of 3 bytes from a far shorter file.
         b[1] = 1;
         b[5] = 0xFF;
         b[7] = 24;
         return b;
       }(),
       TGA_ERROR_READING_FILE},
  };
  for (const Case& c : cases) {
    auto tga = load(c.file);
    ASSERT_TRUE(tga) << c.what;
    EXPECT_EQ(tga->status, c.status) << c.what;
  }
}
