#pragma once
// Ticks its children one after another: finishes when the last one
// finishes, aborts with the first child that aborts, and starts again at
// the first child after finishing.
#include "ZQBevTreeNode.h"

class ZQBevTreeNodeSequence : public ZQBevTreeNode {
 public:
  using ZQBevTreeNode::ZQBevTreeNode;

  int getRunningIndex() const { return _runningIndex; }

 protected:
  bool doEvaluate(const ZQBevTreeInputData& input) override;
  void doTransition(const ZQBevTreeInputData& input) override;
  int doTick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;

 private:
  int _runningIndex = kNoChild;
};
