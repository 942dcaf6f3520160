#pragma once
// Runs the first child, in slot order, whose evaluate passes. It re-selects
// on every evaluate and moves the branch it leaves through transition.
#include "ZQBevTreeNode.h"

class ZQBevTreeNodePrioritySelector : public ZQBevTreeNode {
 public:
  using ZQBevTreeNode::ZQBevTreeNode;

  int getCurrentSelectedIndex() const { return _currentSelectedIndex; }
  int getLastSelectedIndex() const { return _lastSelectedIndex; }

 protected:
  bool doEvaluate(const ZQBevTreeInputData& input) override;
  void doTransition(const ZQBevTreeInputData& input) override;
  int doTick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;

 private:
  // Chosen by the last evaluate.
  int _currentSelectedIndex = kNoChild;
  // The branch that is running.
  int _lastSelectedIndex = kNoChild;
};
