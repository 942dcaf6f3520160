#pragma once
// A behaviour-tree node: up to 16 owned children, an optional owned
// precondition and a name. A frame evaluates the root and, when that passes,
// ticks it. Subclasses supply their own test (doEvaluate), reset (doTransition)
// and work (doTick).
#include <string>

#include "ZQBevTreeData.h"
#include "ZQBevTreePrecondition.h"

// What every tick answers.
enum ZQBevTreeTickResult : int {
  // The node wants to be ticked again.
  kBevTreeExecuting = 0,
  kBevTreeFinished = 1,
  // Negative values abort; a transition hands this one to a leaf's exit.
  kBevTreeTransition = -1,
};

class ZQBevTreeNode {
 public:
  static constexpr int kMaxChildren = 16;
  // A stored child index of this value means no child.
  static constexpr int kNoChild = kMaxChildren;

  // Does not add itself to the parent: the factory does.
  ZQBevTreeNode(ZQBevTreeNode* parent, ZQBevTreePrecondition* precondition);
  // Children first, then the precondition. Virtual, so a tree of concrete
  // leaves can be deleted through its root.
  virtual ~ZQBevTreeNode();
  ZQBevTreeNode(const ZQBevTreeNode&) = delete;
  ZQBevTreeNode& operator=(const ZQBevTreeNode&) = delete;

  // False, keeping the child with its caller, when all 16 slots are taken.
  bool addChildNode(ZQBevTreeNode* child);
  // Takes ownership; setting the one already set keeps it.
  void setPrecondition(ZQBevTreePrecondition* precondition);
  void setName(const std::string& name) { _name = name; }

  // False when the precondition refuses the input, else doEvaluate.
  bool evaluate(const ZQBevTreeInputData& input);
  void transition(const ZQBevTreeInputData& input) { doTransition(input); }
  int tick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) { return doTick(input, output); }

  // Records the node on this node and every ancestor.
  void setActiveNode(ZQBevTreeNode* node);
  bool isValidIndex(int index) const { return index >= 0 && index < _childCount; }

  ZQBevTreeNode* getParent() const { return _parent; }
  ZQBevTreeNode* getChild(int index) const { return isValidIndex(index) ? _children[index] : nullptr; }
  int getChildCount() const { return _childCount; }
  ZQBevTreeNode* getActiveNode() const { return _activeNode; }
  ZQBevTreeNode* getPreviousActiveNode() const { return _previousActiveNode; }
  ZQBevTreePrecondition* getPrecondition() const { return _precondition; }
  const std::string& getName() const { return _name; }

 protected:
  virtual bool doEvaluate(const ZQBevTreeInputData& /*input*/) { return true; }
  virtual void doTransition(const ZQBevTreeInputData& /*input*/) {}
  virtual int doTick(const ZQBevTreeInputData& /*input*/, ZQBevTreeOutputData& /*output*/) {
    return kBevTreeFinished;
  }

  ZQBevTreeNode* _children[kMaxChildren] = {};
  ZQBevTreeNode* _parent;
  // The leaf that ran last below this node, and the one before it.
  ZQBevTreeNode* _activeNode = nullptr;
  ZQBevTreeNode* _previousActiveNode = nullptr;
  ZQBevTreePrecondition* _precondition;
  int _childCount = 0;
  std::string _name = "UNNAMED";
};
