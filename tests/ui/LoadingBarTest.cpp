// Loading bars: percent to cropped texture rectangle in both directions,
// the lazy first fitting that never re-crops, the nine-slice width, and the
// crop as drawn.
#include <gtest/gtest.h>

#include <string>

#include "2d/Sprite.h"
#include "base/ObjectFactory.h"
#include "renderer/PictureTestSupport.h"
#include "ui/BarWidgetTestSupport.h"
#include "ui/LoadingBar.h"
#include "ui/Scale9Sprite.h"

namespace loading_bar_test {

using kite::Color4B;
using kite::Size;
using kite::Vec2;
using kite::ui::LoadingBar;
using Direction = kite::ui::LoadingBar::Direction;

// Solid colours for the bar images. Red is the default for the cropping tests, where colour plays
// no part. Blue is the drawn bar, probed against the scene's background.
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// Exposes the bar's protected length, renderer and inner sprite. Its create inits and autoreleases
// the bar the same way the widgets' own create does.
class LoadingBarProbe : public LoadingBar {
 public:
  static LoadingBarProbe* create() {
    auto* bar = new LoadingBarProbe();
    bar->init();
    bar->autorelease();
    return bar;
  }
  float totalLength() const { return _totalLength; }
  kite::ui::Scale9Sprite* renderer() const { return _barRenderer; }
  kite::Sprite* sprite() const { return _barRenderer->getSprite(); }
  // While slicing is off, the percent shows only here: the width of the inner sprite's texture
  // rectangle.
  float cropWidth() const { return sprite()->getTextureRect().size.width; }
  // As the next draw would.
  void fit() { adaptRenderers(); }
};

class LoadingBarTest : public kite_test::ScenePictureTest {
 protected:
  LoadingBarTest() : ScenePictureTest(100, 100) {}

  // Writes a solid PNG of the given size into files and returns its path.
  std::string image(const std::string& name, int width, int height, const Color4B& colour = kRed) {
    return bar_widget_test_support::solidImage(files, name, width, height, colour);
  }

  kite::testing_support::TempDir files;
};

TEST_F(LoadingBarTest, IsMadeByNameUnderItsClassName) {
  kite::Ref* made = kite::ObjectFactory::getInstance()->createObject("LoadingBar");
  ASSERT_NE(dynamic_cast<LoadingBar*>(made), nullptr);
  auto* bar = static_cast<LoadingBar*>(made);
  EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
  EXPECT_EQ(bar->getDirection(), Direction::LEFT);
  EXPECT_EQ(bar->getDescription(), "LoadingBar");
}

// The crop width is the stored percent of the texture width, with the percent clamped to 0..100.
TEST_F(LoadingBarTest, PercentCropsTheTextureRectInBothDirections) {
  const std::string wide = image("wide.png", 200, 20);
  const std::string small = image("small.png", 100, 10);
  for (Direction direction : {Direction::LEFT, Direction::RIGHT}) {
    SCOPED_TRACE(static_cast<int>(direction));
    auto* bar = LoadingBarProbe::create();
    bar->setDirection(direction);
    bar->loadTexture(wide);
    EXPECT_FLOAT_EQ(bar->cropWidth(), 200.0f);
    // RIGHT flips the sprite on x, so the cropped part shows at the right end.
    EXPECT_EQ(bar->sprite()->isFlippedX(), direction == Direction::RIGHT);

    // Before the first fitting the percent is only stored.
    bar->setPercent(25);
    EXPECT_FLOAT_EQ(bar->getPercent(), 25.0f);
    EXPECT_FLOAT_EQ(bar->cropWidth(), 200.0f);
    // The fitting sets the length but does not re-crop.
    bar->fit();
    EXPECT_FLOAT_EQ(bar->totalLength(), 200.0f);
    EXPECT_FLOAT_EQ(bar->cropWidth(), 200.0f);
    // The anchor pins the growing edge. LEFT sets anchor x to 0 and position x to 0. RIGHT sets
    // anchor x to 1 and position x to the total length of 200. The y position of 10 is half the
    // 20-pixel height.
    const float anchorX = direction == Direction::RIGHT ? 1.0f : 0.0f;
    EXPECT_EQ(bar->renderer()->getAnchorPoint(), Vec2(anchorX, 0.5f));
    EXPECT_EQ(bar->renderer()->getPosition(), Vec2(anchorX * 200.0f, 10.0f));

    struct Step {
      float asked;
      float stored;
      float crop;
    } steps[] = {{30, 30, 60}, {150, 100, 200}, {-5, 0, 0}, {40, 40, 80}};
    for (const Step& step : steps) {
      bar->setPercent(step.asked);
      EXPECT_FLOAT_EQ(bar->getPercent(), step.stored) << step.asked;
      EXPECT_FLOAT_EQ(bar->cropWidth(), step.crop) << step.asked;
      EXPECT_FLOAT_EQ(bar->sprite()->getContentSize().width, step.crop) << step.asked;
    }
    // A new image is cropped to the current percent at once.
    bar->loadTexture(small);
    // 40% of the 100-wide small image is 40, and the content size follows the new image's 100 ×
    // 10.
    EXPECT_FLOAT_EQ(bar->cropWidth(), 40.0f);
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));
    EXPECT_EQ(bar->sprite()->isFlippedX(), direction == Direction::RIGHT);
  }
}

