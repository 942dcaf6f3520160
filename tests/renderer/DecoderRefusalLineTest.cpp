// A picture that a decoding library refuses says so once, naming the file:
// past a limit, in a form the reader does not convert, or broken. Inside a
// load, the load is refused with its one line naming the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/LibraryLimitFixtures.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::ImageHolder;
using kite::testing_support::TempDir;

namespace decoder_refusal_line_test {

struct Refused {
  const char* name;
  Bytes file;
  // What the line says of the picture, after its name.
  std::string why;
};

std::vector<Refused> refusedPictures() {
  const Bytes png = encodePng(8, 8, PNG_COLOR_TYPE_GRAY, 8, Bytes(64, 9));
  Bytes pastBudget = png;
  putBE16(pastBudget, 18, 4097);  // 4097 x 4096 in the header: the pixels are never read
  putBE16(pastBudget, 22, 4096);
  return {
      {"cmyk.jpg", encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 60)), "is a CMYK JPEG, which the reader does not convert"},
      {"ycck.jpg", encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 60), {}, true),
       "is a YCCK JPEG, which the reader does not convert"},
      {"animated.webp", webpAnimated(encodeWebpLossless(4, 4, Bytes(64, 9)), 4, 4),
       "is an animated WebP, which the reader does not decode"},
      {"strips.tif", greyTiff(1, 1u << 30, 1), "cannot be decoded as TIFF (libtiff: "},
      {"cut.png", Bytes(png.begin(), png.begin() + 50), "cannot be decoded as PNG (libpng: the file ends early)"},
      {"past-budget.png", pastBudget, "is 4097 x 4096, over the budget of 16777216 pixels"},
  };
}

size_t lines(const std::string& log) { return size_t(std::count(log.begin(), log.end(), '\n')); }

// Outside a load only the picture is refused, with one line of its own.
TEST(DecoderRefusalLineTest, ARefusedPictureLogsOneLineNamingIt) {
  TempDir dir;
  for (const Refused& refused : refusedPictures()) {
    SCOPED_TRACE(refused.name);
    const std::string path = dir.write(refused.name, std::string(refused.file.begin(), refused.file.end()));
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image->initWithImageFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Image: " + path + " refused: it " + refused.why), 0u) << log;
    EXPECT_EQ(lines(log), 1u) << log;
  }
}

// Inside a load the load does not go on without the picture: it is refused,
// its one line naming the picture and why.
TEST(DecoderRefusalLineTest, InsideALoadTheLoadsLineNamesThePicture) {
  TempDir dir;
  for (const Refused& refused : refusedPictures()) {
    SCOPED_TRACE(refused.name);
    const std::string path = dir.write(refused.name, std::string(refused.file.begin(), refused.file.end()));
    LoadAllowance::Scope load("layout.ksb");
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image->initWithImageFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(LoadAllowance::refused());
    EXPECT_EQ(log.find("LoadAllowance: layout.ksb refused: " + path + " " + refused.why), 0u) << log;
    EXPECT_EQ(lines(log), 1u) << log;
  }
}

// libpng's own limit on the sides fails the header without a word: the
// sides are checked first, with the line.
TEST(DecoderRefusalLineTest, APngPastTheLargestTextureLogsOneLine) {
  const int saved = Image::getMaxTextureSide();
  Image::setMaxTextureSide(64);
  const Bytes wide = encodePng(65, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(65, 1));
  ImageHolder image;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(image_test_support::decode(image, wide));
  const std::string log = testing::internal::GetCapturedStdout();
  Image::setMaxTextureSide(saved);
  EXPECT_EQ(log, "Image: data in memory refused: it is 65 x 1, a side passes the largest texture (64)\n");
}

}  // namespace decoder_refusal_line_test
