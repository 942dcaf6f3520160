// Layers' listeners: made on demand, replaced when the touch mode or
// swallowing changes, one per input however often it is switched on; events
// reaching the layer's callbacks; the accelerometer switch and interval
// reaching the device.
#include "2d/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventAcceleration.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "platform/Device.h"

namespace layer_test {

using kite::EventKeyboard;
using kite::Layer;

// Notes every callback it hears and shows its listeners.
class LayerProbe : public Layer {
 public:
  // init runs before autorelease; SetUp takes the reference that keeps the layer past the pool
  // clear in TearDown.
  static LayerProbe* create() {
    auto* layer = new LayerProbe();
    layer->init();
    layer->autorelease();
    return layer;
  }

  // These accessors expose the layer's protected listeners so tests can see when they are made,
  // replaced or dropped.
  kite::EventListener* touchListener() const { return _touchListener; }
  kite::EventListener* keyboardListener() const { return _keyboardListener; }
  kite::EventListener* accelerationListener() const { return _accelerationListener; }

  // Returning true claims the touch; only the BEGAN callbacks are recorded.
  bool onTouchBegan(kite::Touch*, kite::Event*) override {
    heard.push_back("touch began");
    return true;
  }
  void onTouchesBegan(const std::vector<kite::Touch*>&, kite::Event*) override { heard.push_back("touches began"); }
  void onKeyPressed(EventKeyboard::KeyCode key, kite::Event*) override {
    heard.push_back("pressed " + std::to_string(static_cast<int>(key)));
  }
  void onKeyReleased(EventKeyboard::KeyCode key, kite::Event*) override {
    heard.push_back("released " + std::to_string(static_cast<int>(key)));
  }
  void onAcceleration(kite::Acceleration* acceleration, kite::Event*) override {
    heard.push_back("acceleration " + std::to_string(acceleration->x));
  }

  std::vector<std::string> heard;
};

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = kite::Director::getInstance();
    dispatcher = director->getEventDispatcher();
    dispatcher->setEnabled(true);  // off without a GL view
    layer = LayerProbe::create();
    // The retain keeps the layer alive until TearDown, independent of the autorelease pool.
    layer->retain();
  }

  void TearDown() override {
    // Tests that entered the layer leave it first, so its listeners are taken off the dispatcher
    // before release.
    if (layer->isRunning()) layer->onExit();
    layer->release();
    // Accelerometer state is global on the device, so it is switched off and its interval reset
    // for the next test.
    kite::Device::setAccelerometerEnabled(false);
    kite::Device::setAccelerometerInterval(0.0);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // Ending the director and then running its loop once tears it down before the next test.
    director->end();
    director->mainLoop();
  }

  // Sends BEGAN then ENDED for one finger at (10, 10) and returns only what the layer heard during
  // this call.
  std::vector<std::string> touch() {
    layer->heard.clear();
    kite::Touch finger;
    finger.setTouchInfo(0, 10, 10);
    kite::EventTouch event;
    event.setEventCode(kite::EventTouch::EventCode::BEGAN);
    event.addTouch(&finger);
    dispatcher->dispatchEvent(&event);
    kite::EventTouch ended;
    ended.setEventCode(kite::EventTouch::EventCode::ENDED);
    ended.addTouch(&finger);
    dispatcher->dispatchEvent(&ended);
    return layer->heard;
  }

  kite::Director* director = nullptr;
  kite::EventDispatcher* dispatcher = nullptr;
  LayerProbe* layer = nullptr;
};

TEST_F(LayerTest, TouchListenerFollowsModeAndSwallowingOnlyWhileEnabled) {
  layer->onEnter();
  layer->setTouchMode(Layer::ONE_BY_ONE);
  // With touch off no listener exists yet, but the stored mode decides which kind is made later.
  EXPECT_EQ(layer->touchListener(), nullptr) << "touch off: the mode is only stored";
  EXPECT_EQ(layer->getTouchMode(), Layer::ONE_BY_ONE);

  layer->setTouchEnabled(true);
  layer->setTouchEnabled(true);
  // A second enable does not add a second listener, so the touch below is heard once.
  auto* oneByOne = dynamic_cast<kite::EventListenerTouchOneByOne*>(layer->touchListener());
  ASSERT_NE(oneByOne, nullptr);
  EXPECT_TRUE(oneByOne->isSwallowTouches());
  EXPECT_EQ(touch(), (std::vector<std::string>{"touch began"})) << "enabled twice, heard once";

  // The retain keeps the old listener alive after the mode change so its registration can still be
  // checked.
  oneByOne->retain();
  layer->setTouchMode(Layer::ALL_AT_ONCE);
  EXPECT_FALSE(oneByOne->isRegistered()) << "the old listener is removed";
  oneByOne->release();
  ASSERT_NE(dynamic_cast<kite::EventListenerTouchAllAtOnce*>(layer->touchListener()), nullptr);
  EXPECT_EQ(touch(), (std::vector<std::string>{"touches began"}));

  layer->setTouchMode(Layer::ONE_BY_ONE);
  // Changing swallowing also rebuilds the listener, giving a new one-by-one listener that does not
  // swallow.
  layer->setSwallowsTouches(false);
  auto* rebuilt = dynamic_cast<kite::EventListenerTouchOneByOne*>(layer->touchListener());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_FALSE(rebuilt->isSwallowTouches());

  layer->setTouchEnabled(false);
  EXPECT_EQ(layer->touchListener(), nullptr);
  EXPECT_TRUE(touch().empty());
}

