// The behaviour-tree framework with recording leaves: sequences, priority
// selectors switching branches, the leaf life cycle, preconditions, and the
// factory's refusal of a seventeenth child.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ZQBevTreeNodeFactory.h"
#include "ZQBevTreeNodeTerminal.h"

namespace bev_tree_test {

// NamedPrecondition casts the input back to this type, so every tree in these tests must be ticked
// with an Input.
struct Input : ZQBevTreeInputData {
  // Which leaves' preconditions pass.
  std::vector<std::string> allowed;
};
struct Output : ZQBevTreeOutputData {};

// Shared by all leaves so one log shows the order of enter, execute and exit across nodes. The
// alive count goes up in the leaf's constructor and down in its destructor, and TearDown requires
// it to end at zero.
std::vector<std::string> g_log;
int g_leavesAlive = 0;

// Logs enter, execute and exit; execute answers scripted results, then its
// last one forever.
class RecordingLeaf : public ZQBevTreeNodeTerminal {
 public:
  RecordingLeaf(ZQBevTreeNode* parent, ZQBevTreePrecondition* precondition)
      : ZQBevTreeNodeTerminal(parent, precondition) {
    ++g_leavesAlive;
  }
  ~RecordingLeaf() override { --g_leavesAlive; }

  // execute answers the front result and pops it only while more than one remains, so {Executing,
  // Finished} answers Executing, then Finished for good.
  std::deque<int> results{kBevTreeFinished};
  // execute marks the leaf finished itself while answering 0.
  bool finishItself = false;

 protected:
  void enter(const ZQBevTreeInputData&) override { g_log.push_back(getName() + ":enter"); }
  int execute(const ZQBevTreeInputData&, ZQBevTreeOutputData&) override {
    g_log.push_back(getName() + ":execute");
    if (finishItself) _status = Finish;
    const int result = results.front();
    if (results.size() > 1) results.pop_front();
    return result;
  }
  void exit(const ZQBevTreeInputData&, int result) override {
    g_log.push_back(getName() + ":exit(" + std::to_string(result) + ")");
  }
};

// Passes when the input allows the given name; counts its deletions.
class NamedPrecondition : public ZQBevTreePrecondition {
 public:
  // _deleted is optional. When it is given, the destructor bumps it, which lets tests count how
  // often the tree deletes a precondition.
  NamedPrecondition(std::string name, int* deleted = nullptr) : _name(std::move(name)), _deleted(deleted) {}
  ~NamedPrecondition() override {
    if (_deleted != nullptr) ++*_deleted;
  }
  bool evaluate(const ZQBevTreeInputData& input) override {
    for (const auto& name : static_cast<const Input&>(input).allowed)
      if (name == _name) return true;
    return false;
  }

 private:
  std::string _name;
  int* _deleted;
};

class BevTreeTest : public ::testing::Test {
 protected:
  // g_log is global, so each test starts it empty.
  void SetUp() override { g_log.clear(); }
  void TearDown() override { EXPECT_EQ(g_leavesAlive, 0) << "leaves leaked or double-deleted"; }

  RecordingLeaf* leaf(ZQBevTreeNode* parent, const std::string& name) {
    return ZQBevTreeNodeFactory::createTeminalNode<RecordingLeaf>(parent, name);
  }
  // Evaluates the root and ticks it when that passes, as a frame does.
  int frame(ZQBevTreeNode& root, int notTicked = 99) {
    if (!root.evaluate(input)) return notTicked;
    return root.tick(input, output);
  }
  // Returns and empties the log in one step, so each check sees only the events since the previous
  // check.
  std::vector<std::string> takeLog() { return std::exchange(g_log, {}); }