// While sliced, the preferred width is the percent of the total length. Once the content is 300
// wide, 50% gives 150 and 20% gives 60. The height stays 20.
TEST_F(LoadingBarTest, NineSliceBarStretchesToItsShareOfTheContentWidth) {
  auto* bar = LoadingBarProbe::create();
  bar->loadTexture(image("wide.png", 200, 20));
  bar->setScale9Enabled(true);
  EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
  // Ignore size cannot come back while sliced.
  bar->ignoreContentAdaptWithSize(true);
  EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
  bar->setContentSize(Size(300, 20));
  bar->setPercent(50);
  bar->fit();
  EXPECT_FLOAT_EQ(bar->totalLength(), 300.0f);
  EXPECT_EQ(bar->renderer()->getPreferredSize(), Size(150, 20));
  bar->setPercent(20);
  EXPECT_EQ(bar->renderer()->getPreferredSize(), Size(60, 20));
  // Turning slicing off brings back the ignore-size flag from before.
  bar->setScale9Enabled(false);
  EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
  // Back to cropping: the 20% still set crops 40 of the 200-wide texture.
  EXPECT_FLOAT_EQ(bar->cropWidth(), 40.0f);
}

TEST_F(LoadingBarTest, CloneKeepsImagePercentAndDirection) {
  auto* bar = LoadingBarProbe::create();
  bar->loadTexture(image("wide.png", 200, 20));
  bar->setDirection(Direction::RIGHT);
  bar->fit();
  bar->setPercent(30);
  auto* copy = dynamic_cast<LoadingBar*>(bar->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->getPercent(), 30.0f);
  EXPECT_EQ(copy->getDirection(), Direction::RIGHT);
  // The copy's renderer size shows it loaded the same 200 × 20 image.
  EXPECT_EQ(copy->getVirtualRendererSize(), Size(200, 20));
}

// The anchor is zero and the position is (0, 40), so the 100 × 10 bar covers x 0..100 and y
// 40..50. At 30%, LEFT draws 0..30 and RIGHT draws 70..100. The probes at 28/32 and 68/72 straddle
// those edges at mid-height.
TEST_F(LoadingBarTest, DrawsOnlyItsShareFromTheGrowingEdge) {
  const std::string path = image("bar.png", 100, 10, kBlue);
  for (Direction direction : {Direction::LEFT, Direction::RIGHT}) {
    scene->removeAllChildren();
    auto* bar = LoadingBar::create();
    bar->loadTexture(path);
    bar->setDirection(direction);
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setPosition(Vec2(0, 40));
    scene->addChild(bar);
    // One frame before the change, so the second frame shows a percent set on a bar already fitted
    // and drawn.
    renderFrame();
    bar->setPercent(30);
    renderFrame();
    // Sampled above the bar, where nothing draws.
    const Color4B background = pixel(50, 90);
    const bool left = direction == Direction::LEFT;
    expectColours({{"near the left end", 2, 45, left ? kBlue : background},
                   {"inside the left share", 28, 45, left ? kBlue : background},
                   {"just past the left share", 32, 45, background},
                   {"middle", 50, 45, background},
                   {"just before the right share", 68, 45, background},
                   {"inside the right share", 72, 45, left ? background : kBlue},
                   {"near the right end", 98, 45, left ? background : kBlue}},
                  left ? "loading_bar_left" : "loading_bar_right");
  }
}

}  // namespace loading_bar_test
