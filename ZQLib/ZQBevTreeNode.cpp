/*
 * Keeps a behaviour-tree node's children and precondition, owning and deleting both, and walks the
 * parent chain to record the active leaf.
 */
#include "ZQBevTreeNode.h"

#include "base/Log.h"

ZQBevTreeNode::ZQBevTreeNode(ZQBevTreeNode* parent, ZQBevTreePrecondition* precondition)
    : _parent(parent), _precondition(precondition) {}

ZQBevTreeNode::~ZQBevTreeNode() {
  // Deletes only the filled slots; each child's own destructor frees its subtree.
  for (int i = 0; i < _childCount; ++i) delete _children[i];
  delete _precondition;
}

bool ZQBevTreeNode::addChildNode(ZQBevTreeNode* child) {
  if (_childCount >= kMaxChildren) {
    // A full node must never write past its slots, in any build.
    kite::log("ZQLib/ZQBevTreeNode:56: addChildNode: assertion \"false\" failed: node \"%s\" has %d children",
              _name.c_str(), kMaxChildren);
    return false;
  }
  _children[_childCount++] = child;
  return true;
}

void ZQBevTreeNode::setPrecondition(ZQBevTreePrecondition* precondition) {
  // Without this check, setting the same pointer again would delete the precondition and keep a
  // dangling one.
  if (precondition == _precondition) return;
  delete _precondition;
  _precondition = precondition;
}

bool ZQBevTreeNode::evaluate(const ZQBevTreeInputData& input) {
  if (_precondition != nullptr && !_precondition->evaluate(input)) return false;
  return doEvaluate(input);
}

void ZQBevTreeNode::setActiveNode(ZQBevTreeNode* node) {
  // Each node up to the root keeps its last active leaf as the previous one before taking the new
  // one.
  for (ZQBevTreeNode* at = this; at != nullptr; at = at->_parent) {
    at->_previousActiveNode = at->_activeNode;
    at->_activeNode = node;
  }
}
