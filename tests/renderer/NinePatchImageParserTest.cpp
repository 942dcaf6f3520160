#include "renderer/NinePatchImageParser.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/Director.h"
#include "renderer/Image.h"
#include "support/DirectorEnder.h"

namespace nine_patch_image_parser_test {

using kite::NinePatchImageParser;
using kite::Rect;

TEST(NinePatchImageParserTest, RecognisesNinePatchNames) {
  kite_test::DirectorEnder directorEnder;
  const struct {
    const char* name;
    bool expected;
  } cases[] = {{"a.9.png", true}, {"ui/btn.9.png", true}, {".9.png", false},
               {"a.9.PNG", false}, {"a.png", false},     {"", false}};
  for (const auto& c : cases) EXPECT_EQ(NinePatchImageParser::isNinePatchImage(c.name), c.expected) << c.name;
}

// An RGBA image, transparent but for the listed opaque pixels.
class MarkedImage {
 public:
  MarkedImage(int width, int height) : _width(width), _height(height), _pixels(width * height * 4, 0) {}
  ~MarkedImage() {
    if (_image != nullptr) _image->release();
  }
  MarkedImage& mark(int x, int y) {
    _pixels[(y * _width + x) * 4 + 3] = 255;
    return *this;
  }
  kite::Image* image() {
    if (_image == nullptr) {
      _image = new kite::Image();
      EXPECT_TRUE(_image->initWithRawData(_pixels.data(), static_cast<ssize_t>(_pixels.size()), _width, _height, 8));
    }
    return _image;
  }

 private:
  int _width;
  int _height;
  std::vector<unsigned char> _pixels;
  kite::Image* _image = nullptr;
};

Rect insets(kite::Image* image, const Rect& frame, bool rotated) {
  return NinePatchImageParser(image, frame, rotated).parseCapInset();
}

TEST(NinePatchImageParserTest, MarksOfAPlainFrameGiveItsInsets) {
  kite_test::DirectorEnder directorEnder;
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  MarkedImage picture(10, 8);
  for (int x = 3; x <= 6; ++x) picture.mark(x, 0);  // transparent again from 7
  for (int y = 2; y <= 4; ++y) picture.mark(0, y);
  EXPECT_TRUE(insets(picture.image(), Rect(0, 0, 10, 8), false).equals(Rect(3, 2, 4, 3)));

  // With content scale factor 2 every value halves.
  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  EXPECT_TRUE(insets(picture.image(), Rect(0, 0, 10, 8), false).equals(Rect(1.5f, 1, 2, 1.5f)));
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
}

TEST(NinePatchImageParserTest, LinesWithoutMarksOrOpenToTheEdge) {
  kite_test::DirectorEnder directorEnder;
  // No mark in either border.
  MarkedImage blank(6, 6);
  EXPECT_TRUE(insets(blank.image(), Rect(0, 0, 6, 6), false).equals(Rect()));

  // A top mark that runs to the frame's last pixel and into an opaque pixel
  // after it ends at the frame's length, not at 0.
  MarkedImage open(8, 4);
  for (int x = 2; x <= 7; ++x) open.mark(x, 0);
  open.mark(0, 1);
  EXPECT_TRUE(insets(open.image(), Rect(0, 0, 6, 3), false).equals(Rect(2, 1, 4, 1)));
}

TEST(NinePatchImageParserTest, ARotatedFrameInASheetReadsItsTurnedBorders) {
  kite_test::DirectorEnder directorEnder;
  // A 6 x 10 image stored turned a quarter clockwise at (4, 2) of a 20 x 12
  // sheet (as 10 x 6): original (x, y) lands at (4 + 9 - y, 2 + x). Top
  // marks at x 1..3, left marks at y 4..7.
  MarkedImage sheet(20, 12);
  for (int x = 1; x <= 3; ++x) sheet.mark(4 + 9, 2 + x);
  for (int y = 4; y <= 7; ++y) sheet.mark(4 + 9 - y, 2);
  sheet.mark(3, 2).mark(4, 1);  // outside the frame: never read
  EXPECT_TRUE(insets(sheet.image(), Rect(4, 2, 6, 10), true).equals(Rect(1, 4, 3, 4)));
}

TEST(NinePatchImageParserTest, WithoutAnImageThereAreNoInsets) {
  kite_test::DirectorEnder directorEnder;
  EXPECT_TRUE(NinePatchImageParser().parseCapInset().equals(Rect()));
}

// Frames come from sprite sheets: one that is not finite or does not lie
// inside the image has no insets (a huge or NaN size reached a float to
// integer conversion out of range).
TEST(NinePatchImageParserTest, FramesOutsideTheImageOrNotFiniteHaveNoInsets) {
  kite_test::DirectorEnder directorEnder;
  MarkedImage small(4, 4);
  small.mark(0, 1).mark(0, 2).mark(2, 0);
  EXPECT_TRUE(insets(small.image(), Rect(0, 0, 4, 4), false).equals(Rect(2, 1, 1, 2)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    Rect frame;
    bool rotated;
  } refused[] = {
      {Rect(0, 0, 3, 40), false},   {Rect(0, 0, 40, 3), true},    {Rect(1, 0, 4, 4), false},
      {Rect(0, 0, 1e30f, 4), false}, {Rect(0, 0, nan, 4), false}, {Rect(0, nan, 4, 4), false},
      {Rect(0, 0, 4, inf), false},  {Rect(-1, 0, 4, 4), false},   {Rect(0, 0, -4, 4), false},
      {Rect(0, 0, 4, 3e9f), true},
  };
  testing::internal::CaptureStdout();
  for (const auto& c : refused) {
    EXPECT_TRUE(insets(small.image(), c.frame, c.rotated).equals(Rect()))
        << c.frame.origin.x << " " << c.frame.origin.y << " " << c.frame.size.width << " " << c.frame.size.height;
  }
  EXPECT_NE(testing::internal::GetCapturedStdout().find("does not lie inside the 4 x 4 image"), std::string::npos);
}

}  // namespace nine_patch_image_parser_test
