// Nodes made while a load is open are prepared before it closes, drawing
// from it: what they would build at their first frames counts like the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "NodeTestSupport.h"

using kite::LoadAllowance;
using kite::Node;
using Kind = LoadAllowance::Kind;

namespace {

// Draws `cost` letters when prepared, and makes a child node then if asked.
class PreparingNode : public Node {
 public:
  static PreparingNode* make(std::vector<std::string>* log, const std::string& name, uint64_t cost = 1,
                             bool makesChild = false) {
    auto* node = new PreparingNode();
    node->_log = log;
    node->_name = name;
    node->_cost = cost;
    node->_makesChild = makesChild;
    node->autorelease();
    return node;
  }
  void prepareInLoad() override {
    if (!LoadAllowance::draw(Kind::LETTERS, _cost)) return;
    _log->push_back(_name);
    if (_makesChild) addChild(make(_log, _name + "/child"));
  }

 private:
  std::vector<std::string>* _log = nullptr;
  std::string _name;
  uint64_t _cost = 1;
  bool _makesChild = false;
};

}  // namespace

// A node makes the director: the fixture ends it.
class LoadPreparedNodesTest : public node_test_support::NodeFixture {};

TEST_F(LoadPreparedNodesTest, EveryLiveNodeIsPreparedOnceBeforeTheLoadCloses) {
  std::vector<std::string> prepared;
  Node* kept = nullptr;
  {
    LoadAllowance::Scope top("tree.ksb");
    kept = PreparingNode::make(&prepared, "root", 1, true);
    kept->retain();
    auto* gone = new PreparingNode();  // made and released inside the load
    gone->release();
    kept->addChild(PreparingNode::make(&prepared, "second"));
    EXPECT_TRUE(top.prepareNodes());
    EXPECT_EQ(LoadAllowance::drawn(Kind::LETTERS), 3u);
    // Made after the first preparation: prepared when the scope closes.
    kept->addChild(PreparingNode::make(&prepared, "late"));
  }
  EXPECT_EQ(prepared, (std::vector<std::string>{"root", "second", "root/child", "late"}));
  kept->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  // Outside any load nothing is prepared.
  prepared.clear();
  PreparingNode::make(&prepared, "loose");
  EXPECT_TRUE(prepared.empty());
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(LoadPreparedNodesTest, APreparationPastTheBudgetRefusesTheLoadAndStopsTheRest) {
  std::vector<std::string> prepared;
  LoadAllowance::Scope top("big.ksb");
  PreparingNode::make(&prepared, "fits", 1);
  PreparingNode::make(&prepared, "passes", LoadAllowance::budget(Kind::LETTERS));
  PreparingNode::make(&prepared, "after", 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(top.prepareNodes());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(prepared, std::vector<std::string>{"fits"});
  EXPECT_NE(log.find("big.ksb refused: big.ksb passes the load's budget of 262144 letters"), std::string::npos)
      << log;
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}
