// Widgets loaded from .ksb tables draw exactly what the same widgets built
// by hand draw: a nine-sliced image view, a titled button and a slider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Slider.h"

namespace widget_reader_picture_test {

// Renders a 96 × 64 scene and keeps its pixels, so one frame from loaded widgets and one from
// hand-built widgets can be compared byte for byte.
class WidgetReaderPictureTest : public kite_test::ScenePictureTest {
 protected:
  WidgetReaderPictureTest() : ScenePictureTest(96, 64) {}

  void TearDown() override {
    // Empties the texture cache before the base teardown, so textures made from this test's
    // temporary images do not carry into the next test.
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }

  // Returns the pixels by value, so the loaded frame stays intact when the second call renders
  // again into the same member.
  std::vector<unsigned char> draw(kite::Node* first, kite::Node* second) {
    // Without this, the second pair would be drawn over the first, and the comparison would always
    // see both pairs.
    scene->removeAllChildren();
    scene->addChild(first);
    scene->addChild(second);
    renderFrame();
    return pixels;
  }
};

TEST_F(WidgetReaderPictureTest, LoadedWidgetsDrawLikeHandBuiltOnes) {
  kite::testing_support::TempDir dir;
  // An 8 × 8 image with a 2-pixel red border round a blue centre for the nine-slice, and a solid
  // green image for the button.
  const std::string framed = dir.write("framed.png", widget_reader_test::framedPng());
  const std::string green = dir.write("green.png", widget_reader_test::solidPng(8, 8, kite::Color4B(0, 255, 0, 255)));

  ksbwriter::TreeNode imageNode;
  imageNode.className = "ImageView";
  imageNode.options.position = flatbuffers::Position(4, 4);
  ksbwriter::ImageViewTable imageTable;
  imageTable.fileNameData = ksbwriter::Resource{framed, "", 0};
  imageTable.scale9Enabled = true;
  // These insets cut exactly along the 2-pixel border, so stretching grows only the blue centre.
  imageTable.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  // At (4, 4), a 40 × 24 image covers x 4 to 43 and y 4 to 27. Probe (43, 16) is its last column,
  // inside the right border, and (24, 16) falls in the stretched centre.
  imageTable.scale9Size = flatbuffers::SizeData(40, 24);
  imageNode.classTable = ksbwriter::imageViewTable(imageTable);

  ksbwriter::TreeNode buttonNode;
  buttonNode.className = "Button";
  buttonNode.options.position = flatbuffers::Position(50, 30);
  // The button covers x 50 to 89 and y 30 to 53, the same rectangle the title scan walks below.
  buttonNode.options.size = flatbuffers::SizeData(40, 24);
  ksbwriter::ButtonTable buttonTable;
  buttonTable.normalData = ksbwriter::Resource{green, "", 0};
  buttonTable.text = "Hi";
  buttonTable.fontName = font_test_support::kDejaVuSans;
  buttonTable.fontSize = 14;
  // Alpha comes first here: the hand-built title uses Color3B(200, 0, 0), and the two frames must
  // match.
  buttonTable.textColor = flatbuffers::Color(255, 200, 0, 0);
  buttonNode.classTable = ksbwriter::buttonTable(buttonTable);

  kite::Node* loadedImage = ksb_test::load(ksb_test::document(imageNode));
  kite::Node* loadedButton = ksb_test::load(ksb_test::document(buttonNode));
  ASSERT_NE(loadedImage, nullptr);
  ASSERT_NE(loadedButton, nullptr);
  const std::vector<unsigned char> loaded = draw(loadedImage, loadedButton);
  // Border and stretched centre of the image, then the button's image around its title.
  expectProbes({{"image border", 4, 4, kite::Color4B(255, 0, 0, 255)},
                {"image centre", 24, 16, kite::Color4B(0, 0, 255, 255)},
                {"image right border", 43, 16, kite::Color4B(255, 0, 0, 255)},
                {"button corner", 51, 31, kite::Color4B(0, 255, 0, 255)}},
               "widget_reader_loaded");

  kite::ui::ImageView* image = kite::ui::ImageView::create();
  image->loadTexture(framed);
  image->setScale9Enabled(true);
  // Turned off before the content size is set, so the widget keeps 40 × 24 rather than its
  // texture's own size.
  image->ignoreContentAdaptWithSize(false);
  image->setContentSize(kite::Size(40, 24));
  image->setCapInsets(kite::Rect(2, 2, 4, 4));
  // Anchor zero makes the position the widget's corner, which is where the probes expect the
  // loaded widget as well.
  image->setAnchorPoint(kite::Vec2::ZERO);
  image->setPosition(kite::Vec2(4, 4));
  kite::ui::Button* button = kite::ui::Button::create();
  button->loadTextureNormal(green);
  button->setTitleFontName(font_test_support::kDejaVuSans);
  button->setTitleFontSize(14);
  button->setTitleText("Hi");
  button->setTitleColor(kite::Color3B(200, 0, 0));
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(kite::Size(40, 24));
  button->setAnchorPoint(kite::Vec2::ZERO);
  button->setPosition(kite::Vec2(50, 30));
  const std::vector<unsigned char> handBuilt = draw(image, button);

  size_t differing = 0;
  // Counts the bytes that differ; both frames come from the same fixture, so they have the same
  // length.
  for (size_t i = 0; i < loaded.size(); ++i) differing += loaded[i] != handBuilt[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
  // The title is drawn: some pixel of the button is its red.
  bool titleSeen = false;
  for (int y = 30; y < 54; ++y) {
    // Only title pixels can pass this test: the button image is green with g 255, while the title
    // is red 200 with g 0.
    for (int x = 50; x < 90; ++x) titleSeen = titleSeen || (pixel(x, y).r > 100 && pixel(x, y).g < 100);
  }
  EXPECT_TRUE(titleSeen);
  if (differing != 0) saveFrame("widget_reader_hand_built");
}

// The ball sits at the percent of the size the widget options give the bar.
TEST_F(WidgetReaderPictureTest, LoadedSliderDrawsItsBallOnTheBarOfItsFinalSize) {
  kite::testing_support::TempDir dir;
  const std::string green = dir.write("green.png", widget_reader_test::solidPng(8, 8, kite::Color4B(0, 255, 0, 255)));
  const std::string blue = dir.write("blue.png", widget_reader_test::solidPng(6, 6, kite::Color4B(0, 0, 255, 255)));

  ksbwriter::TreeNode sliderNode;
  sliderNode.className = "Slider";
  // The bar spans x 8 to 87 and y 20 to 27. A quarter of the way along is 8 + 0.25 × 80 = 28, so
  // probe (28, 24) looks for the ball.
  sliderNode.options.position = flatbuffers::Position(8, 20);
  sliderNode.options.size = flatbuffers::SizeData(80, 8);
  ksbwriter::SliderTable sliderTable;
  sliderTable.barFileNameData = ksbwriter::Resource{green, "", 0};
  sliderTable.ballNormalData = ksbwriter::Resource{blue, "", 0};
  sliderTable.percent = 25;
  sliderNode.classTable = ksbwriter::sliderTable(sliderTable);
  kite::Node* loadedSlider = ksb_test::load(ksb_test::document(sliderNode));
  ASSERT_NE(loadedSlider, nullptr);
  // An empty node fills the second slot of draw.
  const std::vector<unsigned char> loaded = draw(loadedSlider, kite::Node::create());
  expectProbes({{"ball at a quarter", 28, 24, kite::Color4B(0, 0, 255, 255)},
                {"bar left of the ball", 12, 24, kite::Color4B(0, 255, 0, 255)},
                {"bar right of the ball", 80, 24, kite::Color4B(0, 255, 0, 255)}},
               "widget_reader_slider_loaded");

  kite::ui::Slider* slider = kite::ui::Slider::create();
  slider->loadBarTexture(green);
  slider->loadSlidBallTextureNormal(blue);
  slider->ignoreContentAdaptWithSize(false);
  slider->setContentSize(kite::Size(80, 8));
  // The percent is set after the size, so the ball is placed on the 80-wide bar that the loaded
  // slider must also end up with.
  slider->setPercent(25);
  slider->setAnchorPoint(kite::Vec2::ZERO);
  slider->setPosition(kite::Vec2(8, 20));
  const std::vector<unsigned char> handBuilt = draw(slider, kite::Node::create());
  EXPECT_EQ(loaded, handBuilt);
  if (loaded != handBuilt) saveFrame("widget_reader_slider_hand_built");
}

}  // namespace widget_reader_picture_test
