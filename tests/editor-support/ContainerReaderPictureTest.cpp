// Panels and page views loaded from .ksb files draw their backgrounds and
// clip their children: solid colour, gradient, a nine-sliced image at a
// custom size, and a page view drawing what a panel of the same table draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/Layout.h"

namespace container_reader_picture_test {

class ContainerReaderPictureTest : public kite_test::ScenePictureTest {
 protected:
  ContainerReaderPictureTest() : ScenePictureTest(96, 64) {}

  // Empties the texture cache so a texture loaded from one test's temporary image is not still
  // cached under its path in the next test.
  void TearDown() override {
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }

  // Clears the scene first so only `node` is drawn. The pixels are returned by value, so a caller
  // can keep one frame while drawing another, as the page view test does.
  std::vector<unsigned char> draw(kite::Node* node) {
    scene->removeAllChildren();
    scene->addChild(node);
    renderFrame();
    return pixels;
  }

  // Builds a single node of `className`, which also serves as its name, with the given position,
  // size, panel table and children, and loads it as a whole document. EXPECT_NE is used because
  // gtest's ASSERT macros need a void function, so callers ASSERT on the result themselves.
  kite::Node* loadPanel(const std::string& className, const ksbwriter::PanelTable& table, float x, float y, float width,
                        float height, std::vector<ksbwriter::TreeNode> children = {}) {
    ksbwriter::TreeNode node = ksb_test::node(className, className);
    node.options.position = flatbuffers::Position(x, y);
    node.options.size = flatbuffers::SizeData(width, height);
    node.classTable = ksbwriter::panelTable(table);
    node.children = std::move(children);
    kite::Node* loaded = ksb_test::load(ksb_test::document(node));
    EXPECT_NE(loaded, nullptr) << className;
    return loaded;
  }
};

const kite::Color4B kBlack(0, 0, 0, 255);
const kite::Color4B kRed(255, 0, 0, 255);
const kite::Color4B kGreen(0, 255, 0, 255);
const kite::Color4B kBlue(0, 0, 255, 255);

// Colour type 1 with only bgColor set: the panel draws one flat colour.
ksbwriter::PanelTable solid(uint8_t r, uint8_t g, uint8_t b) {
  ksbwriter::PanelTable table;
  table.colorType = 1;
  table.bgColor = flatbuffers::Color(255, r, g, b);
  return table;
}

TEST_F(ContainerReaderPictureTest, SolidColourPanel) {
  // The panel spans x 10 to 49 and y 8 to 37 (40 by 30 from 10, 8), so the probes at x 50 and y 38
  // fall just outside it.
  kite::Node* panel = loadPanel("Panel", solid(0, 0, 255), 10, 8, 40, 30);
  ASSERT_NE(panel, nullptr);
  draw(panel);
  expectProbes({{"inside, lower left", 10, 8, kBlue},
                {"inside, upper right", 49, 37, kBlue},
                {"right of it", 50, 20, kBlack},
                {"above it", 20, 38, kBlack}},
               "container_solid");
}

TEST_F(ContainerReaderPictureTest, GradientAlongItsColourVector) {
  ksbwriter::PanelTable table;
  // Colour type 2 with vector (1, 0) runs the gradient along x, from the start colour at the left
  // edge to the end colour at the right.
  table.colorType = 2;
  table.bgStartColor = flatbuffers::Color(255, 255, 0, 0);
  table.bgEndColor = flatbuffers::Color(255, 0, 0, 255);
  table.colorVector = flatbuffers::ColorVector(1, 0);
  kite::Node* panel = loadPanel("Panel", table, 0, 0, 96, 64);
  ASSERT_NE(panel, nullptr);
  draw(panel);
  // Red on the left, blue on the right, the same down each column.
  const kite::Color4B left = pixel(1, 32);
  const kite::Color4B right = pixel(94, 32);
  EXPECT_GT(left.r, 240);
  EXPECT_LT(left.b, 15);
  EXPECT_GT(right.b, 240);
  EXPECT_LT(right.r, 15);
  expectColours({{"middle column, bottom", 48, 1, pixel(48, 62)}, {"left column, top", 1, 62, left}},
                "container_gradient", 1);
  const kite::Color4B middle = pixel(48, 32);
  // Halfway across, red and blue each sit near half of 255, within 4.
  EXPECT_NEAR(middle.r, 128, 4);
  EXPECT_NEAR(middle.b, 128, 4);
}

TEST_F(ContainerReaderPictureTest, NineSlicedBackgroundAtACustomSize) {
  kite::testing_support::TempDir dir;
  ksbwriter::PanelTable table;
  table.backGroundImageData = ksbwriter::Resource{dir.write("framed.png", widget_reader_test::framedPng()), "", 0};
  table.backGroundScale9Enable = true;
  table.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  // scale9Size 60x40 wins over the node's 10x10: the image spans x 8 to 67 and y 8 to 47, so (68,
  // 48) is outside.
  table.scale9Size = flatbuffers::SizeData(60, 40);
  kite::Node* panel = loadPanel("Panel", table, 8, 8, 10, 10);
  ASSERT_NE(panel, nullptr);
  draw(panel);
  // Corners keep their 2 pixels (stretched with the rest they would be 15
  // wide); the centre stretches over the rest.
  expectProbes({{"lower left corner", 8, 8, kRed},
                {"lower left corner, inner edge", 9, 9, kRed},
                {"centre", 38, 28, kBlue},
                {"upper right corner", 66, 46, kRed},
                {"upper right corner, outer edge", 67, 47, kRed},
                {"outside", 68, 48, kBlack}},
               "container_nine_slice");
  // Points midway along each side, a few pixels in, must already be more blue than red. This shows
  // the red edge stays thin along the stretched sides as well as at the corners.
  for (const auto& at : {kite::Vec2(12, 28), kite::Vec2(38, 11), kite::Vec2(63, 28), kite::Vec2(38, 44)}) {
    const kite::Color4B seen = pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(seen.b, seen.r) << "3 pixels in from the edge at " << at.x << ", " << at.y;
  }
}

TEST_F(ContainerReaderPictureTest, ClippingPanelHidesWhatLiesOutside) {
  ksbwriter::TreeNode child = ksb_test::node("Panel", "child");
  child.options.position = flatbuffers::Position(10, 10);
  child.options.size = flatbuffers::SizeData(40, 40);
  child.classTable = ksbwriter::panelTable(solid(0, 255, 0));
  ksbwriter::PanelTable clipping = solid(0, 0, 255);
  clipping.clipAble = true;
  // The clipping panel spans x 20 to 49 and y 10 to 29. Its child, placed at 10, 10 inside it,
  // starts at 30, 20 and reaches past the panel's top and right, where the black probes sit.
  kite::Node* clipped = loadPanel("Panel", clipping, 20, 10, 30, 20, {child});
  ASSERT_NE(clipped, nullptr);
  draw(clipped);
  expectProbes({{"child inside the panel", 35, 25, kGreen},
                {"panel beside the child", 25, 15, kBlue},
                {"child above the panel", 35, 35, kBlack},
                {"child right of the panel", 55, 25, kBlack}},
               "container_clipped");

  ksbwriter::PanelTable open = solid(0, 0, 255);
  // The same child is passed again. loadPanel takes children by value, so each load gets its own
  // copy.
  kite::Node* unclipped = loadPanel("Panel", open, 20, 10, 30, 20, {child});
  ASSERT_NE(unclipped, nullptr);
  draw(unclipped);
  expectProbes({{"child above the panel", 35, 35, kGreen}, {"child right of the panel", 55, 25, kGreen}},
               "container_unclipped");
}

TEST_F(ContainerReaderPictureTest, PageViewDrawsLikeAPanelOfTheSameTable) {
  kite::testing_support::TempDir dir;
  ksbwriter::PanelTable table = solid(200, 100, 0);
  table.backGroundImageData = ksbwriter::Resource{dir.write("framed.png", widget_reader_test::framedPng()), "", 0};
  table.backGroundScale9Enable = true;
  table.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  table.scale9Size = flatbuffers::SizeData(50, 30);
  table.clipAble = true;
  // Panel and page view share one table with colour, nine-sliced image and clipping, so the
  // comparison covers all of them.
  kite::Node* panel = loadPanel("Panel", table, 6, 6, 10, 10);
  ASSERT_NE(panel, nullptr);
  const std::vector<unsigned char> panelPixels = draw(panel);
  expectProbes({{"image border", 6, 6, kRed}, {"image centre", 30, 20, kBlue}}, "container_page_as_panel");
  // Loaded after the first frame, which empties the autorelease pool.
  kite::Node* page = loadPanel("PageView", table, 6, 6, 10, 10);
  ASSERT_NE(page, nullptr);
  const std::vector<unsigned char> pagePixels = draw(page);
  // The two frames must match byte for byte, and the page view's frame is saved only when they
  // differ.
  EXPECT_EQ(pagePixels, panelPixels);
  if (pagePixels != panelPixels) saveFrame("container_page_view");
}

}  // namespace container_reader_picture_test
