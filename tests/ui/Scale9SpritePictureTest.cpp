// Nine-slice sprites drawn by the director into a 96 × 96 view (one point
// per pixel): stretching keeps the corners and stretches the edges and the
// centre, the gray state, plain drawing of a sheet frame, and children
// below the slices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"
#include "ui/Scale9Sprite.h"
#include "ui/Scale9SpriteTestSupport.h"

namespace scale9_picture_test {

using kite::Color4B;
using kite::Rect;
using kite::Size;
using kite::Sprite;
using kite::SpriteFrame;
using kite::Texture2D;
using kite::Vec2;
using kite::ui::Scale9Sprite;
using scale9_test_support::fillRect;
using scale9_test_support::filledCanvas;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kCyan(0, 255, 255, 255);
const Color4B kMagenta(255, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kGrey(128, 128, 128, 255);
// Fills the canvas and so the centre slice; it differs from every corner and edge colour.
const Color4B kTeal(40, 80, 120, 255);

class Scale9SpritePictureTest : public kite_test::ScenePictureTest {
 protected:
  // A square view with one point per pixel, so probe coordinates are screen pixels.
  static constexpr int kSize = 96;

  Scale9SpritePictureTest() : ScenePictureTest(kSize, kSize) {}

  // Writes the canvas as a PNG and loads it with nearest filtering, so that
  // slice edges land on whole pixels.
  std::string sharpImage(const std::string& name, const sheet_fixtures::Canvas& canvas) {
    const std::string path = files.write(name, canvas.png());
    Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(path);
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) texture->setAliasTexParameters();
    return path;
  }

  // The top-right pixel, which none of the sprites in these tests reach.
  Color4B background() const { return pixel(kSize - 1, kSize - 1); }

  kite::testing_support::TempDir files;
};

// Image row 0 is the drawn top. So red, cyan and green form the top band, and blue, magenta and
// yellow form the bottom band.
TEST_F(Scale9SpritePictureTest, StretchingKeepsTheCornersAndStretchesEdgesAndCentre) {
  // 12 × 12, cut 4 | 4 | 4 each way; image rows run top to bottom.
  sheet_fixtures::Canvas canvas = filledCanvas(12, 12, kTeal);
  fillRect(&canvas, 0, 0, 4, 4, kRed);
  fillRect(&canvas, 4, 0, 4, 4, kCyan);
  fillRect(&canvas, 8, 0, 4, 4, kGreen);
  fillRect(&canvas, 0, 4, 4, 4, kWhite);
  fillRect(&canvas, 8, 4, 4, 4, kGrey);
  fillRect(&canvas, 0, 8, 4, 4, kBlue);
  fillRect(&canvas, 4, 8, 4, 4, kMagenta);
  fillRect(&canvas, 8, 8, 4, 4, kYellow);

  auto* nine = Scale9Sprite::create();
  // The insets Rect(4, 4, 4, 4) make the centre the 4 × 4 square from image pixel 4 to 8. That
  // leaves 4-pixel corners and edges.
  ASSERT_TRUE(nine->initWithFile(sharpImage("panel.png", canvas), Rect::ZERO, Rect(4, 4, 4, 4)));
  nine->setAnchorPoint(Vec2::ZERO);
  nine->setPosition(10, 10);
  // The corners stay 4 pixels: 10..14 and 66..70 across, 10..14 and 46..50 up. So the edges
  // stretch from 4 to 52 pixels wide and from 4 to 32 tall.
  nine->setPreferredSize(Size(60, 40));  // covers 10..70 × 10..50
  scene->addChild(nine);
  renderFrame();

  const Color4B outside = background();
  // The probes at 13/14, 65/66 and 45/46 sit on either side of each corner boundary. Those at 9,
  // 70 and 50 fall just outside the 10..70 × 10..50 area.
  expectProbes({{"bottom-left corner, outer pixel", 10, 10, kBlue},
                {"bottom-left corner, inner pixel", 13, 13, kBlue},
                {"bottom edge starts after 4 pixels", 14, 12, kMagenta},
                {"bottom edge, stretched", 40, 10, kMagenta},
                {"bottom edge ends", 65, 13, kMagenta},
                {"bottom-right corner", 66, 10, kYellow},
                {"bottom-right corner, outer pixel", 69, 13, kYellow},
                {"left edge", 12, 14, kWhite},
                {"left edge, stretched", 10, 45, kWhite},
                {"centre", 14, 14, kTeal},
                {"centre, stretched", 65, 45, kTeal},
                {"right edge", 69, 30, kGrey},
                {"top-left corner", 10, 46, kRed},
                {"top-left corner, outer pixel", 13, 49, kRed},
                {"top edge", 40, 49, kCyan},
                {"top-right corner", 66, 46, kGreen},
                {"top-right corner, outer pixel", 69, 49, kGreen},
                {"left of it", 9, 30, outside},
                {"above it", 40, 50, outside},
                {"right of it", 70, 30, outside}},
               "Scale9SpritePictureTest-stretch");
}

// With those weights, red 255 gives 0.2126 × 255 = 54.2, so 54. Green 255 gives 0.7152 × 255 =
// 182.4, so 182. Both checks allow a tolerance of 1.
TEST_F(Scale9SpritePictureTest, GrayStateDrawsGrayAndSurvivesAnImageChange) {
  auto* nine = Scale9Sprite::create();
  ASSERT_TRUE(nine->initWithFile(sharpImage("red.png", filledCanvas(12, 12, kRed))));
  nine->setState(Scale9Sprite::State::GRAY);
  nine->setPosition(48, 48);
  nine->setPreferredSize(Size(30, 30));
  scene->addChild(nine);
  renderFrame();
  // Luma weights 0.2126, 0.7152, 0.0722.
  expectColours({{"red as gray", 48, 48, Color4B(54, 54, 54, 255)}, {"corner", 35, 35, Color4B(54, 54, 54, 255)}},
                "Scale9SpritePictureTest-gray", 1);

  Texture2D* green = texture_test_support::solidTexture({0, 255, 0, 255}, 12);
  // The gray state is not set again here; the second picture shows it held through the frame
  // change.
  nine->setSpriteFrame(SpriteFrame::createWithTexture(green, Rect(0, 0, 12, 12), false, Vec2::ZERO, Size(12, 12)));
  // Set again after the frame change so the drawn size matches the first picture.
  nine->setPreferredSize(Size(30, 30));
  renderFrame();
  expectColours({{"green as gray", 48, 48, Color4B(182, 182, 182, 255)}}, "Scale9SpritePictureTest-gray-changed", 1);
}

// The sheet is 16 × 8, with red in image columns 0..8 and green in 8..16. Each frame takes one
// half by its texture rectangle.
TEST_F(Scale9SpritePictureTest, PlainDrawingAfterSetSpriteFrameShowsOnlyTheFrame) {
  // A sheet: red frame on the left half, green frame on the right.
  sheet_fixtures::Canvas sheet = filledCanvas(16, 8, kRed);
  fillRect(&sheet, 8, 0, 8, 8, kGreen);
  // The cache is asked again for the path sharpImage loaded, and both frames are cut from the
  // texture it returns.
  Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(sharpImage("sheet.png", sheet));
  ASSERT_NE(texture, nullptr);
  SpriteFrame* left = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8), false, Vec2::ZERO, Size(8, 8));
  SpriteFrame* right = SpriteFrame::createWithTexture(texture, Rect(8, 0, 8, 8), false, Vec2::ZERO, Size(8, 8));

  auto* nine = Scale9Sprite::create();
  ASSERT_TRUE(nine->initWithSpriteFrame(left));
  nine->setSpriteFrame(right);
  // With slicing off, the sprite draws the current frame at its 8 × 8 size. Only green should
  // appear, and probes just outside the 44..52 square see the background.
  nine->setScale9Enabled(false);
  nine->setPosition(48, 48);  // the 8 × 8 frame covers 44..52
  scene->addChild(nine);
  renderFrame();

  const Color4B outside = background();
  expectProbes({{"frame, bottom left", 44, 44, kGreen},
                {"frame, top right", 51, 51, kGreen},
                {"where the sheet's other frame would be", 40, 48, outside},
                {"right of the frame", 52, 48, outside}},
               "Scale9SpritePictureTest-plain-frame");
}

