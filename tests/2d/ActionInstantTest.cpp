#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "2d/ActionInstant.h"
#include "ActionTestSupport.h"

namespace action_instant_test {

using kite::Action;
using kite::CallFunc;
using kite::Node;

class ActionInstantTest : public action_test_support::ActionFixture {
 protected:
  // A running parent with one child whose actions go to the fixture's manager.
  void SetUp() override {
    ActionFixture::SetUp();
    node->setActionManager(manager);
    parent->addChild(node);
    parent->onEnter();
  }
  void TearDown() override {
    parent->onExit();
    parent->cleanup();
    node->cleanup();
    ActionFixture::TearDown();
  }

  bool hasActions(Node* target) { return manager->getActionByTag(Action::INVALID_TAG, target) != nullptr; }

  Node* parent = Node::create();
  Node* node = Node::create();
  int calls = 0;
  std::function<void()> count = [this] { ++calls; };
};

TEST_F(ActionInstantTest, CallFuncRunOnANodeCallsOnceInTheNextPass) {
  node->runAction(CallFunc::create(count));
  EXPECT_EQ(calls, 0);
  step(0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(hasActions(node));
  steps({0.1f, 0.1f});
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionInstantTest, ShowAndHideSetVisibility) {
  node->runAction(kite::Hide::create());
  step(0.0f);
  EXPECT_FALSE(node->isVisible());
  node->runAction(kite::Show::create());
  step(0.0f);
  EXPECT_TRUE(node->isVisible());
}

// Copies and reverses do the work the table of instant actions gives them.
TEST_F(ActionInstantTest, ClonesAndReverses) {
  struct Case {
    const char* name;
    kite::ActionInstant* action;
    const std::type_info& cloneClass;
    const std::type_info& reverseClass;
  };
  const Case cases[] = {
      {"Show", kite::Show::create(), typeid(kite::Show), typeid(kite::Hide)},
      {"Hide", kite::Hide::create(), typeid(kite::Hide), typeid(kite::Show)},
      {"RemoveSelf", kite::RemoveSelf::create(false), typeid(kite::RemoveSelf), typeid(kite::RemoveSelf)},
      {"CallFunc", CallFunc::create(count), typeid(CallFunc), typeid(CallFunc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Action* copy = c.action->clone();
    Action* reversed = c.action->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*copy), c.cloneClass);
    EXPECT_EQ(typeid(*reversed), c.reverseClass);
  }

  // The reverse of a Hide shows; the copies of a callback call the same function.
  node->setVisible(false);
  node->runAction(kite::Hide::create()->reverse());
  node->runAction(CallFunc::create(count)->reverse());
  node->runAction(CallFunc::create(count)->clone());
  step(0.0f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(calls, 2);

  // The reverse of a removal keeps its flag: no cleanup, the actions stay.
  node->runAction(kite::RemoveSelf::create(false)->reverse());
  node->runAction(kite::DelayTime::create(1.0f));
  step(0.0f);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_TRUE(hasActions(node));
}

TEST_F(ActionInstantTest, EmptyCallFuncDoesNothing) {
  node->runAction(CallFunc::create(nullptr));
  step(0.0f);
  EXPECT_FALSE(hasActions(node));
}

TEST_F(ActionInstantTest, FadeOutThenRemoveSelfEndsTheNodesActions) {
  node->runAction(kite::Sequence::create(kite::FadeOut::create(1.0f), kite::RemoveSelf::create(true), nullptr));
  node->runAction(kite::DelayTime::create(5.0f));
  steps({0.0f, 0.5f});
  EXPECT_EQ(node->getParent(), parent);
  step(0.5f);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_FALSE(hasActions(node));  // the delay went with the cleanup
}

// Without cleanup the node keeps its actions, paused by its exit, and they
// go on when it enters again.
TEST_F(ActionInstantTest, RemoveSelfWithoutCleanupPausesTheActionsUntilReentry) {
  const kite::Vec2 delta(100.0f, 0.0f);
  node->runAction(kite::Sequence::create(kite::RemoveSelf::create(false), kite::MoveBy::create(1.0f, delta), nullptr));
  steps({0.0f, 0.5f});
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getPositionX(), 0.0f);
  EXPECT_TRUE(hasActions(node));

  parent->addChild(node);
  steps({0.5f, 0.5f});
  EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
  EXPECT_FALSE(hasActions(node));
}

TEST_F(ActionInstantTest, CallFuncAtTheHeadOfASequenceRunsInItsFirstUpdate) {
  node->runAction(kite::Sequence::create(CallFunc::create(count), kite::DelayTime::create(1.0f), nullptr));
  step(0.0f);
  EXPECT_EQ(calls, 1);
  steps({0.5f, 0.6f});
  EXPECT_EQ(calls, 1);
}

// A spawn of two instant parts updates both in each of its two steps.
TEST_F(ActionInstantTest, SpawnOfTwoInstantPartsRunsEachTwice) {
  node->runAction(kite::Spawn::createWithTwoActions(CallFunc::create(count), CallFunc::create(count)));
  steps({0.0f, 0.1f, 0.1f});
  EXPECT_EQ(calls, 4);
}

}  // namespace action_instant_test