  Input input;
  Output output;
};

TEST_F(BevTreeTest, EmptyAndRefusingNodesEvaluateFalseAndRunNothing) {
  // An empty selector evaluates false, and ticking it anyway answers finished without running
  // anything.
  ZQBevTreeNodePrioritySelector root(nullptr, nullptr);
  EXPECT_EQ(root.getName(), "UNNAMED");
  EXPECT_FALSE(root.evaluate(input));
  EXPECT_EQ(root.tick(input, output), kBevTreeFinished);

  RecordingLeaf* a = leaf(&root, "a");
  a->setPrecondition(new NamedPrecondition("a"));
  // A lone child whose precondition fails makes the selector evaluate false, and the empty log
  // shows the leaf was never entered.
  EXPECT_FALSE(root.evaluate(input));
  EXPECT_EQ(root.tick(input, output), kBevTreeFinished);
  EXPECT_TRUE(takeLog().empty());

  ZQBevTreeNodeSequence emptySequence(nullptr, nullptr);
  EXPECT_FALSE(emptySequence.evaluate(input));
  EXPECT_EQ(emptySequence.tick(input, output), kBevTreeFinished);

  // Without a precondition the node's own test alone decides.
  ZQBevTreeNodeSequence sequence(nullptr, nullptr);
  leaf(&sequence, "s");
  EXPECT_TRUE(sequence.evaluate(input));
  sequence.setPrecondition(new NamedPrecondition("s"));
  EXPECT_FALSE(sequence.evaluate(input));
  input.allowed = {"s"};
  EXPECT_TRUE(sequence.evaluate(input));
}

TEST_F(BevTreeTest, SequenceRunsItsChildrenInTurnAndStartsAgain) {
  ZQBevTreeNodeSequence root(nullptr, nullptr);
  RecordingLeaf* first = leaf(&root, "first");
  RecordingLeaf* second = leaf(&root, "second");
  second->results = {kBevTreeExecuting, kBevTreeFinished};
  ASSERT_EQ(first->getParent(), &root);
  ASSERT_EQ(root.getChildCount(), 2);

  // The first leaf enters, executes and exits finished within one tick. The sequence then moves to
  // index 1 and reports executing because a child remains.
  EXPECT_EQ(frame(root), kBevTreeExecuting);  // first finished
  EXPECT_EQ(root.getRunningIndex(), 1);
  EXPECT_EQ(frame(root), kBevTreeExecuting);  // second running
  EXPECT_EQ(root.getActiveNode(), second);
  // The last child finishing ends the sequence: the index goes back to kNoChild and the active
  // node is cleared but kept as the previous one.
  EXPECT_EQ(frame(root), kBevTreeFinished);  // second finished
  EXPECT_EQ(root.getRunningIndex(), ZQBevTreeNode::kNoChild);
  EXPECT_EQ(root.getActiveNode(), nullptr);
  EXPECT_EQ(root.getPreviousActiveNode(), second);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"first:enter", "first:execute", "first:exit(1)", "second:enter",
                                                  "second:execute", "second:execute", "second:exit(1)"}));

  // After finishing, the next frame starts again from the first child.
  EXPECT_EQ(frame(root), kBevTreeExecuting);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"first:enter", "first:execute", "first:exit(1)"}));

  // An abort in the middle resets the sequence to its first child.
  second->results = {-3};
  // A result that is neither executing nor finished is passed up unchanged and given to the leaf's
  // exit.
  EXPECT_EQ(frame(root), -3);
  EXPECT_EQ(root.getRunningIndex(), ZQBevTreeNode::kNoChild);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"second:enter", "second:execute", "second:exit(-3)"}));
}

TEST_F(BevTreeTest, SelectorLeavesTheOldBranchBeforeTickingTheNewOne) {
  ZQBevTreeNodePrioritySelector root(nullptr, nullptr);
  ZQBevTreeNodeSequence* branchA = ZQBevTreeNodeFactory::createSequenceNode(&root, "A");
  branchA->setPrecondition(new NamedPrecondition("A"));
  RecordingLeaf* a = leaf(branchA, "a");
  a->results = {kBevTreeExecuting};
  RecordingLeaf* b = leaf(&root, "b");
  b->results = {kBevTreeExecuting};

  input.allowed = {"A"};
  EXPECT_EQ(frame(root), kBevTreeExecuting);
  EXPECT_EQ(frame(root), kBevTreeExecuting);
  // Index 0 is branch A, the first child and the first in priority.
  EXPECT_EQ(root.getLastSelectedIndex(), 0);
  EXPECT_EQ(root.getActiveNode(), a);
  EXPECT_EQ(branchA->getActiveNode(), a);
  // Entered once, never exited while it keeps executing.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:enter", "a:execute", "a:execute"}));

  input.allowed = {};
  // With A refused, the selector exits the running leaf with −1 before entering b.
  EXPECT_EQ(frame(root), kBevTreeExecuting);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:exit(-1)", "b:enter", "b:execute"}));
  EXPECT_EQ(root.getActiveNode(), b);
  EXPECT_EQ(root.getPreviousActiveNode(), b);
  EXPECT_EQ(branchA->getActiveNode(), nullptr);
  EXPECT_EQ(branchA->getRunningIndex(), ZQBevTreeNode::kNoChild);
  EXPECT_EQ(a->getStatus(), ZQBevTreeNodeTerminal::Ready);

  // Back to A: b leaves, a enters afresh. A transition of a leaf that has not
  // entered calls no exit.
  input.allowed = {"A"};
  EXPECT_EQ(frame(root), kBevTreeExecuting);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"b:exit(-1)", "a:enter", "a:execute"}));
  // b has already been exited by the switch back to A, so a second transition logs nothing.
  b->transition(input);
  EXPECT_TRUE(takeLog().empty());

  // A finished branch is forgotten: the next frame selects and enters again.
  a->results = {kBevTreeFinished};
  // The log holds only this frame's execute and exit, with no new enter for a. The root.transition
  // after it adds nothing, because no branch is selected any more.
  EXPECT_EQ(frame(root), kBevTreeFinished);
  EXPECT_EQ(root.getLastSelectedIndex(), ZQBevTreeNode::kNoChild);
  root.transition(input);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:execute", "a:exit(1)"}));
}

