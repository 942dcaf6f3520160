// Events, touches and the listener kinds on their own, without a dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventAcceleration.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventFocus.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "platform/GLView.h"

namespace event_listener_test {

using kite::Event;
using kite::EventListener;
using kite::Touch;
using kite::Vec2;

class EventListenerTest : public ::testing::Test {
 protected:
  // The listeners made by create() in these tests are never released by hand; clearing the current
  // pool frees them after each test.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(EventListenerTest, TouchKeepsItsStartAndTheStepBetweenUpdates) {
  Touch touch;
  touch.setTouchInfo(3, 10, 20);
  EXPECT_EQ(touch.getID(), 3);
  EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
  // On the first update, the previous location and the start both equal the current point.
  EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
  EXPECT_EQ(touch.getLocationInView(), Vec2(10, 20));

  touch.setTouchInfo(3, 15, 30);
  // The start stays at the first point. Previous moves one step behind: (15, 30), then the current
  // point (17, 35).
  touch.setTouchInfo(3, 17, 35);
  EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
  EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15, 30));
  EXPECT_EQ(touch.getLocationInView(), Vec2(17, 35));
}

// A view without a platform; the director gives it up by ending it.
class PlainView : public kite::GLView {
 public:
  // Releasing here is what frees the view: the test drops its own reference right after handing
  // the view to the director.
  void end() override { release(); }
  bool isOpenGLReady() override { return true; }
  void swapBuffers() override {}
  void setIMEKeyboardState(bool) override {}
};

TEST_F(EventListenerTest, TouchLocationIsInGLCoordinatesFromTheBottomLeft) {
  kite::Director* director = kite::Director::getInstance();
  auto* view = new PlainView();
  view->setFrameSize(1280, 720);
  view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  view->release();

  // The 3D projection's inverse in floats is good to about a pixel.
  const struct {
    kite::Director::Projection projection;
    float tolerance;
  } cases[] = {{kite::Director::Projection::_2D, 1e-3f}, {kite::Director::Projection::_3D, 1.5f}};
  for (const auto& c : cases) {
    director->setProjection(c.projection);
    Touch touch;
    touch.setTouchInfo(0, 0, 0);
    // In view coordinates the touch moves from (0, 0) to (100, 20). The location flips y against
    // the 720 high frame: 0 becomes 720 and 20 becomes 700, while x is unchanged.
    touch.setTouchInfo(0, 100, 20);
    EXPECT_NEAR(touch.getPreviousLocation().x, 0, c.tolerance);
    EXPECT_NEAR(touch.getPreviousLocation().y, 720, c.tolerance);
    EXPECT_NEAR(touch.getLocation().x, 100, c.tolerance);
    EXPECT_NEAR(touch.getLocation().y, 700, c.tolerance);
  }

  // The test ends the director and runs one mainLoop pass right after, expecting the view to be
  // given up through PlainView::end within this test.
  director->end();
  director->mainLoop();
}

TEST_F(EventListenerTest, EventsStartUnstoppedAndCarryTheirFields) {
  kite::EventTouch touchEvent;
  EXPECT_EQ(touchEvent.getType(), Event::Type::TOUCH);
  EXPECT_TRUE(touchEvent.getTouches().empty());
  // The touch list is empty but already has room for MAX_TOUCHES entries.
  EXPECT_GE(touchEvent.getTouches().capacity(), static_cast<size_t>(kite::EventTouch::MAX_TOUCHES));
  EXPECT_FALSE(touchEvent.isStopped());
  EXPECT_EQ(touchEvent.getCurrentTarget(), nullptr);
  touchEvent.stopPropagation();
  EXPECT_TRUE(touchEvent.isStopped());

  kite::EventCustom custom("named");
  EXPECT_EQ(custom.getType(), Event::Type::CUSTOM);
  EXPECT_EQ(custom.getEventName(), "named");
  EXPECT_EQ(custom.getUserData(), nullptr);

  // Built as (losing, getting), stored the other way round.
  auto* losing = reinterpret_cast<kite::ui::Widget*>(0x10);
  auto* getting = reinterpret_cast<kite::ui::Widget*>(0x20);
  kite::EventFocus focus(losing, getting);
  EXPECT_EQ(focus.getType(), Event::Type::FOCUS);
  EXPECT_EQ(focus.getWidgetLoseFocus(), losing);
  EXPECT_EQ(focus.getWidgetGetFocus(), getting);
}

