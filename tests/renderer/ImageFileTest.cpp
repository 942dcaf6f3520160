// Reading images from files and saving them as PNG or JPEG.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/OversizeFile.h"
#include "platform/TempDir.h"
#include "renderer/ImageTestSupport.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::dataOf;
using image_test_support::decode;
using image_test_support::ImageHolder;
using kite::testing_support::TempDir;
using PF = Texture2D::PixelFormat;

namespace image_file_test {

// Any stat failure counts as absent, not only a missing file.
bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The iterator-range constructor copies every byte, embedded zeros included, so encoded image
// bytes can be written as file text.
std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace image_file_test

TEST(ImageFileTest, ReadsFilesByFullPath) {
  TempDir dir;
  // A 1x1 8-bit grey PNG holding the single value 5; it is read back as exactly one byte, so grey
  // is not widened on reading.
  const std::string path = dir.write("a.png", image_file_test::asString(encodePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {5})));
  ImageHolder image;
  ASSERT_TRUE(image->initWithImageFile(path));
  EXPECT_EQ(image->getFilePath(), path);
  EXPECT_EQ(dataOf(image.image), Bytes{5});

  ImageHolder threadSafe;
  ASSERT_TRUE(threadSafe->initWithImageFileThreadSafe(path));
  EXPECT_EQ(threadSafe->getFilePath(), path);

  const std::string empty = dir.write("empty.png", "");
  // A path that does not exist and a zero-length file must both fail; the path is streamed into
  // the message to show which one failed.
  for (const std::string& bad : {dir / "missing.png", empty}) {
    ImageHolder broken;
    EXPECT_FALSE(broken->initWithImageFile(bad)) << bad;
  }
}

TEST(ImageFileTest, SavesPngAndJpegThatReadBack) {
  TempDir dir;
  // Opaque pixels, so premultiplying on reading changes nothing.
  Bytes rgba;
  // Red steps 0, 16, …, 240 across the 16 pixels, so every pixel differs; pixel 5 has red 80.
  for (int i = 0; i < 4 * 4; ++i) rgba.insert(rgba.end(), {uint8_t(i * 16), 100, 200, 255});
  ImageHolder image;
  ASSERT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), 4, 4, 8));

  // With false as the second argument the alpha channel is kept: the file reads back as RGBA8888,
  // byte for byte. The upper-case extension is still accepted.
  ASSERT_TRUE(image->saveToFile(dir / "alpha.PNG", false));
  ImageHolder withAlpha;
  ASSERT_TRUE(withAlpha->initWithImageFile(dir / "alpha.PNG"));
  EXPECT_EQ(withAlpha->getRenderFormat(), PF::RGBA8888);
  EXPECT_EQ(dataOf(withAlpha.image), rgba);

  ASSERT_TRUE(image->saveToFile(dir / "rgb.png"));
  ImageHolder rgb;
  ASSERT_TRUE(rgb->initWithImageFile(dir / "rgb.png"));
  EXPECT_EQ(rgb->getRenderFormat(), PF::RGB888);
  // The default save writes RGB888, so offset 3 × 5 is pixel 5's red, 5 × 16 = 80.
  EXPECT_EQ(rgb->getData()[3 * 5], 5 * 16);

  ASSERT_TRUE(image->saveToFile(dir / "photo.jpeg"));
  ImageHolder jpeg;
  ASSERT_TRUE(jpeg->initWithImageFile(dir / "photo.jpeg"));
  EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
  EXPECT_EQ(jpeg->getWidth(), 4);
  // JPEG is lossy: index 2 is the first pixel's blue, 200, allowed to drift by 12.
  EXPECT_NEAR(jpeg->getData()[2], 200, 12);
}

TEST(ImageFileTest, SavingFailsCleanly) {
  TempDir dir;
  ImageHolder image;
  const Bytes rgba(4, 7);
  ASSERT_TRUE(image->initWithRawData(rgba.data(), 4, 1, 1, 8));
  // A missing directory makes saving fail and leaves no file behind.
  EXPECT_FALSE(image->saveToFile(dir / "no/such/dir/a.png"));
  EXPECT_FALSE(image_file_test::exists(dir / "no/such/dir/a.png"));
  EXPECT_FALSE(image->saveToFile(dir / "a.bmp"));
  // A name of just "png" has no extension, so it fails like the unsupported .bmp.
  EXPECT_FALSE(image->saveToFile(dir / "png"));

  // An existing file is replaced whole or not at all.
  const std::string target = dir.write("keep.png", "old");
  // Mode 0500 forbids creating or replacing entries in the directory; it is restored right after
  // the save.
  chmod(dir.path().c_str(), 0500);
  const bool saved = image->saveToFile(target);
  chmod(dir.path().c_str(), 0700);
  // Root ignores permission bits, so the check runs only for other users.
  if (getuid() != 0) {
    EXPECT_FALSE(saved);
    FILE* f = fopen(target.c_str(), "rb");
    char buffer[8] = {};
    ASSERT_NE(f, nullptr);
    // The old three-byte content must survive whole: a read of up to 8 bytes returns exactly 3.
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, f), 3u);
    fclose(f);
  }

  ImageHolder empty;
  // A holder that was never initialised has no pixels to write.
  EXPECT_FALSE(empty->saveToFile(dir / "empty.png"));

  // Only plain RGBA8888 and RGB888 pixels can be written.
  ImageHolder grey;
  ASSERT_TRUE(decode(grey, encodePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {5})));
  EXPECT_FALSE(grey->saveToFile(dir / "grey.png"));
}

TEST(ImageFileTest, FilesAboveTheImageLimitAreRefusedUnread) {
  TempDir dir;
  // The lambda returns true when loading the 128 MiB file is refused, for the plain and the
  // thread-safe reader alike.
  kite::testing_support::expectOversizeFileRefused(dir, "huge.png", 128 * kite::testing_support::kMiB,
                                                   [](const std::string& path) {
                                                     ImageHolder image;
                                                     return !image->initWithImageFile(path);
                                                   });
  kite::testing_support::expectOversizeFileRefused(dir, "huge.tga", 128 * kite::testing_support::kMiB,
                                                   [](const std::string& path) {
                                                     ImageHolder image;
                                                     return !image->initWithImageFileThreadSafe(path);
                                                   });
}