TEST_F(BevTreeTest, LeafFinishingByItsOwnStatusExitsWithItsResult) {
  ZQBevTreeNodeSequence root(nullptr, nullptr);
  RecordingLeaf* self = leaf(&root, "self");
  self->results = {kBevTreeExecuting};
  self->finishItself = true;
  // Setting its own status to Finish during execute makes the leaf exit in the same tick and
  // return to Ready.
  EXPECT_EQ(frame(root), kBevTreeExecuting);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"self:enter", "self:execute", "self:exit(0)"}));
  EXPECT_EQ(self->getStatus(), ZQBevTreeNodeTerminal::Ready);
}

TEST_F(BevTreeTest, PreconditionsAreOwnedAndReplaced) {
  int deleted = 0;
  {
    ZQBevTreeNodeSequence node(nullptr, nullptr);
    auto* first = new NamedPrecondition("x", &deleted);
    node.setPrecondition(first);
    // Setting the same precondition again must not delete it, because it is still the one in use.
    node.setPrecondition(first);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(node.getPrecondition(), first);
    // Replacing a precondition deletes the old one, and the node's destructor at the end of scope
    // deletes the new one, for a total of 2.
    node.setPrecondition(new NamedPrecondition("y", &deleted));
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 2);
}

TEST_F(BevTreeTest, SeventeenthChildIsRefusedAndTheTreeDeletesWhole) {
  int deleted = 0;
  auto* root = new ZQBevTreeNodePrioritySelector(nullptr, new NamedPrecondition("root", &deleted));
  ZQBevTreeNodeSequence* inner = ZQBevTreeNodeFactory::createSequenceNode(root, "inner");
  inner->setPrecondition(new NamedPrecondition("inner", &deleted));
  // Inner plus 15 leaves makes 16 children, the count the next line requires.
  for (int i = 1; i < ZQBevTreeNode::kMaxChildren; ++i) ASSERT_NE(leaf(root, "leaf" + std::to_string(i)), nullptr);
  ASSERT_EQ(root->getChildCount(), 16);

  // A refused child is reported by printing an assertion message, not by aborting, so stdout is
  // captured to check it.
  testing::internal::CaptureStdout();
  EXPECT_EQ(leaf(root, "extra"), nullptr);
  EXPECT_EQ(ZQBevTreeNodeFactory::createSequenceNode(root, "extra"), nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("ZQLib/ZQBevTreeNode:56: addChildNode: assertion \"false\""), std::string::npos) << printed;
  EXPECT_EQ(root->getChildCount(), 16);
  // Still 15 alive: the extra leaf the factory built was deleted when it was refused.
  EXPECT_EQ(g_leavesAlive, 15);

  // The spare leaf lives on the stack. Once refused it stays out of the tree, so deleting root
  // never touches it.
  RecordingLeaf spare(nullptr, nullptr);
  EXPECT_FALSE(root->addChildNode(&spare));

  delete root;
  // Deleting root deletes its children and both preconditions, the root's and the one on inner.
  EXPECT_EQ(deleted, 2);
}

}  // namespace bev_tree_test
