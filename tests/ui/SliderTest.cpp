// Sliders: only the ball starts a drag, touches set a truncated percent and
// report on every move in order, setPercent clamps quietly, a bar without
// length keeps its percent, and the progress image is cut or stretched.
#include <gtest/gtest.h>

#include <string>

#include "2d/Sprite.h"
#include "base/ObjectFactory.h"
#include "ui/BarWidgetTestSupport.h"
#include "ui/TouchPictureTestSupport.h"
#include "ui/Scale9Sprite.h"
#include "ui/Slider.h"

namespace slider_test {

using touch_picture_test_support::Log;
using kite::Color4B;
using kite::Size;
using kite::Vec2;
using kite::ui::Slider;

class LegacyTarget : public kite::Ref {
 public:
  explicit LegacyTarget(Log* log) : _log(log) {}
  void onPercent(kite::Ref*, Slider::EventType type) {
    _log->push_back("legacy " + std::to_string(static_cast<int>(type)));
  }

 private:
  Log* _log;
};

class SliderProbe : public Slider {
 public:
  static SliderProbe* create() {
    auto* slider = new SliderProbe();
    slider->init();
    slider->autorelease();
    return slider;
  }
  // Filled only through cloning in the engine; the tests set it here.
  void setLegacy(kite::Ref* target, LegacySelector selector) {
    _sliderEventListener = target;
    _sliderEventSelector = selector;
  }
  kite::ui::Scale9Sprite* progressBar() const { return _progressBarRenderer; }
  kite::Node* ball() const { return _slidBallRenderer; }
  kite::Sprite* normalBall() const { return _slidBallNormalRenderer; }
  kite::Sprite* disabledBall() const { return _slidBallDisabledRenderer; }
  float barLength() const { return _barLength; }
  void fit() { adaptRenderers(); }
};

class SliderTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  // Room for a 200-wide bar from x = 20.
  SliderTest() : TouchPictureTest(240, 100) {}

  std::string image(const std::string& name, int width, int height) {
    return bar_widget_test_support::solidImage(files, name, width, height, Color4B(0, 0, 255, 255));
  }

  // A slider with its lower-left corner at (20, 40), a 20 × 20 ball and,
  // when asked, a 200 × 20 bar and progress bar; logs every report.
  SliderProbe* addSlider(bool withBar = true) {
    auto* slider = SliderProbe::create();
    if (withBar) {
      slider->loadBarTexture(image("bar.png", 200, 20));
      slider->loadProgressBarTexture(image("progress.png", 200, 20));
    }
    slider->loadSlidBallTextureNormal(image("ball.png", 20, 20));
    slider->setAnchorPoint(Vec2::ZERO);
    slider->setPosition(Vec2(20, 40));
    slider->setLegacy(&legacy, static_cast<Slider::LegacySelector>(&LegacyTarget::onPercent));
    slider->addEventListener([this](kite::Ref* sender, Slider::EventType type) {
      log.push_back("slider " + std::to_string(static_cast<int>(type)) + " at " +
                    std::to_string(static_cast<Slider*>(sender)->getPercent()));
    });
    slider->addWidgetEventListener([this](kite::Ref*, int code) { log.push_back("widget " + std::to_string(code)); });
    slider->addClickEventListener([this](kite::Ref*) { log.push_back("click"); });
    scene->addChild(slider);
    return slider;
  }

  LegacyTarget legacy{&log};
};

