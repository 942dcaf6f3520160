// Cascaded colour and opacity: the displayed values are exact whenever they
// are read or drawn, and a frame or an attachment costs work in proportion
// to the nodes it touches, not to their depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "NodeTestSupport.h"
#include "base/Director.h"
#include "base/Node.h"

namespace node_color_test {

using kite::Color3B;
using kite::Mat4;
using kite::Node;

// Counts the cascade updates it receives and keeps what it drew with, read
// from the fields as drawing subclasses read them.
class ProbeNode : public Node {
 public:
  static ProbeNode* make(GLubyte opacity, Color3B color = Color3B::WHITE) {
    auto* node = new ProbeNode();
    node->autorelease();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    node->setOpacity(opacity);
    node->setColor(color);
    return node;
  }
  void updateDisplayedOpacity(GLubyte parentOpacity) override {
    ++updates;
    Node::updateDisplayedOpacity(parentOpacity);
  }
  void draw(kite::Renderer*, const Mat4&, uint32_t) override {
    drawnOpacity = _displayedOpacity;
    drawnColor = _displayedColor;
  }
  int updates = 0;
  int drawnOpacity = -1;
  Color3B drawnColor = Color3B::BLACK;
};

class NodeColorTest : public node_test_support::NodeFixture {
 protected:
  void visit(Node* root) { root->visit(director->getRenderer(), Mat4::IDENTITY, 0); }
};

// root > a > b > leaf, every node cascading; `spare` stands apart.
struct Tree {
  ProbeNode* root = ProbeNode::make(255);
  ProbeNode* a = ProbeNode::make(255);
  ProbeNode* b = ProbeNode::make(255);
  ProbeNode* leaf = ProbeNode::make(200);
  ProbeNode* spare = ProbeNode::make(64, Color3B(255, 0, 255));
  Tree() {
    root->addChild(a);
    a->addChild(b);
    b->addChild(leaf);
  }
  std::array<ProbeNode*, 4> chain() const { return {root, a, b, leaf}; }
};

TEST_F(NodeColorTest, DisplayedValuesAreExactAtEveryRead) {
  const Color3B orange(255, 128, 0);
  struct Case {
    const char* what;
    std::function<void(Tree&)> act;
    std::array<int, 4> opacities;  // root, a, b, leaf
    Color3B leafColor;
  } cases[] = {
      {"set deep, then shallow", [](Tree& t) { t.leaf->setOpacity(100), t.root->setOpacity(128); },
       {128, 128, 128, 50}, Color3B::WHITE},
      {"set shallow, then deep", [](Tree& t) { t.root->setOpacity(128), t.b->setOpacity(128); },
       {128, 128, 64, 50}, Color3B::WHITE},
      {"shallow read between two deep changes",
       [&](Tree& t) {
         t.root->setColor(orange);
         EXPECT_EQ(t.b->getDisplayedColor(), orange);
         t.a->setColor(Color3B(128, 255, 255));
         t.root->setOpacity(128);
       },
       {128, 128, 128, 100}, Color3B(128, 128, 0)},
      {"moved under a node that does not cascade, values owed before the move",
       [](Tree& t) {
         t.root->setOpacity(128);
         t.spare->setCascadeOpacityEnabled(false);
         t.spare->setCascadeColorEnabled(false);
         t.b->retain();
         t.b->removeFromParent();
         t.spare->addChild(t.b);
         t.b->release();
       },
       {128, 128, 128, 100}, Color3B::WHITE},
      {"moved under a cascading node",
       [](Tree& t) {
         t.b->retain();
         t.b->removeFromParent();
         t.spare->addChild(t.b);
         t.b->release();
       },
       {255, 255, 64, 50}, Color3B(255, 0, 255)},
      {"read alone, then added under a node that starts cascading later",
       [](Tree& t) {
         t.leaf->retain();
         t.leaf->removeFromParent();
         EXPECT_EQ(t.leaf->getDisplayedOpacity(), 200);
         t.spare->setCascadeOpacityEnabled(false);
         t.spare->addChild(t.leaf);
         t.spare->setCascadeOpacityEnabled(true);
         t.leaf->release();
       },
       {255, 255, 255, 50}, Color3B(255, 0, 255)},
      {"cascade switched off and on again",
       [](Tree& t) {
         t.root->setOpacity(128);
         t.a->setOpacity(128);
         t.a->setCascadeOpacityEnabled(false);
         EXPECT_EQ(t.leaf->getDisplayedOpacity(), 200);
         t.a->setCascadeOpacityEnabled(true);
       },
       {128, 64, 64, 50}, Color3B::WHITE},
      {"colour cascade off keeps the node's own displayed colour",
       [&](Tree& t) {
         t.root->setColor(orange);
         t.a->setCascadeColorEnabled(false);
         EXPECT_EQ(t.a->getDisplayedColor(), orange);
       },
       {255, 255, 255, 200}, Color3B::WHITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    c.act(tree);
    // Deepest first, then shallowest first: the order of reads must not matter.
    const auto chain = tree.chain();
    for (int i = 3; i >= 0; --i) EXPECT_EQ(chain[i]->getDisplayedOpacity(), c.opacities[i]) << "node " << i;
    EXPECT_EQ(tree.leaf->getDisplayedColor(), c.leafColor);
    Tree again;
    c.act(again);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again.chain()[i]->getDisplayedOpacity(), c.opacities[i]) << "node " << i;
  }
}

// Nothing reads the values before the visit: drawing nodes must still see
// them when they draw.
TEST_F(NodeColorTest, AVisitDrawsWithValuesNobodyReadBefore) {
  Tree tree;
  visit(tree.root);
  tree.root->setOpacity(128);
  tree.a->setColor(Color3B(255, 128, 0));
  tree.root->setColor(Color3B(128, 255, 255));
  visit(tree.root);
  EXPECT_EQ(tree.leaf->drawnOpacity, 100);
  EXPECT_EQ(tree.leaf->drawnColor, Color3B(128, 128, 0));
}

// A chain of cascading nodes, each with `leaves` cascading leaves.
struct Chain {
  std::vector<ProbeNode*> links;
  std::vector<ProbeNode*> all;
  Chain(int depth, int leaves) {
    for (int i = 0; i < depth; ++i) {
      links.push_back(ProbeNode::make(254));
      all.push_back(links.back());
      for (int j = 0; j < leaves; ++j) {
        all.push_back(ProbeNode::make(200));
        links.back()->addChild(all.back());
      }
    }
  }
  void resetCounts() {
    for (ProbeNode* node : all) node->updates = 0;
  }
  int totalUpdates() const {
    int total = 0;
    for (ProbeNode* node : all) total += node->updates;
    return total;
  }
  int mostUpdates() const {
    int most = 0;
    for (ProbeNode* node : all) most = std::max(most, node->updates);
    return most;
  }
};

TEST_F(NodeColorTest, AttachingAChainBottomUpCostsItsSize) {
  constexpr int kDepth = 300;
  Chain chain(kDepth, 4);
  chain.resetCounts();
  for (int i = kDepth - 1; i > 0; --i) chain.links[i - 1]->addChild(chain.links[i]);
  EXPECT_LE(chain.totalUpdates(), 2 * static_cast<int>(chain.all.size()));
  // 254 x 254 / 255 = 253, then 252, ...: each link takes one off.
  EXPECT_EQ(chain.links[100]->getDisplayedOpacity(), 254 - 100);
  EXPECT_EQ(chain.links[100]->getChildren().at(0)->getDisplayedOpacity(), 200 * (254 - 100) / 255);
}

// A frame that tweens every link of a deep chain, in either order, then
// draws it: each node gets a bounded number of updates, and draws right.
TEST_F(NodeColorTest, AFrameTweeningADeepChainUpdatesEachNodeABoundedNumberOfTimes) {
  constexpr int kDepth = 300;
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top down" : "bottom up");
    Chain chain(kDepth, 4);
    for (int i = 1; i < kDepth; ++i) chain.links[i - 1]->addChild(chain.links[i]);
    visit(chain.links[0]);
    for (int frame = 0; frame < 2; ++frame) {
      chain.resetCounts();
      for (int i = 0; i < kDepth; ++i) chain.links[topDown ? i : kDepth - 1 - i]->setOpacity(GLubyte(255 - frame));
      visit(chain.links[0]);
      EXPECT_LE(chain.mostUpdates(), 4);
    }
    // 254 all the way down: 254 x 254 / 255 = 253, and one less each link.
    auto* leaf = static_cast<ProbeNode*>(chain.links[100]->getChildren().at(0));
    EXPECT_EQ(leaf->drawnOpacity, 200 * (254 - 100) / 255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200 * (254 - 100) / 255);
  }
}

}  // namespace node_color_test
