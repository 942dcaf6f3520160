// Scene-graph listeners and their nodes: pausing and resuming with the node,
// removal with the node, and the drawing order of a running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventDispatcherTestSupport.h"
#include "base/Node.h"
#include "base/Scene.h"

namespace event_dispatcher_node_test {

using event_dispatcher_test_support::Journal;
using event_dispatcher_test_support::noting;
using kite::EventCustom;
using kite::EventListenerCustom;
using kite::Node;

// Each test gets the director's dispatcher, switched on by hand, and a journal that listeners fill
// during send.
class EventDispatcherNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = kite::Director::getInstance();
    dispatcher = director->getEventDispatcher();
    // Without a GL view the dispatcher stays off.
    dispatcher->setEnabled(true);
  }

  void TearDown() override {
    // Drains what the test autoreleased outside any frame, then ends and purges the director if
    // one is left.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (kite::Director::getInstanceIfExists() != nullptr) {
      director->end();
      director->mainLoop();
    }
  }

  // Dispatches one "ping" at once and returns only what listeners noted during that dispatch.
  Journal send() {
    journal.clear();
    EventCustom event("ping");
    dispatcher->dispatchEvent(&event);
    return journal;
  }

  // A listener on the node that notes the name and checks the event's target.
  EventListenerCustom* listenOn(Node* node, const std::string& name) {
    // Also checks that the dispatcher reports the node as the current target while this listener
    // runs.
    auto* listener = EventListenerCustom::create("ping", [this, node, name](EventCustom* event) {
      EXPECT_EQ(event->getCurrentTarget(), node);
      journal.push_back(name);
    });
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
  }

  kite::Director* director = nullptr;
  kite::EventDispatcher* dispatcher = nullptr;
  Journal journal;
};

TEST_F(EventDispatcherNodeTest, ListenerOfANodeHearsOnlyWhileTheNodeRuns) {
  Node* node = Node::create();
  EventListenerCustom* listener = listenOn(node, "node");
  EXPECT_TRUE(listener->isRegistered());
  EXPECT_TRUE(listener->isPaused()) << "the node is not running";
  EXPECT_TRUE(send().empty());

  // onEnter is called directly, with no scene, to make the node running.
  node->onEnter();
  EXPECT_EQ(send(), (Journal{"node"}));
  node->pause();
  EXPECT_TRUE(send().empty());
  node->resume();
  EXPECT_EQ(send(), (Journal{"node"}));
  node->onExit();
  EXPECT_TRUE(send().empty());

  // Registered on a running node, a listener is resumed at once.
  node->onEnter();
  EventListenerCustom* late = listenOn(node, "late");
  EXPECT_FALSE(late->isPaused());
  node->onExit();
}

TEST_F(EventDispatcherNodeTest, DestroyedNodeTakesItsListenersAlong) {
  Node* parent = Node::create();
  // The parent and the listener are retained so they outlive the pool clear and the listener's
  // count can be read once the dispatcher lets go: 1 is the test's own reference.
  parent->retain();
  Node* child = Node::create();
  parent->addChild(child);
  EventListenerCustom* listener = listenOn(child, "child");
  listener->retain();
  parent->onEnter();
  EXPECT_EQ(send(), (Journal{"child"}));

  parent->removeChild(child, true);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();  // the child's last reference
  EXPECT_FALSE(listener->isRegistered());
  EXPECT_EQ(listener->getAssociatedNode(), nullptr);
  EXPECT_EQ(listener->getReferenceCount(), 1u) << "the dispatcher let it go";
  EXPECT_TRUE(send().empty());
  listener->release();
  parent->onExit();
  parent->release();
}

TEST_F(EventDispatcherNodeTest, NodeDestroyedWhileItsListenerWaitsToBeAddedTakesItAlong) {
  auto* pending = noting(&journal, "pending");
  pending->retain();
  // Registers pending during a dispatch, so it only waits to be added, then destroys its node
  // before that dispatch ends.
  auto* adder = EventListenerCustom::create("ping", [this, pending](EventCustom*) {
    Node* node = Node::create();
    node->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(pending, node);
    node->onEnter();
    node->onExit();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    node->release();  // destroyed before the dispatch ends
  });
  dispatcher->addEventListenerWithFixedPriority(adder, 1);
  send();
  // The adder is removed so that only pending could answer a later send.
  dispatcher->removeEventListener(adder);

  EXPECT_FALSE(pending->isRegistered());
  EXPECT_EQ(pending->getAssociatedNode(), nullptr);
  EXPECT_EQ(pending->getReferenceCount(), 1u);
  EXPECT_TRUE(send().empty());
  pending->release();
}

TEST_F(EventDispatcherNodeTest, TargetOperationsReachDescendantsOnlyWhenRecursive) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  listenOn(parent, "parent");
  listenOn(child, "child");

  // Without the recursive flag only the parent's listener resumes; with it the child's does too,
  // and the same holds for pause and remove.
  dispatcher->resumeEventListenersForTarget(parent);
  EXPECT_EQ(send(), (Journal{"parent"}));
  dispatcher->resumeEventListenersForTarget(parent, true);
  EXPECT_EQ(send().size(), 2u);
  dispatcher->pauseEventListenersForTarget(parent, true);
  EXPECT_TRUE(send().empty());
  dispatcher->resumeEventListenersForTarget(parent, true);

  dispatcher->removeEventListenersForTarget(parent);
  EXPECT_EQ(send(), (Journal{"child"}));
  dispatcher->removeEventListenersForTarget(parent, true);
  EXPECT_TRUE(send().empty());
}

TEST_F(EventDispatcherNodeTest, NodeDrawnOnTopHearsFirstBetweenTheFixedPriorities) {
  kite::Scene* scene = kite::Scene::create();
  Node* parent = Node::create();
  Node* below = Node::create();
  Node* above = Node::create();
  scene->addChild(parent);
  parent->addChild(below, -1);
  parent->addChild(above, 1);

  // -5 is heard before and 3 after all the scene-graph listeners in every send of this test.
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "-5"), -5);
  dispatcher->addEventListenerWithFixedPriority(noting(&journal, "3"), 3);
  listenOn(below, "below");
  listenOn(parent, "parent");
  listenOn(above, "above");

  // No running scene yet: registration order.
  dispatcher->resumeEventListenersForTarget(parent, true);
  EXPECT_EQ(send(), (Journal{"-5", "below", "parent", "above", "3"}));

  // One loop makes the scene run and draws it, which sets the order its scene-graph listeners are
  // heard in.
  director->runWithScene(scene);
  director->mainLoop();
  ASSERT_EQ(director->getRunningScene(), scene);
  // Drawn: below, parent, above; heard the other way round.
  EXPECT_EQ(send(), (Journal{"-5", "above", "parent", "below", "3"}));

  // A global z of 10 draws below last of the three, so it is heard first.
  below->setGlobalZOrder(10);
  EXPECT_EQ(send(), (Journal{"-5", "below", "above", "parent", "3"}));
  below->setGlobalZOrder(0);
  // Once redrawn, the parent comes before its non-negative children and above (1) before below
  // (2), so the heard order is below, above, parent.
  below->setLocalZOrder(2);  // the parent re-sorts its children when drawn
  director->mainLoop();
  EXPECT_EQ(send(), (Journal{"-5", "below", "above", "parent", "3"}));
}

}  // namespace event_dispatcher_node_test