TEST_F(SliderTest, IsMadeByNameAndSetPercentClampsWithoutEvents) {
  auto* made = dynamic_cast<Slider*>(kite::ObjectFactory::getInstance()->createObject("Slider"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDescription(), "Slider");
  EXPECT_TRUE(made->isTouchEnabled());

  SliderProbe* slider = addSlider();
  struct Case {
    int asked;
    int stored;
  } cases[] = {{150, 100}, {-5, 0}, {37, 37}};
  for (const Case& c : cases) {
    slider->setPercent(c.asked);
    EXPECT_EQ(slider->getPercent(), c.stored) << c.asked;
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(SliderTest, DraggingTheBallSetsATruncatedPercentAndReportsEveryMove) {
  SliderProbe* slider = addSlider();
  renderFrame();
  ASSERT_FLOAT_EQ(slider->barLength(), 200.0f);

  // The ball sits at percent 0, centred on the bar's left end.
  begin(25, 50);
  EXPECT_EQ(slider->getPercent(), 2);
  struct Move {
    float x;
    int percent;
  } moves[] = {{20 + 99.9f, 49}, {20 - 3.0f, 0}, {20 - 3.0f, 0}, {20 + 250.0f, 100}, {20 + 100.0f, 50}};
  for (const Move& m : moves) {
    move(m.x, 90);
    EXPECT_EQ(slider->getPercent(), m.percent) << m.x;
  }
  end(200, 90);
  Log expected;
  for (int percent : {2, 49, 0, 0, 100, 50}) {
    expected.push_back("legacy 0");
    expected.push_back("slider 0 at " + std::to_string(percent));
    expected.push_back("widget 0");
  }
  // Released away from the ball, the touch still ends as a click.
  expected.push_back("click");
  EXPECT_EQ(log, expected);
  EXPECT_EQ(slider->ball()->getPosition(), Vec2(100, 10));
}

TEST_F(SliderTest, OnlyTheBallTakesATouch) {
  SliderProbe* slider = addSlider();
  slider->setPercent(10);
  renderFrame();
  // On the bar, far from the ball at x = 20 + 20.
  begin(20 + 150, 50);
  move(20 + 160, 50);
  end(20 + 160, 50);
  EXPECT_EQ(slider->getPercent(), 10);
  EXPECT_TRUE(log.empty());
}

TEST_F(SliderTest, ABarWithoutLengthKeepsItsPercentButStillReports) {
  SliderProbe* slider = addSlider(false);
  slider->setPercent(30);
  renderFrame();
  ASSERT_FLOAT_EQ(slider->barLength(), 0.0f);
  // Without a bar the slider has no height: the ball is centred on (20, 40).
  begin(20, 40);
  move(60, 50);
  end(60, 50);
  EXPECT_EQ(slider->getPercent(), 30);
  EXPECT_EQ(log, (Log{"legacy 0", "slider 0 at 30", "widget 0", "legacy 0", "slider 0 at 30", "widget 0", "click"}));
}

TEST_F(SliderTest, ProgressImageIsCutPlainAndStretchedSliced) {
  SliderProbe* slider = addSlider();
  slider->setPercent(25);
  slider->fit();
  EXPECT_FLOAT_EQ(slider->progressBar()->getSprite()->getTextureRect().size.width, 50.0f);
  EXPECT_FLOAT_EQ(slider->progressBar()->getScaleX(), 1.0f);
  EXPECT_EQ(slider->ball()->getPosition(), Vec2(50, 10));

  slider->setScale9Enabled(true);
  EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
  slider->setContentSize(Size(300, 20));
  slider->fit();
  EXPECT_EQ(slider->progressBar()->getPreferredSize(), Size(75, 20));
  EXPECT_EQ(slider->ball()->getPosition(), Vec2(75, 10));

  auto* copy = dynamic_cast<Slider*>(slider->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getPercent(), 25);
  EXPECT_TRUE(copy->isScale9Enabled());
}

TEST_F(SliderTest, BallLooksFollowThePressState) {
  SliderProbe* slider = addSlider();
  renderFrame();
  // Without a pressed image the ball grows while held.
  begin(25, 50);
  EXPECT_FLOAT_EQ(slider->normalBall()->getScaleX(), 1.1f);
  end(25, 50);
  EXPECT_FLOAT_EQ(slider->normalBall()->getScaleX(), 1.0f);

  // Without a disabled image the ball goes gray; with one it stands in.
  slider->setEnabled(false);
  EXPECT_EQ(slider->normalBall()->getGLProgramState(), slider->getGrayGLProgramState());
  EXPECT_TRUE(slider->normalBall()->isVisible());
  slider->setEnabled(true);
  slider->loadSlidBallTextureDisabled(image("disabled.png", 20, 20));
  slider->setEnabled(false);
  EXPECT_FALSE(slider->normalBall()->isVisible());
  EXPECT_TRUE(slider->disabledBall()->isVisible());
}

}  // namespace slider_test
