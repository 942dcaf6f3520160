#include "2d/ProtectedNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/NodeTestSupport.h"

namespace protected_node_test {

using Journal = std::vector<std::string>;
using node_test_support::JournalNode;

// A protected node that notes its own drawing.
class JournalProtectedNode : public kite::ProtectedNode {
 public:
  explicit JournalProtectedNode(Journal* journal) : _journal(journal) { init(); }
  void draw(kite::Renderer*, const kite::Mat4&, uint32_t) override { _journal->push_back("self:draw"); }

 private:
  Journal* _journal;
};

class ProtectedNodeTest : public node_test_support::NodeFixture {
 protected:
  void SetUp() override {
    NodeFixture::SetUp();
    node = new JournalProtectedNode(&journal);
  }
  void TearDown() override {
    if (node->isRunning()) node->onExit();
    node->release();
    NodeFixture::TearDown();
  }

  void visitAll(kite::Node* root) { root->visit(director->getRenderer(), kite::Mat4::IDENTITY, 0); }
  Journal draws() {
    journal.clear();
    node->visit(director->getRenderer(), kite::Mat4::IDENTITY, 0);
    return journal;
  }
  void run() {
    node->onEnter();
    node->onEnterTransitionDidFinish();
  }

  Journal journal;
  JournalProtectedNode* node = nullptr;
};

TEST_F(ProtectedNodeTest, VisitInterleavesBothListsByZOrder) {
  const struct {
    int ordinaryZ;
    int protectedZ;
    Journal expected;
  } cases[] = {
      {-1, -1, {"child:draw", "inner:draw", "self:draw"}},
      {-1, 0, {"child:draw", "self:draw", "inner:draw"}},
      {0, -1, {"inner:draw", "self:draw", "child:draw"}},
      {0, 0, {"self:draw", "inner:draw", "child:draw"}},
      {-3, 2, {"child:draw", "self:draw", "inner:draw"}},
      {5, 1, {"self:draw", "inner:draw", "child:draw"}},
      {1, 5, {"self:draw", "inner:draw", "child:draw"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("ordinary z " + std::to_string(c.ordinaryZ) + ", protected z " + std::to_string(c.protectedZ));
    Journal notes;
    node->removeAllChildren();
    node->removeAllProtectedChildren();
    node->addChild(JournalNode::create(&journal, "child"), c.ordinaryZ);
    node->addProtectedChild(JournalNode::create(&journal, "inner"), c.protectedZ);
    EXPECT_EQ(draws(), c.expected);
  }
}

TEST_F(ProtectedNodeTest, EqualZDrawsInOrderOfArrivalOrLastReorder) {
  JournalNode* a = JournalNode::create(&journal, "a");
  JournalNode* b = JournalNode::create(&journal, "b");
  JournalNode* c = JournalNode::create(&journal, "c");
  node->addProtectedChild(a, 1);
  node->addProtectedChild(b, 1);
  node->addChild(JournalNode::create(&journal, "ordinary"), 1);  // shares the arrival counter
  node->addProtectedChild(c, 1, 7);
  EXPECT_EQ(draws(), (Journal{"self:draw", "a:draw", "b:draw", "c:draw", "ordinary:draw"}));

  node->reorderProtectedChild(a, 1);
  EXPECT_EQ(draws(), (Journal{"self:draw", "b:draw", "c:draw", "a:draw", "ordinary:draw"}));
  EXPECT_EQ(node->getProtectedChildByTag(7), c);
  EXPECT_EQ(node->getProtectedChildByTag(8), nullptr);
  EXPECT_EQ(node->getChildrenCount(), 1);  // protected children stay out of the ordinary list
}

TEST_F(ProtectedNodeTest, ChildrenEnterAndLeaveWithTheNode) {
  JournalNode* early = JournalNode::create(&journal, "early");
  node->addProtectedChild(early);
  EXPECT_TRUE(journal.empty());  // a stopped node enters nobody
  run();
  EXPECT_EQ(journal, (Journal{"early:enter", "early:entered"}));

  journal.clear();
  JournalNode* late = JournalNode::create(&journal, "late");
  node->addProtectedChild(late, 0, 3);
  EXPECT_EQ(journal, (Journal{"late:enter", "late:entered"}));
  EXPECT_EQ(late->getParent(), node);

  journal.clear();
  node->removeProtectedChild(JournalNode::create(&journal, "stranger"), true);  // not ours: nothing
  EXPECT_TRUE(journal.empty());

  const unsigned int held = late->getReferenceCount();
  node->removeProtectedChildByTag(3, true);
  EXPECT_EQ(journal, (Journal{"late:exiting", "late:exit", "late:cleanup"}));
  EXPECT_EQ(late->getParent(), nullptr);
  EXPECT_EQ(late->getReferenceCount(), held - 1);  // still in the autorelease pool

  journal.clear();
  node->onExitTransitionDidStart();
  node->onExit();
  node->cleanup();
  EXPECT_EQ(journal, (Journal{"early:exiting", "early:exit", "early:cleanup"}));
}

TEST_F(ProtectedNodeTest, ProtectedChildrenFollowColourAndOpacityWithoutCascading) {
  JournalNode* inner = JournalNode::create(&journal, "inner");
  JournalNode* child = JournalNode::create(&journal, "child");
  node->addProtectedChild(inner);
  node->addChild(child);
  ASSERT_FALSE(node->isCascadeOpacityEnabled());

  node->updateDisplayedOpacity(128);  // 255 * 128 / 255
  EXPECT_EQ(inner->getDisplayedOpacity(), 128);
  EXPECT_EQ(child->getDisplayedOpacity(), 255);

  node->setColor(kite::Color3B(200, 100, 50));
  node->updateDisplayedColor(kite::Color3B(128, 255, 0));
  EXPECT_EQ(inner->getDisplayedColor(), kite::Color3B(100, 100, 0));
  EXPECT_EQ(child->getDisplayedColor(), kite::Color3B::WHITE);

  // Turning cascading on and off again resets both lists.
  node->setCascadeColorEnabled(true);
  node->setCascadeColorEnabled(false);
  EXPECT_EQ(inner->getDisplayedColor(), kite::Color3B::WHITE);
}

// Counts the opacity updates it receives.
class CountingNode : public kite::Node {
 public:
  static CountingNode* make() {
    auto* counted = new CountingNode();
    counted->autorelease();
    counted->setCascadeOpacityEnabled(true);
    return counted;
  }
  void updateDisplayedOpacity(GLubyte parentOpacity) override {
    ++updates;
    Node::updateDisplayedOpacity(parentOpacity);
  }
  void updateDisplayedColor(const kite::Color3B& parentColor) override {
    ++colorUpdates;
    Node::updateDisplayedColor(parentColor);
  }
  int updates = 0;
  int colorUpdates = 0;
};

// The node (not cascading, 100) holds a protected node that cascades and
// keeps the 100, which holds a chain. Filling the held node with children
// gives the chain's head the kept values once an addition, and walks nothing
// below it until a value there is read.
TEST_F(ProtectedNodeTest, ChildrenAddedUnderAHeldNodeCostOneUpdateOfWhatItHoldsEach) {
  constexpr int kChildren = 200;
  constexpr int kDepth = 100;
  kite::ProtectedNode* held = kite::ProtectedNode::create();
  held->setCascadeOpacityEnabled(true);
  node->addProtectedChild(held);
  node->setOpacity(100);
  std::vector<CountingNode*> chain{CountingNode::make()};
  held->addProtectedChild(chain.back());
  for (int i = 1; i < kDepth; ++i) {
    chain.push_back(CountingNode::make());
    chain[chain.size() - 2]->addChild(chain.back());
  }
  visitAll(held);
  for (CountingNode* link : chain) link->updates = 0;
  for (int i = 0; i < kChildren; ++i) held->addChild(kite::Node::create());
  EXPECT_EQ(chain[0]->updates, kChildren);
  for (size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(chain[i]->updates, 0) << i;
  EXPECT_EQ(chain.back()->getDisplayedOpacity(), 100);
  int below = 0;
  for (size_t i = 1; i < chain.size(); ++i) below += chain[i]->updates;
  EXPECT_LE(below, kDepth);
}

// Protected children added one after another take the holder's values once
// between them, when the first is read: each addition only marks them owed,
// whether the holder takes its values from its parent or keeps what its own
// holder passed it.
TEST_F(ProtectedNodeTest, AddingProtectedChildrenGivesEachItsValuesOnce) {
  constexpr int kChildren = 2000;
  kite::ProtectedNode* plain = kite::ProtectedNode::create();
  kite::ProtectedNode* held = kite::ProtectedNode::create();
  node->addChild(plain);
  node->addProtectedChild(held);
  node->setCascadeOpacityEnabled(true);
  node->setOpacity(100);
  for (kite::ProtectedNode* holder : {plain, held}) {
    holder->setCascadeOpacityEnabled(true);
    holder->setCascadeColorEnabled(true);
    holder->setColor(kite::Color3B(200, 100, 50));
    std::vector<CountingNode*> added;
    for (int i = 0; i < kChildren; ++i) {
      added.push_back(CountingNode::make());
      added.back()->updates = 0;
      holder->addProtectedChild(added.back());
    }
    EXPECT_EQ(added.front()->getDisplayedOpacity(), 100);
    EXPECT_EQ(added.back()->getDisplayedColor(), kite::Color3B(200, 100, 50));
    int updates = 0;
    for (CountingNode* child : added) updates += child->updates;
    EXPECT_EQ(updates, kChildren);

    // A change after the adds still reaches every one of them.
    holder->setOpacity(51);
    EXPECT_EQ(added.front()->getDisplayedOpacity(), holder->getDisplayedOpacity());
  }
}

// A holder whose held children were marked owed (a protected child added)
// and are then given a value at once settles that value's mark: the next
// read or frame gives them no update of it again, which would cost one each
// and, past a cascade switched off, undo the white or 255 they were given.
TEST_F(ProtectedNodeTest, AnEagerPassToHeldChildrenSettlesWhatTheyWereOwed) {
  const kite::Color3B kept(200, 100, 50);
  const kite::Color3B set(10, 20, 30);
  enum Settles { OPACITY = 1, COLOUR = 2 };
  const struct {
    const char* pass;
    std::function<void(kite::ProtectedNode*)> give;
    int settles;
    GLubyte opacity;
    kite::Color3B color;
  } cases[] = {
      {"its opacity set", [](kite::ProtectedNode* h) { h->setOpacity(50); }, OPACITY, 50, kept},
      {"its colour set", [&](kite::ProtectedNode* h) { h->setColor(set); }, COLOUR, 100, set},
      {"opacity cascade off", [](kite::ProtectedNode* h) { h->setCascadeOpacityEnabled(false); }, OPACITY, 255, kept},
      {"colour cascade off", [](kite::ProtectedNode* h) { h->setCascadeColorEnabled(false); }, COLOUR, 100,
       kite::Color3B::WHITE},
      // A holder keeping what its own holder passed gives it again to all
      // it holds when a plain child comes.
      {"a plain child added", [](kite::ProtectedNode* h) { h->addChild(kite::Node::create()); }, OPACITY | COLOUR,
       100, kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass);
    kite::ProtectedNode* holder = kite::ProtectedNode::create();
    holder->setCascadeOpacityEnabled(true);
    holder->setCascadeColorEnabled(true);
    node->addProtectedChild(holder);
    // Passed on to the holder, which keeps them: the node does not cascade.
    node->setOpacity(100);
    node->setColor(kept);
    CountingNode* first = CountingNode::make();
    first->setCascadeColorEnabled(true);
    holder->addProtectedChild(first);
    ASSERT_EQ(first->getDisplayedOpacity(), 100);
    CountingNode* second = CountingNode::make();
    second->setCascadeColorEnabled(true);
    holder->addProtectedChild(second);  // marks both owed
    c.give(holder);
    for (CountingNode* held : {first, second}) held->updates = held->colorUpdates = 0;
    visitAll(node);
    for (CountingNode* held : {first, second}) {
      EXPECT_EQ(held->getDisplayedOpacity(), c.opacity);
      EXPECT_EQ(held->getDisplayedColor(), c.color);
      if (c.settles & OPACITY) {
        EXPECT_EQ(held->updates, 0);
      }
      if (c.settles & COLOUR) {
        EXPECT_EQ(held->colorUpdates, 0);
      }
    }
    node->removeProtectedChild(holder, true);
  }
}

}  // namespace protected_node_test
