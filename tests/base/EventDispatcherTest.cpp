// The dispatcher with fixed-priority listeners: order, refused registrations,
// custom events, and changes made from inside callbacks.
#include "base/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventTouch.h"
#include "base/EventDispatcherTestSupport.h"

namespace event_dispatcher_test {

using event_dispatcher_test_support::Journal;
using event_dispatcher_test_support::noting;
using kite::EventCustom;
using kite::EventDispatcher;
using kite::EventListener;
using kite::EventListenerCustom;

class EventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own dispatcher, freed in TearDown, and enables it explicitly, because a
    // disabled dispatcher delivers nothing (see DisabledDispatcherDeliversNothing).
    dispatcher = new EventDispatcher();
    dispatcher->setEnabled(true);
  }
  void TearDown() override {
    dispatcher->release();
    // Clearing the current pool frees the listeners made by create() that the tests never release
    // themselves.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Sends "ping" (or another name) and answers what was heard.
  Journal send(const std::string& name = "ping") {
    // Cleared first, so the returned copy holds only what this one dispatch produced.
    journal.clear();
    EventCustom event(name);
    dispatcher->dispatchEvent(&event);
    return journal;
  }

  // A listener that runs `action` when it hears "ping".
  EventListenerCustom* acting(const std::string& name, std::function<void()> action) {
    // Every listener made here answers "ping" only; `name` is just the tag written to the journal
    // before `action` runs.
    return EventListenerCustom::create("ping", [this, name, action](EventCustom*) {
      journal.push_back(name);
      action();
    });
  }

  EventDispatcher* dispatcher = nullptr;
  Journal journal;
};

TEST_F(EventDispatcherTest, FixedPrioritiesAreHeardAscendingWhateverTheRegistrationOrder) {
  // Registration order is deliberately scrambled. Ascending order gives -5, -1, 1, 3, 10, which is
  // what the first send expects.
  for (int priority : {3, -5, 10, -1, 1}) {
    dispatcher->addEventListenerWithFixedPriority(noting(&journal, std::to_string(priority)), priority);
  }
  EXPECT_EQ(send(), (Journal{"-5", "-1", "1", "3", "10"}));

  // Registering more re-sorts at the next dispatch.
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "-7"), -7);
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "2"), 2);
  EXPECT_EQ(send(), (Journal{"-7", "-5", "-1", "1", "2", "3", "10"}));
  // A listener hears only events whose name equals its own id, so "other" reaches nobody.
  EXPECT_TRUE(send("other").empty()) << "events reach only their own id";
}

TEST_F(EventDispatcherTest, DisabledOrStoppingListenersCutTheWalkAsExpected) {
  auto* disabled = noting(&journal, "disabled");
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "first"), 1);
  dispatcher->addEventListenerWithFixedPriority(disabled, 2);
  auto* stopper = EventListenerCustom::create("ping", [this](EventCustom* event) {
    journal.push_back("stopper");
    event->stopPropagation();
  });
  dispatcher->addEventListenerWithFixedPriority(stopper, 3);
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "last"), 4);

  disabled->setEnabled(false);
  // The disabled listener at 2 is skipped, but the walk goes on. The stopper at 3 then ends it, so
  // "last" at 4 is never heard.
  EXPECT_EQ(send(), (Journal{"first", "stopper"}));
  disabled->setEnabled(true);
  EXPECT_EQ(send(), (Journal{"first", "disabled", "stopper"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDeliversNothing) {
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "a"), 1);
  dispatcher->setEnabled(false);
  EXPECT_TRUE(send().empty());
  dispatcher->setEnabled(true);
  EXPECT_EQ(send(), (Journal{"a"}));
}

