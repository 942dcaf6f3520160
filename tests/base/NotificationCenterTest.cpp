/*
 * Exercises the notification centre singleton through a Ref-derived listener that records the
 * sender each callback gets. It checks sender filtering, observers with a handler set, and changes
 * made to the observer list during a post. Listeners and senders are fixture members, so the
 * destructor removes both listeners from both names before they are destroyed, keeping the shared
 * singleton clear between tests.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/AutoreleasePool.h"

namespace kite {
namespace {

class Listener : public Ref {
 public:
  void onNotice(Ref* sender) {
    received.push_back(sender);
    if (onCall) onCall();
  }
  std::vector<Ref*> received;
  std::function<void()> onCall;
};

class Sender : public Ref {};

class NotificationCenterTest : public ::testing::Test {
 protected:
  ~NotificationCenterTest() override {
    for (Listener* l : {&first, &second}) {
      center->removeObserver(l, "win");
      center->removeObserver(l, "lose");
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  __NotificationCenter::Observer* observe(Listener& l, const char* name, Ref* sender) {
    // Registers the recording callback; a null sender means the observer takes posts from any
    // sender.
    return center->addObserver(&l, KT_CALLFUNCO_SELECTOR(Listener::onNotice), name, sender);
  }

  __NotificationCenter* center = __NotificationCenter::getInstance();
  Listener first, second;
  Sender s, other;
};

TEST_F(NotificationCenterTest, PostingWithoutObserversReachesNobody) {
  center->postNotification("win");
  center->postNotification("win", &s);
  EXPECT_EQ(center, __NotificationCenter::getInstance());
}

TEST_F(NotificationCenterTest, SenderFilterAndDefaultArgument) {
  observe(first, "win", &s);      // only posts from s, or without a sender
  observe(second, "win", nullptr);  // every post of "win"
  center->postNotification("win", &s);
  center->postNotification("win");
  center->postNotification("win", &other);
  center->postNotification("lose", &s);
  // An observer given a sender receives that sender even on a post without one, and the post from
  // other never reaches it.
  EXPECT_EQ(first.received, (std::vector<Ref*>{&s, &s}));
  EXPECT_EQ(second.received, (std::vector<Ref*>{&s, nullptr, &other}));
}

TEST_F(NotificationCenterTest, ScriptObserversAreSkipped) {
  // An observer with a handler set is left out of the post, while the plain observer is called.
  observe(first, "win", nullptr)->setHandler(7);
  observe(second, "win", nullptr);
  center->postNotification("win");
  EXPECT_TRUE(first.received.empty());
  EXPECT_EQ(second.received.size(), 1u);
}

TEST_F(NotificationCenterTest, ObserversChangedByACallbackDoNotDisturbThePost) {
  observe(first, "win", nullptr);
  observe(second, "win", nullptr);
  // The first callback removes the second observer and adds a third one:
  // the post still reaches the second (kept alive) and not the newcomer.
  Listener third;
  // Changes made inside the callback affect only later posts: the second post reaches third and no
  // longer reaches second.
  first.onCall = [&] {
    center->removeObserver(&second, "win");
    observe(third, "win", nullptr);
  };
  center->postNotification("win");
  EXPECT_EQ(first.received.size(), 1u);
  EXPECT_EQ(second.received.size(), 1u);
  EXPECT_TRUE(third.received.empty());

  first.onCall = nullptr;
  center->postNotification("win");
  EXPECT_EQ(second.received.size(), 1u);
  EXPECT_EQ(third.received.size(), 1u);
  center->removeObserver(&third, "win");
}

}  // namespace
}  // namespace kite