TEST_F(EventListenerTest, KindsHaveTheirIdsAndAvailabilityRules) {
  auto* oneByOne = kite::EventListenerTouchOneByOne::create();
  EXPECT_EQ(oneByOne->getType(), EventListener::Type::TOUCH_ONE_BY_ONE);
  EXPECT_EQ(oneByOne->getListenerID(), "__kt_touch_one_by_one");
  oneByOne->onTouchMoved = [](Touch*, Event*) {};
  // An onTouchMoved callback alone is not enough; onTouchBegan is required.
  EXPECT_FALSE(oneByOne->checkAvailable()) << "needs the began callback";
  oneByOne->onTouchBegan = [](Touch*, Event*) { return true; };
  EXPECT_TRUE(oneByOne->checkAvailable());

  auto* allAtOnce = kite::EventListenerTouchAllAtOnce::create();
  EXPECT_EQ(allAtOnce->getType(), EventListener::Type::TOUCH_ALL_AT_ONCE);
  EXPECT_EQ(allAtOnce->getListenerID(), "__kt_touch_all_at_once");
  // None of the four callbacks is set yet. Setting onTouchesCancelled alone then makes the
  // listener available, and the keyboard listener likewise needs only onKeyReleased.
  EXPECT_FALSE(allAtOnce->checkAvailable());
  allAtOnce->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
  EXPECT_TRUE(allAtOnce->checkAvailable());

  auto* keyboard = kite::EventListenerKeyboard::create();
  EXPECT_EQ(keyboard->getType(), EventListener::Type::KEYBOARD);
  EXPECT_EQ(keyboard->getListenerID(), "__kt_keyboard");
  EXPECT_FALSE(keyboard->checkAvailable());
  keyboard->onKeyReleased = [](kite::EventKeyboard::KeyCode, Event*) {};
  EXPECT_TRUE(keyboard->checkAvailable());

  auto* acceleration = kite::EventListenerAcceleration::create([](kite::Acceleration*, Event*) {});
  EXPECT_EQ(acceleration->getType(), EventListener::Type::ACCELERATION);
  EXPECT_EQ(acceleration->getListenerID(), "__kt_acceleration");
  EXPECT_TRUE(acceleration->checkAvailable());

  auto* custom = kite::EventListenerCustom::create("director_after_draw", [](kite::EventCustom*) {});
  EXPECT_EQ(custom->getType(), EventListener::Type::CUSTOM);
  EXPECT_EQ(custom->getListenerID(), "director_after_draw");
  EXPECT_TRUE(custom->checkAvailable());
  // A custom listener with a null callback is unavailable, whatever its name.
  EXPECT_FALSE(kite::EventListenerCustom::create("x", nullptr)->checkAvailable());

  // Fresh listeners: unregistered, paused, enabled.
  for (EventListener* listener : std::vector<EventListener*>{oneByOne, allAtOnce, keyboard, acceleration, custom}) {
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_TRUE(listener->isPaused());
    EXPECT_TRUE(listener->isEnabled());
  }
}

TEST_F(EventListenerTest, ClonesCopyCallbacksAndClaimsButNotRegistration) {
  Touch first;
  Touch second;
  int began = 0;
  auto* original = kite::EventListenerTouchOneByOne::create();
  // The increment always yields a positive number, so every touch is claimed and `began` counts
  // the calls.
  original->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
  original->setSwallowTouches(true);

  // Claim two touches through a real dispatch so the listener is registered.
  auto* dispatcher = new kite::EventDispatcher();
  dispatcher->setEnabled(true);
  dispatcher->addEventListenerWithFixedPriority(original, 1);
  kite::EventTouch event;
  event.setEventCode(kite::EventTouch::EventCode::BEGAN);
  event.addTouch(&first);
  event.addTouch(&second);
  dispatcher->dispatchEvent(&event);
  // At this point `began` is 2, one call for each touch in the BEGAN event.
  ASSERT_EQ(original->getClaimedTouches().size(), 2u);

  auto* copy = original->clone();
  EXPECT_FALSE(copy->isRegistered());
  EXPECT_TRUE(copy->isPaused());
  // The original is registered at priority 1, but the copy reports 0, which shows the priority is
  // not carried over.
  EXPECT_EQ(copy->getFixedPriority(), 0);
  EXPECT_TRUE(copy->isSwallowTouches());
  EXPECT_EQ(copy->getClaimedTouches(), original->getClaimedTouches());
  copy->onTouchBegan(&first, &event);
  // The copy's callback raises the same captured counter from 2 to 3, so it shares the original's
  // callback rather than starting a fresh count.
  EXPECT_EQ(began, 3);
  dispatcher->release();

  auto* custom = kite::EventListenerCustom::create("director_after_draw", [](kite::EventCustom*) {});
  EXPECT_EQ(custom->clone()->getListenerID(), "director_after_draw");
}

TEST_F(EventListenerTest, AdaptersPickTheCallbackOfTheEvent) {
  std::vector<std::string> heard;
  auto* keyboard = kite::EventListenerKeyboard::create();
  keyboard->onKeyPressed = [&](kite::EventKeyboard::KeyCode code, Event*) {
    heard.push_back("pressed " + std::to_string(static_cast<int>(code)));
  };
  auto* acceleration = kite::EventListenerAcceleration::create([&](kite::Acceleration* acc, Event*) {
    // Casting the sum to int turns the four sample fields into one number: 1 + 2 + 3 + 4 gives
    // "acc 10".
    heard.push_back("acc " + std::to_string(static_cast<int>(acc->x + acc->y + acc->z + acc->timestamp)));
  });

  auto* dispatcher = new kite::EventDispatcher();
  dispatcher->setEnabled(true);
  dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
  // Both listeners are registered at priority 1, but each hears only the events of its own kind.
  dispatcher->addEventListenerWithFixedPriority(acceleration, 1);

  kite::EventKeyboard press(kite::EventKeyboard::KeyCode::KEY_SPACE, true);
  kite::EventKeyboard release(kite::EventKeyboard::KeyCode::KEY_SPACE, false);
  dispatcher->dispatchEvent(&press);
  dispatcher->dispatchEvent(&release);  // no released callback: ignored
  kite::Acceleration sample;
  sample.x = 1;
  sample.y = 2;
  sample.z = 3;
  sample.timestamp = 4;
  kite::EventAcceleration accEvent(sample);
  dispatcher->dispatchEvent(&accEvent);

  const std::vector<std::string> expected = {
      "pressed " + std::to_string(static_cast<int>(kite::EventKeyboard::KeyCode::KEY_SPACE)), "acc 10"};
  EXPECT_EQ(heard, expected);
  dispatcher->release();
}

}  // namespace event_listener_test