// Priority 0, a missing node and a second registration would each corrupt the
// lists; they are refused and change nothing.
TEST_F(EventDispatcherTest, FaultyRegistrationsAreRefused) {
  auto* listener = noting(&journal, "a");
  // This is the baseline count. Every refused call below must leave it unchanged, which proves no
  // reference was taken.
  const unsigned int references = listener->getReferenceCount();

  dispatcher->addEventListenerWithFixedPriority(listener, 0);
  EXPECT_FALSE(listener->isRegistered());
  dispatcher->addEventListenerWithSceneGraphPriority(listener, nullptr);
  EXPECT_FALSE(listener->isRegistered());
  EXPECT_EQ(listener->getReferenceCount(), references);
  EXPECT_TRUE(send().empty());

  dispatcher->addEventListenerWithFixedPriority(listener, 5);
  ASSERT_TRUE(listener->isRegistered());
  const unsigned int registeredReferences = listener->getReferenceCount();
  // Registering the same listener again, at the same or at another priority, is refused. The
  // priority stays 5 and the listener is heard once.
  dispatcher->addEventListenerWithFixedPriority(listener, 5);
  dispatcher->addEventListenerWithFixedPriority(listener, -2);
  EXPECT_EQ(listener->getFixedPriority(), 5);
  EXPECT_EQ(listener->getReferenceCount(), registeredReferences);
  EXPECT_EQ(send(), (Journal{"a"}));

  // Unavailable listeners are refused as well.
  auto* empty = EventListenerCustom::create("ping", nullptr);
  dispatcher->addEventListenerWithFixedPriority(empty, 1);
  EXPECT_FALSE(empty->isRegistered());
}

TEST_F(EventDispatcherTest, CustomEventCarriesItsUserDataToItsListeners) {
  int payload = 42;
  void* received = nullptr;
  // Starts non-null, so the later null check proves the callback really wrote the current target.
  kite::Node* target = reinterpret_cast<kite::Node*>(0x1);
  EventListenerCustom* listener = dispatcher->addCustomEventListener("score", [&](EventCustom* event) {
    received = event->getUserData();
    target = event->getCurrentTarget();
  });
  ASSERT_NE(listener, nullptr);
  // addCustomEventListener registers at fixed priority 1 and resumes the listener; fresh listeners
  // start paused.
  EXPECT_EQ(listener->getFixedPriority(), 1);
  EXPECT_FALSE(listener->isPaused());

  EventCustom event("score");
  event.setUserData(&payload);
  dispatcher->dispatchEvent(&event);
  EXPECT_EQ(received, &payload);
  EXPECT_EQ(target, nullptr) << "fixed-priority listeners have no target";

  // After removal the same event, user data still attached, reaches nobody.
  dispatcher->removeEventListener(listener);
  received = nullptr;
  dispatcher->dispatchEvent(&event);
  EXPECT_EQ(received, nullptr);
}

TEST_F(EventDispatcherTest, ListenersRemovedInACallbackStopAtOnceAndAreReleasedAfterTheDispatch) {
  auto* later = noting(&journal, "later");
  // Both listeners are retained by the test, so they outlive their removal and their counts can be
  // read afterwards.
  later->retain();
  EventListenerCustom* self = nullptr;
  unsigned int referencesDuringDispatch = 0;
  // `self` is captured by reference and assigned before any dispatch, so the callback removes the
  // listener it belongs to.
  self = acting("self", [&] {
    dispatcher->removeEventListener(self);
    dispatcher->removeEventListener(later);
    EXPECT_FALSE(later->isRegistered());
    referencesDuringDispatch = later->getReferenceCount();
    // A nested dispatch skips both as well and leaves the clean-up alone.
    EventCustom nested("ping");
    dispatcher->dispatchEvent(&nested);
  });
  self->retain();
  dispatcher->addEventListenerWithFixedPriority(self, 1);
  dispatcher->addEventListenerWithFixedPriority(later, 2);
  // Draining the pool now drops the create() references. From here on, each count is the test's
  // retain plus the dispatcher's hold: 1 + 1 = 2 while registered.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  EXPECT_EQ(send(), (Journal{"self"}));
  // During the walk, `later` still holds 2 references: the test's retain and the dispatcher's,
  // which is not dropped until the walk ends.
  EXPECT_EQ(referencesDuringDispatch, 2u) << "still held by the dispatcher while it walks";
  EXPECT_EQ(later->getReferenceCount(), 1u) << "released once the dispatch ended";
  EXPECT_EQ(self->getReferenceCount(), 1u);
  // Both listeners are gone from the lists, so the next send is silent.
  EXPECT_TRUE(send().empty());
  later->release();
  self->release();
}