// The sprite covers 20..60, so its local (20, 20) is screen (40, 40). The 60-pixel blue child at z
// -1 spans 10..70 around it, and the 10-pixel green child at z 1 spans 35..45.
TEST_F(Scale9SpritePictureTest, ChildrenBelowZeroDrawUnderTheSlicesAndTheOthersAbove) {
  auto* nine = Scale9Sprite::create();
  ASSERT_TRUE(nine->initWithFile(sharpImage("red.png", filledCanvas(12, 12, kRed))));
  nine->setAnchorPoint(Vec2::ZERO);
  nine->setPosition(20, 20);
  nine->setPreferredSize(Size(40, 40));  // covers 20..60
  scene->addChild(nine);

  Sprite* under = Sprite::createWithTexture(texture_test_support::solidTexture({0, 0, 255, 255}, 60));
  under->setPosition(20, 20);  // covers 10..70 on screen
  nine->addChild(under, -1);
  Sprite* over = Sprite::createWithTexture(texture_test_support::solidTexture({0, 255, 0, 255}, 10));
  over->setPosition(20, 20);  // covers 35..45
  nine->addChild(over, 1);
  renderFrame();

  // The point at 25 is inside both the slices and the blue child, so red there shows the slices
  // drawn over it. The points at 15 and 65 see only blue; the point at 40 sees green on top.
  expectProbes({{"slices over the negative-z child", 25, 25, kRed},
                {"negative-z child beyond the slices", 15, 15, kBlue},
                {"negative-z child beyond the slices, top right", 65, 65, kBlue},
                {"positive-z child over the slices", 40, 40, kGreen}},
               "Scale9SpritePictureTest-children");
}

}  // namespace scale9_picture_test
