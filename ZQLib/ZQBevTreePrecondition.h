#pragma once
// A guard on a behaviour-tree node: the node may run only while its
// precondition accepts the input. Owned by the node it is set on.
#include "ZQBevTreeData.h"

class ZQBevTreePrecondition {
 public:
  virtual ~ZQBevTreePrecondition() = default;
  // True when the guarded node may run.
  virtual bool evaluate(const ZQBevTreeInputData& input) = 0;
};