TEST_F(EventDispatcherTest, ListenersAddedInACallbackWaitForTheNextEvent) {
  auto* added = noting(&journal, "added");
  added->retain();
  bool once = true;
  dispatcher->addEventListenerWithFixedPriority(acting("adder", [&] {
                                                  if (!once) return;
                                                  once = false;
                                                  // Ranked before the adder, yet not heard this time.
                                                  dispatcher->addEventListenerWithFixedPriority(added, -5);
                                                  EXPECT_TRUE(added->isRegistered());
                                                }),
                                                1);
  // The second send hears "added" first because its -5 now sorts before 1; `once` keeps the adder
  // from registering it again.
  EXPECT_EQ(send(), (Journal{"adder"}));
  EXPECT_EQ(send(), (Journal{"added", "adder"}));
  added->release();
}

TEST_F(EventDispatcherTest, PendingListenerRemovedBeforeTheDispatchEndsNeverArrives) {
  auto* dropped = noting(&journal, "dropped");
  dropped->retain();
  dispatcher->addEventListenerWithFixedPriority(acting("dropper", [&] {
                                                  dispatcher->addEventListenerWithFixedPriority(dropped, 7);
                                                  // The registration is still pending when it is
                                                  // removed, so it is dropped without ever entering
                                                  // the list.
                                                  dispatcher->removeEventListener(dropped);
                                                }),
                                                2);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(send(), (Journal{"dropper"}));
  EXPECT_FALSE(dropped->isRegistered());
  // A count of 1 is the test's own retain; the dispatcher keeps nothing of the dropped listener.
  EXPECT_EQ(dropped->getReferenceCount(), 1u);
  EXPECT_EQ(send(), (Journal{"dropper"}));
  dropped->release();
}

// Removed and registered again within one dispatch (here to move it to
// another priority), a listener sits in its list only once afterwards.
TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainInACallbackIsHeardOnce) {
  auto* listener = noting(&journal, "again");
  listener->retain();
  dispatcher->addEventListenerWithFixedPriority(listener, 5);
  bool done = false;
  dispatcher->addEventListenerWithFixedPriority(acting("mover", [&] {
                                                  if (done) return;
                                                  done = true;
                                                  dispatcher->removeEventListener(listener);
                                                  dispatcher->addEventListenerWithFixedPriority(listener, -5);
                                                }),
                                                10);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // On the first send, "again" is heard at 5 before the mover at 10 moves it to -5, so it is not
  // heard twice. On the second send it leads at -5. The journals match, but for different reasons.
  EXPECT_EQ(send(), (Journal{"again", "mover"}));
  EXPECT_EQ(send(), (Journal{"again", "mover"}));
  // 2 is the test's retain plus a single dispatcher hold, which shows the listener sits in its
  // list only once.
  EXPECT_EQ(listener->getReferenceCount(), 2u);

  dispatcher->removeEventListener(listener);
  EXPECT_EQ(send(), (Journal{"mover"}));
  EXPECT_EQ(listener->getReferenceCount(), 1u);
  listener->release();
}

TEST_F(EventDispatcherTest, RemovalByIdAndRemoveAllKeepInternalIds) {
  // The id "event_come_to_background" survives removeAllEventListeners below, while ordinary ids
  // are cleared.
  auto* background = noting(&journal, "background", "event_come_to_background");
  dispatcher->addEventListenerWithFixedPriority(background, 1);
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "a"), 1);
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "b", "other"), 1);

  // Only the "other" listener goes; "a" on "ping" stays.
  dispatcher->removeEventListenersForListenerID("other");
  EXPECT_TRUE(send("other").empty());
  EXPECT_EQ(send(), (Journal{"a"}));

  dispatcher->removeAllEventListeners();
  EXPECT_TRUE(send().empty());
  EXPECT_TRUE(background->isRegistered());
  EXPECT_EQ(send("event_come_to_background"), (Journal{"background"}));
}

TEST_F(EventDispatcherTest, RemoveAllInsideACallbackSilencesTheRestOfTheWalk) {
  // The clearer at 1 empties the dispatcher mid-walk, so "after" at 2 is not called on this send
  // either.
  dispatcher->addEventListenerWithFixedPriority(acting("clearer", [&] { dispatcher->removeAllEventListeners(); }), 1);
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "after"), 2);
  EXPECT_EQ(send(), (Journal{"clearer"}));
  EXPECT_TRUE(send().empty());
}

}  // namespace event_dispatcher_test
