#pragma once
// A leaf with a life cycle: enter once, execute on every tick until it
// answers finished or a negative value, then exit with that result. A
// transition from outside takes it back to Ready, calling exit with -1 only
// when enter has run. Concrete leaves supply enter, execute and exit.
#include "ZQBevTreeNode.h"

class ZQBevTreeNodeTerminal : public ZQBevTreeNode {
 public:
  enum Status : int { Ready = 1, Running = 2, Finish = 3 };

  using ZQBevTreeNode::ZQBevTreeNode;

  Status getStatus() const { return _status; }

 protected:
  void doTransition(const ZQBevTreeInputData& input) override;
  int doTick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;

  virtual void enter(const ZQBevTreeInputData& input) = 0;
  virtual int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) = 0;
  virtual void exit(const ZQBevTreeInputData& input, int result) = 0;

  // execute may set Finish itself to end the leaf with its own result.
  Status _status = Ready;
  // enter has run and exit has not.
  bool _entered = false;
};
