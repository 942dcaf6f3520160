// The touch path: one-by-one listeners claim and swallow single touches,
// all-at-once listeners get what is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "base/EventDispatcherTestSupport.h"

namespace event_dispatcher_touch_test {

using event_dispatcher_test_support::allAtOnce;
using event_dispatcher_test_support::Journal;
using event_dispatcher_test_support::oneByOne;
using kite::EventTouch;
using kite::Touch;
using Code = kite::EventTouch::EventCode;

class EventDispatcherTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatcher = new kite::EventDispatcher();
    dispatcher->setEnabled(true);
    // Slot i gets id i, so the ids passed to send are both the array indices and the touch ids
    // written into the journal.
    for (int i = 0; i < 3; ++i) touches[i].setTouchInfo(i, 0, 0);
  }
  void TearDown() override {
    dispatcher->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Sends one phase of the given touch slots and answers what was heard.
  Journal send(Code code, std::vector<int> ids) {
    journal.clear();
    EventTouch event;
    event.setEventCode(code);
    // The event stores pointers to the fixture's touches. The touches outlive each send, so they
    // keep their ids and state across phases.
    for (int id : ids) event.addTouch(&touches[id]);
    dispatcher->dispatchEvent(&event);
    return journal;
  }

  kite::EventDispatcher* dispatcher = nullptr;
  Touch touches[3];
  Journal journal;
};

TEST_F(EventDispatcherTouchTest, SwallowedTouchIsHiddenFromEveryLaterListener) {
  // S claims only touch 0 and swallows it. Its began callback returns false for touch 1, so touch
  // 1 goes on to L, which claims everything, and then to A.
  auto* swallower = oneByOne(&journal, "S", {0});
  swallower->setSwallowTouches(true);
  dispatcher->addEventListenerWithFixedPriority(swallower, 1);
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "L"), 2);
  dispatcher->addEventListenerWithFixedPriority(allAtOnce(&journal, "A"), 3);

  EXPECT_EQ(send(Code::BEGAN, {0, 1}), (Journal{"S:began:0", "S:began:1", "L:began:1", "A:began:1"}));
  // After began, S hears only the touch it claimed. Touch 0 is swallowed, so L and A hear only
  // touch 1.
  EXPECT_EQ(send(Code::MOVED, {0, 1}), (Journal{"S:moved:0", "L:moved:1", "A:moved:1"}));
  EXPECT_EQ(send(Code::ENDED, {0, 1}), (Journal{"S:ended:0", "L:ended:1", "A:ended:1"}));
  // ENDED drops the touch from the claimed set, leaving it empty.
  EXPECT_TRUE(swallower->getClaimedTouches().empty());

  // All touches swallowed: the all-at-once listener hears nothing.
  EXPECT_EQ(send(Code::BEGAN, {0}), (Journal{"S:began:0"}));
  EXPECT_EQ(send(Code::CANCELLED, {0}), (Journal{"S:cancelled:0"}));
}

TEST_F(EventDispatcherTouchTest, ClaimWithoutSwallowingLetsLaterListenersClaimToo) {
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "first"), 1);
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "refuses", {2}), 2);
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "second"), 3);

  // No one swallows here, so all three began callbacks run even though "first" already claimed the
  // touch.
  EXPECT_EQ(send(Code::BEGAN, {0}), (Journal{"first:began:0", "refuses:began:0", "second:began:0"}));
  // A listener whose began answered false hears none of the touch's later phases.
  EXPECT_EQ(send(Code::MOVED, {0}), (Journal{"first:moved:0", "second:moved:0"}));
  EXPECT_EQ(send(Code::ENDED, {0}), (Journal{"first:ended:0", "second:ended:0"}));
  // After ENDED no listener holds touch 0, so a later MOVED reaches nobody.
  EXPECT_TRUE(send(Code::MOVED, {0}).empty()) << "an ended touch is no longer claimed";
}

TEST_F(EventDispatcherTouchTest, AllAtOnceListenersGetEveryTouchWhenNothingSwallows) {
  // The one-by-one pass comes first whatever the priorities; without a
  // swallow, every all-at-once listener hears every touch.
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "L"), 1);
  dispatcher->addEventListenerWithFixedPriority(allAtOnce(&journal, "A"), -1);
  dispatcher->addEventListenerWithFixedPriority(allAtOnce(&journal, "B"), 1);
  // A's priority is -1, below L's 1, yet L hears first. Among the all-at-once listeners, A comes
  // before B because -1 sorts before 1.
  EXPECT_EQ(send(Code::BEGAN, {0, 1, 2}),
            (Journal{"L:began:0", "L:began:1", "L:began:2", "A:began:0,1,2", "B:began:0,1,2"}));
}

TEST_F(EventDispatcherTouchTest, StoppingATouchEventEndsItsDispatch) {
  auto* stopper = kite::EventListenerTouchOneByOne::create();
  // The callback claims the touch and stops the event in the same step.
  stopper->onTouchBegan = [this](Touch* touch, kite::Event* event) {
    journal.push_back("stopper:" + std::to_string(touch->getID()));
    event->stopPropagation();
    return true;
  };
  dispatcher->addEventListenerWithFixedPriority(stopper, 1);
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "L"), 2);
  dispatcher->addEventListenerWithFixedPriority(allAtOnce(&journal, "A"), 3);
  // The stop at touch 0 ends the whole dispatch. Touch 1 never reaches the stopper, L or A.
  EXPECT_EQ(send(Code::BEGAN, {0, 1}), (Journal{"stopper:0"}));
}

TEST_F(EventDispatcherTouchTest, ListenerRemovedInItsTouchCallbackIsReleasedAfterTheDispatch) {
  auto* leaver = kite::EventListenerTouchOneByOne::create();
  // Retained so the leaver can be read after the dispatcher drops it. With the pool drained below,
  // its count is the test's 1 plus the dispatcher's while registered.
  leaver->retain();
  leaver->onTouchBegan = [](Touch*, kite::Event*) { return true; };
  leaver->onTouchMoved = [this, leaver](Touch* touch, kite::Event*) {
    journal.push_back("leaver:moved:" + std::to_string(touch->getID()));
    dispatcher->removeEventListener(leaver);
  };
  dispatcher->addEventListenerWithFixedPriority(leaver, 1);
  dispatcher->addEventListenerWithFixedPriority(oneByOne(&journal, "L"), 2);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  // Both the leaver and L claim touches 0 and 1 here; the journal of this send is not checked.
  send(Code::BEGAN, {0, 1});
  // The leaver goes during touch 0: it is not called for touch 1, which it
  // had claimed as well.
  EXPECT_EQ(send(Code::MOVED, {0, 1}), (Journal{"leaver:moved:0", "L:moved:0", "L:moved:1"}));
  // Only the test's retain remains, so the dispatcher released its reference once the MOVED
  // dispatch ended.
  EXPECT_EQ(leaver->getReferenceCount(), 1u);
  leaver->release();
}

}  // namespace event_dispatcher_touch_test