TEST_F(LayerTest, DispatchedKeysAndSamplesReachTheCallbacksWhileEnabled) {
  layer->onEnter();
  // Sends a back-key press, its release and one acceleration sample with x = 0.5, and returns what
  // the layer heard.
  auto send = [this] {
    layer->heard.clear();
    EventKeyboard press(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchEvent(&press);
    EventKeyboard release(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&release);
    kite::Acceleration sample;
    sample.x = 0.5;
    kite::EventAcceleration acceleration(sample);
    dispatcher->dispatchEvent(&acceleration);
    return layer->heard;
  };
  EXPECT_TRUE(send().empty()) << "no listeners until asked for";

  layer->setKeyboardEnabled(true);
  layer->setAccelerometerEnabled(true);
  layer->setKeypadEnabled(true);
  EXPECT_TRUE(layer->isKeypadEnabled());
  const std::string back = std::to_string(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK));
  // std::to_string turns the double 0.5 into "0.500000".
  EXPECT_EQ(send(), (std::vector<std::string>{"pressed " + back, "released " + back, "acceleration 0.500000"}));

  layer->setKeyboardEnabled(false);
  layer->setAccelerometerEnabled(false);
  EXPECT_EQ(layer->keyboardListener(), nullptr);
  EXPECT_EQ(layer->accelerationListener(), nullptr);
  EXPECT_TRUE(send().empty());
}

TEST_F(LayerTest, AccelerometerSwitchAndIntervalReachTheDevice) {
  layer->setAccelerometerInterval(0.25);
  // With the accelerometer off the interval is not passed to the device.
  EXPECT_EQ(kite::Device::getAccelerometerInterval(), 0.0) << "accelerometer off";

  layer->setAccelerometerEnabled(true);
  EXPECT_TRUE(kite::Device::isAccelerometerEnabled());
  layer->setAccelerometerInterval(0.25);
  // Enabled but not running: the device interval is still not set.
  EXPECT_EQ(kite::Device::getAccelerometerInterval(), 0.0) << "layer not running";

  layer->onEnter();
  layer->setAccelerometerInterval(0.25);
  EXPECT_EQ(kite::Device::getAccelerometerInterval(), 0.25);

  layer->setAccelerometerEnabled(false);
  EXPECT_FALSE(kite::Device::isAccelerometerEnabled());
  layer->setAccelerometerInterval(0.5);
  // Once switched off, a new interval does not reach the device, so the earlier 0.25 remains.
  EXPECT_EQ(kite::Device::getAccelerometerInterval(), 0.25);
}

TEST_F(LayerTest, LayersFillTheWindowAndDescribeThemselves) {
  // A layer's content size is the window size.
  EXPECT_EQ(layer->getContentSize(), director->getWinSize());
  EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
  layer->setTag(7);
  EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 7>");
  kite::LayerColor* colour = kite::LayerColor::create(kite::Color4B(1, 2, 3, 4));
  colour->setTag(8);
  EXPECT_EQ(colour->getDescription(), "<LayerColor | Tag = 8>");
  // A colour layer blends without premultiplied alpha, and its Color4B is split into colour (1, 2,
  // 3) and opacity 4.
  EXPECT_EQ(colour->getBlendFunc(), kite::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  EXPECT_EQ(colour->getColor(), kite::Color3B(1, 2, 3));
  EXPECT_EQ(colour->getOpacity(), 4);
  EXPECT_EQ(kite::LayerGradient::create()->getDescription(), "<LayerGradient | Tag = -1>");
}

}  // namespace layer_test
