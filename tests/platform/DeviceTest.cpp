// The device: the screen density and the accelerometer's readings turned
// into acceleration events.
#include "platform/Device.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerAcceleration.h"
#include "platform/linux/DeviceLinux.h"
#include "renderer/GLTestSupport.h"

namespace device_test {

using kite::Device;

// The offscreen GL context reports no density, so getDPI falls back to kDefaultDPI; setDPI(0)
// brings that fallback back rather than storing zero.
TEST(DeviceTest, DensityIsNeverZeroAndTheSetterOverridesIt) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  EXPECT_EQ(Device::getDPI(), Device::kDefaultDPI) << "the offscreen display gives no density";
  Device::setDPI(320);
  EXPECT_EQ(Device::getDPI(), 320);
  Device::setDPI(0);
  EXPECT_EQ(Device::getDPI(), Device::kDefaultDPI);
}

TEST(DeviceTest, ReadingsBecomeAccelerationEventsInGAtMostOncePerInterval) {
  kite::Director* director = kite::Director::getInstance();
  director->getEventDispatcher()->setEnabled(true);
  std::vector<kite::Acceleration> heard;
  auto* listener = kite::EventListenerAcceleration::create(
      [&heard](kite::Acceleration* sample, kite::Event*) { heard.push_back(*sample); });
  director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

  const float lyingFaceUp[3] = {0.0f, 0.0f, 9.80665f};
  const float upright[3] = {0.0f, 9.80665f, 0.0f};
  // Sent before the accelerometer is enabled, so no event is heard.
  kite::device_linux::dispatchReading(lyingFaceUp, 0.5);
  EXPECT_TRUE(heard.empty()) << "accelerometer off";

  Device::setAccelerometerEnabled(true);
  Device::setAccelerometerInterval(0.5);
  kite::device_linux::dispatchReading(lyingFaceUp, 1.0);
  // Traced with the 0.5 interval: 1.0 is heard; 1.2 comes only 0.2 later and is dropped; 1.5 comes
  // exactly 0.5 after 1.0 and is heard.
  kite::device_linux::dispatchReading(upright, 1.2);  // too soon
  kite::device_linux::dispatchReading(upright, 1.5);
  ASSERT_EQ(heard.size(), 2u);
  // Readings become g with their sign flipped: 9.80665 on z gives -1.0.
  EXPECT_DOUBLE_EQ(heard[0].z, -1.0);
  EXPECT_DOUBLE_EQ(heard[0].x, 0.0);
  EXPECT_DOUBLE_EQ(heard[0].timestamp, 1.0);
  EXPECT_DOUBLE_EQ(heard[1].y, -1.0);
  EXPECT_DOUBLE_EQ(heard[1].timestamp, 1.5);

  // A zero interval would drop nothing, so the reading at 3.0 goes unheard only because the
  // accelerometer is off.
  Device::setAccelerometerEnabled(false);
  Device::setAccelerometerInterval(0.0);
  kite::device_linux::dispatchReading(upright, 3.0);
  EXPECT_EQ(heard.size(), 2u);

  // The pool is cleared, then end() and one mainLoop() pass let the director finish ending inside
  // this test.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  director->end();
  director->mainLoop();
}

}  // namespace device_test
